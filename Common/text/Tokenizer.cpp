// Tokenizer: one left-to-right walk over the text; the first rule that fits the character at the
// current position decides what kind of token starts there.
#include "text/Tokenizer.h"

#include "core/Log.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace QV {

namespace {

// InitSymbols gives these ids in this order from TOKEN_FIRST_SYMBOL on, so "(" is 8 and "!" is 27;
// matching in Tokenize follows the table's text order, not this one.
const char* const DEFAULT_SYMBOLS[] = {
    "(", ")", "[", "]", "{", "}", ":", ".", "+", "-", ";", ",", "*", "/", "|", "#", "=", "<", ">", "!",
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Letters, "_", digits and the German letters of ISO-8859-1.
bool IsIdentifierChar(char c)
{
    // The byte is read as unsigned so that values above 0x7F compare as the listed numbers
    // whatever the signedness of char.
    switch (static_cast<unsigned char>(c)) {
    case 0xE4:
    case 0xF6:
    case 0xFC:
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF: return true;
    default: return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || IsDigit(c);
    }
}

// Decimal conversion of a run of digits, saturated at the int range.
int DigitsToInt(const std::string& digits)
{
    long long value = 0;
    // Only digits reach here, so the value is never negative; a run too long for long long reports
    // out of range, so "99999999999999999999" and "3000000000" both give the int maximum.
    std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range || value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(value);
}

// Conversion of a run of digits and points: the longest leading decimal number ("1.2.3" gives 1.2).
double DigitsToDouble(const std::string& digits)
{
    double value = 0.0;
    // The fixed format reads no exponent and stops at a second point, which gives the "1.2.3"
    // example; a value beyond double's range gives infinity.
    std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                                    std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return value;
}

// Reads a string constant whose opening quote is at start; returns the position of the last
// character consumed.
size_t ReadStringConstant(const std::string& text, size_t start, CToken& token)
{
    std::string contents;
    // Scanning starts after the opening quote; the returned position is the closing quote, so
    // Tokenize's ++i resumes after it.
    size_t i = start + 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            token.SetType(TOKEN_STRING);
            token.SetText(contents);
            return i;
        }
        if (IsLineEnd(c)) {
            token.SetType(TOKEN_ERROR);
            token.SetText(contents);
            Log("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!");
            Log("\"%s\"...", contents.c_str());
            return i;
        }
        if (c == '\\') {
            if (i + 1 >= text.size())
                break;  // a backslash as the last character is dropped
            char escaped = text[++i];
            switch (escaped) {
            case 'n': contents += '\n'; break;
            case 'r': contents += '\r'; break;
            case 't': contents += '\t'; break;
            default: contents += escaped; break;
            }
            continue;
        }
        contents += c;
    }
    // No closing quote: the constant ends with the text.
    token.SetType(TOKEN_STRING);
    token.SetText(contents);
    // The text is not empty here because the opening quote is in it, so size - 1 cannot wrap.
    return text.size() - 1;
}

}  // namespace

CTokenizer::CTokenizer()
{
    InitSymbols();
}

int CTokenizer::AddSymbol(const std::string& symbol)
{
    // Lookup is by text alone: the ordering ignores the id, so the probe's id of 0 does not
    // matter.
    tSymbolTable::iterator known = symbols.find(CSymbol(symbol));
    if (known != symbols.end()) {
        known->CountUse();
        return known->GetId();
    }
    int largest = 0;
    // The new id is one above the largest in the table: with only the defaults the first added
    // symbol gets 28.
    for (const CSymbol& entry : symbols)
        largest = std::max(largest, entry.GetId());
    int id = largest + 1;
    symbols.insert(CSymbol(symbol, id)).first->CountUse();
    return id;
}

int CTokenizer::AddSymbol(int id, const std::string& symbol)
{
    // A text already known keeps its old id and the given id is not used.
    tSymbolTable::iterator known = symbols.find(CSymbol(symbol));
    if (known != symbols.end()) {
        known->CountUse();
        return known->GetId();
    }
    symbols.insert(CSymbol(symbol, id)).first->CountUse();
    return id;
}

void CTokenizer::InitSymbols()
{
    // A table that already holds symbols is left alone, so a second call does not renumber
    // anything.
    if (!symbols.empty())
        return;
    int id = TOKEN_FIRST_SYMBOL;
    for (const char* symbol : DEFAULT_SYMBOLS)
        AddSymbol(id++, symbol);
}

std::list<CToken> CTokenizer::Tokenize(const std::string& text) const
{
    std::list<CToken> tokens;
    const size_t length = text.size();

    // Each step starts a token at i and leaves i on the last character it consumed.
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        CToken token;

        // Blanks and tabs only separate tokens and produce none.
        if (c == ' ' || c == '\t')
            continue;

        if (c == '"') {
            i = ReadStringConstant(text, i, token);
        } else if (c == '/' && i + 1 < length && text[i + 1] == '/') {
            // The comment's text keeps the "//" and stops before the line end, which then becomes
            // its own TOKEN_LINE_END token.
            size_t end = text.find_first_of("\r\n", i);
            if (end == std::string::npos)
                end = length;
            token = CToken(TOKEN_COMMENT, text.substr(i, end - i));
            i = end - 1;
        } else if (c == '/' && i + 1 < length && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            if (close == std::string::npos) {
                token = CToken(TOKEN_COMMENT, text.substr(i) + "*/");
                i = length - 1;
            } else {
                token = CToken(TOKEN_COMMENT, text.substr(i, close + 2 - i));
                i = close + 1;
            }
        } else if (IsLineEnd(c)) {
            // "\r\n" makes one token, as does a lone '\r' or '\n'; the token's text is always
            // "\n".
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
                ++i;
            token = CToken(TOKEN_LINE_END, "\n");
        } else if (IsDigit(c)) {
            size_t end = i;
            bool hasPoint = false;
            // Digits are tested before identifier characters, so "12ab" gives the integer 12 and
            // then the identifier "ab", and "3.14" gives a decimal token with value 3.14.
            while (end < length && (IsDigit(text[end]) || text[end] == '.')) {
                hasPoint = hasPoint || text[end] == '.';
                ++end;
            }
            std::string digits = text.substr(i, end - i);
            if (hasPoint) {
                token = CToken(TOKEN_DECIMAL, digits);
                token.SetDoubleValue(DigitsToDouble(digits));
            } else {
                token = CToken(TOKEN_INTEGER, digits);
                token.SetIntValue(DigitsToInt(digits));
            }
            i = end - 1;
        } else if (IsIdentifierChar(c)) {
            size_t end = i;
            while (end < length && IsIdentifierChar(text[end]))
                ++end;
            std::string word = text.substr(i, end - i);
            // A word registered with AddSymbol is a keyword: its token type is the symbol's id
            // instead of TOKEN_IDENTIFIER.
            tSymbolTable::const_iterator keyword = symbols.find(CSymbol(word));
            token = CToken(keyword != symbols.end() ? keyword->GetId() : int(TOKEN_IDENTIFIER), word);
            i = end - 1;
        } else {
            // Table order: of two symbols where one begins the other, the shorter wins.
            token = CToken(TOKEN_ERROR, std::string(1, c));
            for (const CSymbol& symbol : symbols) {
                const std::string symbolText = symbol.GetText();
                // compare clamps the length at the text's end, so a symbol longer than what is
                // left simply does not match; a byte no symbol matches stays a one-character
                // TOKEN_ERROR token and tokenizing goes on.
                if (!symbolText.empty() && text.compare(i, symbolText.size(), symbolText) == 0) {
                    token = CToken(symbol.GetId(), symbolText);
                    i += symbolText.size() - 1;
                    break;
                }
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

void CTokenizer::RemoveLineEnds(std::list<CToken>& tokens) const
{
    // remove_if erases in place and keeps the order of the other tokens.
    tokens.remove_if([](const CToken& token) { return token.GetType() == TOKEN_LINE_END; });
}

void CTokenizer::RemoveComments(std::list<CToken>& tokens) const
{
    tokens.remove_if([](const CToken& token) { return token.GetType() == TOKEN_COMMENT; });
}

bool CTokenizer::IsSingleToken(const std::string& text, int type) const
{
    // Comments and line ends count as tokens here: "abc " is one identifier, but "12 // x" gives
    // two tokens and false.
    std::list<CToken> tokens = Tokenize(text);
    return tokens.size() == 1 && tokens.front().GetType() == type;
}

bool FindToken(std::list<CToken>::const_iterator first, std::list<CToken>::const_iterator last, const CToken& match,
               CToken& found)
{
    bool any = false;
    const std::string matchText = match.GetText();
    // The walk does not stop at the first match; when nothing matches, found is left untouched.
    for (; first != last; ++first) {
        if (first->GetType() == match.GetType() && first->GetText() == matchText) {
            found = *first;
            any = true;
        }
    }
    return any;
}

}  // namespace QV
