/*
 * Splitting searches for each separator from just past the last one and appends the pieces;
 * trimming keeps the span between the first and the last character that differs from c.
 */
#include "text/SplitString.h"

void SplitString(const std::string& text, char separator, std::list<std::string>& pieces)
{
    if (text.empty())
        return;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == std::string::npos)
            break;
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    // The rest after the last separator is always appended, even when empty; "a,,b" gives "a", "",
    // "b".
    pieces.push_back(text.substr(start));
}

std::string TrimString(const std::string& text, char c)
{
    size_t first = text.find_first_not_of(c);
    if (first == std::string::npos)
        return std::string();
    // "xxabxx" trimmed of 'x' gives "ab".
    size_t last = text.find_last_not_of(c);
    return text.substr(first, last - first + 1);
}
