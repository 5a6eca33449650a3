// Entity encoding and decoding of XML text.
#include "text/XMLEntities.h"

#include <cstring>

namespace {

struct EntityReference {
    const char* text;
    size_t length;
    char character;
};

const EntityReference kReferences[] = {
    {"&lt;", 4, '<'}, {"&amp;", 5, '&'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when text holds reference at position, ignoring letter case.
bool MatchesAt(const std::string& text, size_t position, const EntityReference& reference)
{
    if (text.size() - position < reference.length)
        return false;
    for (size_t i = 0; i < reference.length; ++i)
        if (UpperAscii(text[position + i]) != UpperAscii(reference.text[i]))
            return false;
    return true;
}

}  // namespace

std::string XMLEncodeEntities(const std::string& text)
{
    // One pass gives the same text as five replace-all passes with the ampersand first.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '\'': result += "&apos;"; break;
        case '"': result += "&quot;"; break;
        default: result += c; break;
        }
    }
    return result;
}

std::string XMLDecodeEntities(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        if (text[position] == '&') {
            const EntityReference* found = nullptr;
            for (const EntityReference& reference : kReferences)
                if (MatchesAt(text, position, reference)) {
                    found = &reference;
                    break;
                }
            if (found) {
                result += found->character;
                position += found->length;
                continue;
            }
        }
        result += text[position++];
    }
    return result;
}
