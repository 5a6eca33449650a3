// One token of the tokenizer: its type (a fixed token kind or the id of a symbol), its text and,
// for integers and decimal numbers, its value.
#pragma once

#include <string>

namespace QV {

// Token types. Symbols share the number space: the default symbols are 8 to 27, symbols
// added later get 28 and up.
enum eTokenType {
    TOKEN_NONE = 0,
    TOKEN_IDENTIFIER = 1,
    TOKEN_INTEGER = 2,
    TOKEN_DECIMAL = 3,
    TOKEN_STRING = 4,
    TOKEN_ERROR = 5,
    TOKEN_LINE_END = 6,
    TOKEN_COMMENT = 7,
    TOKEN_FIRST_SYMBOL = 8,
};

class CToken {
public:
    CToken() = default;
    CToken(int type, const std::string& text) : type(type), text(text) {}
    CToken(const CToken& other) { *this = other; }
    CToken& operator=(const CToken& other);
    virtual ~CToken() = default;

    int GetType() const { return type; }
    std::string GetText() const { return text; }
    // The value of an integer or a decimal number token; 0 for the other types.
    int GetIntValue() const { return type == TOKEN_INTEGER ? integerValue : 0; }
    double GetDoubleValue() const { return type == TOKEN_DECIMAL ? decimalValue : 0.0; }

    void SetType(int newType) { type = newType; }
    void SetText(const std::string& newText) { text = newText; }
    void SetIntValue(int number) { integerValue = number; }
    void SetDoubleValue(double number) { decimalValue = number; }

private:
    int type = TOKEN_NONE;
    std::string text;
    int integerValue = 0;
    double decimalValue = 0.0;
};

}  // namespace QV
