// Entity encoding and decoding of XML text.
#include "text/XMLEntities.h"

#include <cstdint>
#include <cstring>

namespace {

// The character of the reference at text, which holds an '&' and left bytes from there,
// with the reference's length; 0 when none begins there. A letter matches in either case.
char ReferenceAt(const char* text, size_t left, size_t* length)
{
    auto letter = [text](size_t i, char lower) { return (text[i] | 0x20) == lower; };
    if (left >= 4 && text[3] == ';' && letter(2, 't')) {
        *length = 4;
        if (letter(1, 'l'))
            return '<';
        if (letter(1, 'g'))
            return '>';
    }
    if (left >= 5 && text[4] == ';' && letter(1, 'a') && letter(2, 'm') && letter(3, 'p')) {
        *length = 5;
        return '&';
    }
    if (left >= 6 && text[5] == ';') {
        *length = 6;
        if (letter(1, 'a') && letter(2, 'p') && letter(3, 'o') && letter(4, 's'))
            return '\'';
        if (letter(1, 'q') && letter(2, 'u') && letter(3, 'o') && letter(4, 't'))
            return '"';
    }
    return 0;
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
    const char* end = text + length;
    char* to = out;
    while (text < end) {
        if (end - text >= 8) {
            // Eight bytes at a time, copied whole; the first '&' among them, if any, is the
            // lowest byte the zero-byte test marks.
            uint64_t chunk;
            std::memcpy(&chunk, text, 8);
            uint64_t x = chunk ^ 0x2626262626262626ull;
            uint64_t ampersands = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            std::memmove(to, &chunk, 8);
            if (!ampersands) {
                to += 8;
                text += 8;
                continue;
            }
            size_t plain = static_cast<size_t>(__builtin_ctzll(ampersands)) / 8;
            to += plain;
            text += plain;
        } else if (*text != '&') {
            *to++ = *text++;
            continue;
        }
        size_t referenceLength = 0;
        char character = ReferenceAt(text, static_cast<size_t>(end - text), &referenceLength);
        *to++ = character ? character : '&';
        text += character ? referenceLength : 1;
    }
    return static_cast<size_t>(to - out);
}

std::string XMLDecodeEntities(const std::string& text)
{
    std::string result(text.size(), '\0');
    result.resize(XMLDecodeInto(result.data(), text.data(), text.size()));
    return result;
}
