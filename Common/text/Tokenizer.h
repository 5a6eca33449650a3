// Tokenizer: splits a text into identifiers, integers, decimal numbers, string constants,
// comments, line ends and symbols. Symbols and keywords live in a table of texts with numeric
// ids; a token that matches a symbol carries the id as its type, so callers register their own
// keywords and recognise them by number.
#pragma once

#include "text/Token.h"

#include <list>
#include <set>
#include <string>

namespace QV {

class CTokenizer {
public:
    // A symbol or keyword of the table, compared byte for byte and case-sensitively.
    class CSymbol {
    public:
        explicit CSymbol(const std::string& text) : text(text) {}
        CSymbol(const std::string& text, int id) : text(text), id(id) {}
        CSymbol(const CSymbol&) = default;
        CSymbol& operator=(const CSymbol&) = default;
        virtual ~CSymbol() = default;

        int GetId() const { return id; }
        std::string GetText() const { return text; }
        int GetUseCount() const { return useCount; }
        // The use count is no part of the ordering, so it may change inside the table.
        void CountUse() const { ++useCount; }

        bool operator<(const CSymbol& other) const { return text < other.text; }

    private:
        std::string text;
        int id = 0;
        mutable int useCount = 0;
    };

    typedef std::set<CSymbol> tSymbolTable;

    // Starts with the twenty default symbols.
    CTokenizer();
    CTokenizer(const CTokenizer&) = default;
    CTokenizer& operator=(const CTokenizer&) = default;
    virtual ~CTokenizer() = default;

    // Adds a symbol with the next free id; a known text only counts one more use. Returns its id.
    virtual int AddSymbol(const std::string& symbol);
    virtual std::list<CToken> Tokenize(const std::string& text) const;
    virtual void RemoveLineEnds(std::list<CToken>& tokens) const;
    virtual void RemoveComments(std::list<CToken>& tokens) const;
    // Adds a symbol with the given id; a known text keeps its id. Returns the symbol's id.
    virtual int AddSymbol(int id, const std::string& symbol);
    // Adds the default symbols when the table is empty.
    virtual void InitSymbols();

    // True when the text is exactly one token of that type.
    bool IsSingleToken(const std::string& text, int type) const;
    const tSymbolTable& GetSymbols() const { return symbols; }

private:
    tSymbolTable symbols;
};

// Copies every token in [first, last) whose type and text equal those of match into found;
// true when any did, so found holds the last match.
bool FindToken(std::list<CToken>::const_iterator first, std::list<CToken>::const_iterator last, const CToken& match,
               CToken& found);

}  // namespace QV
