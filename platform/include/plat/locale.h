// The user's language as a language id: primary language in bits 0-9, sublanguage above.
#pragma once

#include "plat/types.h"

typedef WORD LANGID;

#define MAKELANGID(primary, sub) (static_cast<LANGID>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(id) (static_cast<WORD>(id) & 0x3FF)
#define LANG_NEUTRAL 0x00
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_SPANISH 0x0A
#define LANG_FRENCH 0x0C
#define LANG_ITALIAN 0x10
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

// From LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" gives German); English without one.
QV_EXPORT LANGID GetUserDefaultLangID();
