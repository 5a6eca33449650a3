// Fuzz target: the tokenizer over arbitrary bytes, with a few extra symbols in its table.
#include "text/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QV::CTokenizer* tokenizer = [] {
        QV::CTokenizer* t = new QV::CTokenizer;
        t->AddSymbol("set");
        t->AddSymbol("==");
        t->AddSymbol("@@");
        t->AddSymbol("");
        return t;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::list<QV::CToken> tokens = tokenizer->Tokenize(text);
    size_t characters = 0;
    for (const QV::CToken& token : tokens)
        characters += token.GetText().size();
    // A token never holds more text than the input plus a closing "*/".
    if (characters > size + 2)
        __builtin_trap();
    tokenizer->RemoveComments(tokens);
    tokenizer->RemoveLineEnds(tokens);
    return 0;
}
