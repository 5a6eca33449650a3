// The user's language from the POSIX locale variables.
#include "plat/locale.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

LANGID GetUserDefaultLangID()
{
    // Each entry pairs a two-letter code with its primary language number; "no" and "nb" share one
    // number.
    struct Language {
        const char* code;
        WORD primary;
    };
    static const Language kLanguages[] = {
        {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
        {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
        {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"no", 0x14}, {"nb", 0x14},
        {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sv", 0x1D},
        {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27},
    };
    const char* locale = nullptr;
    // The first variable that is set and not empty wins, in this order.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // Only the first two letters are compared, and the third must end the code, so "de_DE.UTF-8"
    // and "fr" match while "deu" does not, and "C" is too short to look up.
    if (locale && std::strlen(locale) >= 2)
        for (const Language& language : kLanguages)
            if (std::strncmp(locale, language.code, 2) == 0 &&
                (locale[2] == 0 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@'))
                return MAKELANGID(language.primary, SUBLANG_DEFAULT);
    // English when no variable is set or no code matches.
    return MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
}
