// The Windows utilities: string resources.
#include "win/WinUtils.h"

#include "plat/locale.h"
#include "plat/resource.h"

#include <cstring>

std::string CWinUtils::LoadStringByLanguage(UINT id, WORD language)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC block = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language);
    if (!block)
        return "";
    HGLOBAL loaded = LoadResource(module, block);
    const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    DWORD size = SizeofResource(module, block);
    std::string text;
    if (bytes) {
        // Sixteen entries, each a 16-bit length and that many UTF-16 units; read within the block.
        DWORD offset = 0;
        auto unitAt = [&](DWORD at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
        for (UINT entry = 0; entry <= id % 16 && offset + 2 <= size; ++entry) {
            WORD length = unitAt(offset);
            offset += 2;
            if (entry == id % 16) {
                for (WORD i = 0; i < length && offset + 2 <= size; ++i, offset += 2) {
                    WORD unit = unitAt(offset);
                    text += static_cast<char>(unit <= 0xFF ? unit : '?');  // the narrow code page is ISO-8859-1
                }
            } else {
                offset += 2u * length;
            }
        }
    }
    FreeResource(loaded);
    return text;
}

std::string CWinUtils::LoadString(UINT id)
{
    std::string text = LoadStringByLanguage(id, GetUserDefaultLangID());
    if (text.empty())
        text = LoadStringByLanguage(id, 0);
    return text;
}
