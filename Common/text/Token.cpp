// One token of the tokenizer.
#include "text/Token.h"

namespace QV {

CToken& CToken::operator=(const CToken& other)
{
    type = other.type;
    text = other.text;
    // Only numbers carry a value.
    integerValue = (type == TOKEN_INTEGER) ? other.integerValue : 0;
    decimalValue = (type == TOKEN_DECIMAL) ? other.decimalValue : 0.0;
    return *this;
}

}  // namespace QV
