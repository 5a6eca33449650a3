/*
 * Builds the key number from a key message's scan code and extended bit.
 */
#include "KeyCode.h"

int KeyCodeFromKeyMessage(LPARAM lParam)
{
    int scan = static_cast<int>((lParam >> 16) & 0xFF);
    if (scan == 0)
        return 0;
    bool extended = ((lParam >> 24) & 1) != 0;
    return extended ? (scan | 0x80) : scan;
}
