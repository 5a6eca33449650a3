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

// True when the left bytes at text hold reference, ignoring letter case.
bool MatchesAt(const char* text, size_t left, const EntityReference& reference)
{
    if (left < reference.length)
        return false;
    for (size_t i = 0; i < reference.length; ++i)
        if (UpperAscii(text[i]) != UpperAscii(reference.text[i]))
            return false;
    return true;
}

const char* Reference(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

}  // namespace

void XMLAppendEncoded(std::string& out, const char* text, size_t length)
{
    // One pass gives the same text as five replace-all passes with the ampersand first.
    size_t plain = 0;
    for (size_t i = 0; i < length; ++i) {
        const char* reference = Reference(text[i]);
        if (!reference)
            continue;
        out.append(text + plain, i - plain);
        out += reference;
        plain = i + 1;
    }
    out.append(text + plain, length - plain);
}

std::string XMLEncodeEntities(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    XMLAppendEncoded(result, text.data(), text.size());
    return result;
}

size_t XMLDecodeInto(char* out, const char* text, size_t length)
{
    // Byte by byte: the texts that hold references are mostly short values.
    const char* end = text + length;
    char* to = out;
    while (text < end) {
        char c = *text;
        if (c != '&') {
            *to++ = c;
            ++text;
            continue;
        }
        const EntityReference* found = nullptr;
        for (const EntityReference& reference : kReferences)
            if (MatchesAt(text, static_cast<size_t>(end - text), reference)) {
                found = &reference;
                break;
            }
        *to++ = found ? found->character : '&';
        text += found ? found->length : 1;
    }
    return static_cast<size_t>(to - out);
}

std::string XMLDecodeEntities(const std::string& text)
{
    std::string result(text.size(), '\0');
    result.resize(XMLDecodeInto(result.data(), text.data(), text.size()));
    return result;
}
