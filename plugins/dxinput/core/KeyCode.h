// Key codes from window key messages: the PC set-1 scan code of lParam bits 16-23, | 0x80
// when the extended bit (24) is set, as the KInput interface counts keys.
#pragma once

#include "plat/types.h"

// The key of a WM_KEYDOWN/WM_KEYUP (or system key) message; 0 when it carries no scan code.
int KeyCodeFromKeyMessage(LPARAM lParam);
