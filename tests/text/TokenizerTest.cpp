/*
 * Checks CTokenizer by tokenizing short texts and comparing each token's type number and text, and
 * for numbers also its int or double value. Describe turns a token list into a vector of Expected
 * pairs. operator== and PrintTo let gtest compare and print those vectors, so each case states its
 * whole token list in one literal. The default symbol table holds 20 symbols, numbered from 8 in
 * the order of the array in the first test. Symbols added later get the following ids, and the
 * symbol table is the only thing a tokenizer carries from one Tokenize call to the next in these
 * tests.
 */
#include "text/Tokenizer.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using QV::CToken;
using QV::CTokenizer;

namespace {

// One expected token, reduced to type number and text, so number values stay out of the list
// comparisons.
struct Expected {
    int type;
    std::string text;
};

// Copies type and text of each token in list order, so a whole tokenization is checked with one
// EXPECT_EQ against a literal vector; an empty list gives an empty vector.
std::vector<Expected> Describe(const std::list<CToken>& tokens)
{
    std::vector<Expected> result;
    for (const CToken& t : tokens)
        result.push_back({t.GetType(), t.GetText()});
    return result;
}

// gtest finds this through argument-dependent lookup in the namespace of Expected, so a failed
// comparison prints each pair as (type, "text").
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << "(" << e.type << ", \"" << e.text << "\")";
}

// Needed by EXPECT_EQ on vectors of Expected; both fields must match.
bool operator==(const Expected& a, const Expected& b)
{
    return a.type == b.type && a.text == b.text;
}

// One input text with the complete token list it must produce, in order.
struct Case {
    std::string text;
    std::vector<Expected> tokens;
};

}  // namespace

TEST(Tokenizer, DefaultSymbolsHaveTheirIds)
{
    CTokenizer tokenizer;
    const char* symbols[] = {"(", ")", "[", "]", "{", "}", ":", ".", "+", "-",
                             ";", ",", "*", "/", "|", "#", "=", "<", ">", "!"};
    // The id arithmetic below only lines up with the array if the table holds exactly these 20
    // symbols.
    ASSERT_EQ(tokenizer.GetSymbols().size(), 20u);
    // Ids run from 8 upward in array order, so "=", the seventeenth entry, gets 24 and "!", the
    // twentieth, gets 27.
    int id = 8;
    for (const char* s : symbols) {
        std::list<CToken> tokens = tokenizer.Tokenize(s);
        ASSERT_EQ(tokens.size(), 1u) << s;
        EXPECT_EQ(tokens.front().GetType(), id) << s;
        EXPECT_EQ(tokens.front().GetText(), s);
        ++id;
    }
}

TEST(Tokenizer, Cases)
{
    const std::vector<Case> cases = {
        {"a=1.5 // c", {{1, "a"}, {24, "="}, {3, "1.5"}, {7, "// c"}}},
        {"f(x, 2)", {{1, "f"}, {8, "("}, {1, "x"}, {19, ","}, {2, "2"}, {9, ")"}}},
        {"x\r\ny", {{1, "x"}, {6, "\n"}, {1, "y"}}},
        {"x\ry", {{1, "x"}, {6, "\n"}, {1, "y"}}},
        {"x\ny", {{1, "x"}, {6, "\n"}, {1, "y"}}},
        {"x\n\r\n", {{1, "x"}, {6, "\n"}, {6, "\n"}}},
        {"-5", {{17, "-"}, {2, "5"}}},
        {".5", {{15, "."}, {2, "5"}}},
        {"F\xFC\xDF"
         "e",
         {{1,
           "F\xFC\xDF"
           "e"}}},
        {"\xC4\xD6\xDC\xE4\xF6", {{1, "\xC4\xD6\xDC\xE4\xF6"}}},
        {"$", {{5, "$"}}},
        {"\xE9", {{5, "\xE9"}}},
        {"/* a\nb", {{7, "/* a\nb*/"}}},
        {"/* a */b", {{7, "/* a */"}, {1, "b"}}},
        {"/*/x", {{7, "/*/x*/"}}},
        {"//", {{7, "//"}}},
        {"a//b\r\nc", {{1, "a"}, {7, "//b"}, {6, "\n"}, {1, "c"}}},
        {"a/b", {{1, "a"}, {21, "/"}, {1, "b"}}},
        {"\"a\\tb\"", {{4, "a\tb"}}},
        {"\"q\\\"\\\\\\n\\r\\z\"", {{4, "q\"\\\n\rz"}}},
        {"\"a\\\nb\"", {{4, "a\nb"}}},  // an escaped line break stays inside
        {"\"open", {{4, "open"}}},
        {"\"end\\", {{4, "end"}}},
        {"\"\"", {{4, ""}}},
        {"ab12 12ab", {{1, "ab12"}, {2, "12"}, {1, "ab"}}},
        {"1.2.3", {{3, "1.2.3"}}},
        {"7.", {{3, "7."}}},
        {"  \t ", {}},
        {"", {}},
        {"a_b", {{1, "a_b"}}},
        {"x<=y", {{1, "x"}, {25, "<"}, {24, "="}, {1, "y"}}},
    };
    CTokenizer tokenizer;
    // SCOPED_TRACE labels each failure with its input, and one tokenizer serves all cases, so a
    // case must not depend on what the one before left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Expected> actual = Describe(tokenizer.Tokenize(c.text));
        EXPECT_EQ(actual, c.tokens);
    }
}

TEST(Tokenizer, NumberValues)
{
    CTokenizer tokenizer;
    // "1.2.3" is one number token whose double value is read only as far as 1.2, and 99999999999
    // does not fit an int; the trailing identifier reports 0 and 0.0 for both values.
    std::list<CToken> tokens = tokenizer.Tokenize("42 1.5 1.2.3 99999999999 x");
    std::vector<CToken> t(tokens.begin(), tokens.end());
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].GetIntValue(), 42);
    EXPECT_DOUBLE_EQ(t[1].GetDoubleValue(), 1.5);
    EXPECT_DOUBLE_EQ(t[2].GetDoubleValue(), 1.2);
    EXPECT_EQ(t[3].GetIntValue(), std::numeric_limits<int>::max());  // saturated
    EXPECT_EQ(t[4].GetIntValue(), 0);
    EXPECT_EQ(t[4].GetDoubleValue(), 0.0);
    // Copies keep the value only for numbers.
    CToken copy(t[1]);
    EXPECT_DOUBLE_EQ(copy.GetDoubleValue(), 1.5);
    // Assignment must carry the type and the int value, not only the text.
    CToken changed;
    changed = t[0];
    EXPECT_EQ(changed.GetType(), 2);
    EXPECT_EQ(changed.GetIntValue(), 42);
    // A default-constructed token has type 0 and empty text.
    CToken plain;
    EXPECT_EQ(plain.GetType(), 0);
    EXPECT_EQ(plain.GetText(), "");
}

TEST(Tokenizer, BrokenStringConstantLogsTwoLines)
{
    CTokenizer tokenizer;
    {
        LogViewer viewer;
        // A line break inside a string constant ends it. The part read so far comes back with type
        // 5 instead of 4, the break itself gives no line-end token, and "cd" is tokenized anew.
        // Two log lines are written, the second quoting the partial text.
        std::vector<Expected> tokens = Describe(tokenizer.Tokenize("\"ab\ncd"));
        EXPECT_EQ(tokens, (std::vector<Expected>{{5, "ab"}, {1, "cd"}}));
        EXPECT_EQ(viewer.Lines(),
                  (std::vector<std::string>{"Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n",
                                            "\"ab\"...\n"}));
    }
    {
        // Of CR LF, the line feed still gives a line end.
        LogViewer viewer;
        // The "%s" in the input has to appear verbatim in the second log line.
        std::vector<Expected> tokens = Describe(tokenizer.Tokenize("\"x%s\r\ny"));
        EXPECT_EQ(tokens, (std::vector<Expected>{{5, "x%s"}, {6, "\n"}, {1, "y"}}));
        ASSERT_EQ(viewer.Lines().size(), 2u);
        EXPECT_EQ(viewer.Lines()[1], "\"x%s\"...\n");
    }
    {
        LogViewer viewer;
        // A closed string, an unknown character and a closed block comment are all accepted
        // without log output.
        tokenizer.Tokenize("\"fine\" $ /* x */");
        EXPECT_TRUE(viewer.Lines().empty());
    }
}

TEST(Tokenizer, AddedSymbolsAndKeywords)
{
    CTokenizer tokenizer;
    // The default ids end at 27, so the first added symbol gets 28. A word symbol matches only its
    // exact, case-sensitive text, so "Set" and "settle" stay identifiers.
    EXPECT_EQ(tokenizer.AddSymbol("set"), 28);
    EXPECT_EQ(Describe(tokenizer.Tokenize("set x")), (std::vector<Expected>{{28, "set"}, {1, "x"}}));
    EXPECT_EQ(Describe(tokenizer.Tokenize("Set settle")), (std::vector<Expected>{{1, "Set"}, {1, "settle"}}));

    // Adding a known text again returns its existing id and raises its use count, here to 2.
    EXPECT_EQ(tokenizer.AddSymbol("set"), 28);
    const CTokenizer::tSymbolTable& table = tokenizer.GetSymbols();
    auto set = table.find(CTokenizer::CSymbol("set"));
    ASSERT_NE(set, table.end());
    EXPECT_EQ(set->GetUseCount(), 2);

    // A given id is kept for a new text and ignored for a known one.
    EXPECT_EQ(tokenizer.AddSymbol(100, "=="), 100);
    EXPECT_EQ(tokenizer.AddSymbol(200, "=="), 100);
    // Automatic numbering continues after the explicit 100.
    EXPECT_EQ(tokenizer.AddSymbol("->"), 101);
    // Of two symbols where one begins the other, the shorter sorts first and always wins.
    EXPECT_EQ(Describe(tokenizer.Tokenize("a==b->")),
              (std::vector<Expected>{{1, "a"}, {24, "="}, {24, "="}, {1, "b"}, {17, "-"}, {26, ">"}}));
    // A symbol that is not a prefix of another is matched whole.
    EXPECT_EQ(tokenizer.AddSymbol("@@"), 102);
    // After "@@" matches, the leftover "@" is no symbol and comes back with type 5.
    EXPECT_EQ(Describe(tokenizer.Tokenize("@@@")), (std::vector<Expected>{{102, "@@"}, {5, "@"}}));
    // An empty symbol matches nothing.
    int emptyId = tokenizer.AddSymbol("");
    // The empty text still takes an id of its own.
    EXPECT_EQ(emptyId, 103);
    EXPECT_EQ(Describe(tokenizer.Tokenize("(")), (std::vector<Expected>{{8, "("}}));

    // Copies carry the table.
    CTokenizer copy(tokenizer);
    // The copy's table already holds "set", so it returns 28 instead of a new id.
    EXPECT_EQ(copy.AddSymbol("set"), 28);
    CTokenizer assigned;
    assigned = tokenizer;
    EXPECT_EQ(Describe(assigned.Tokenize("@@")), (std::vector<Expected>{{102, "@@"}}));
}

TEST(Tokenizer, InitSymbolsOnlyFillsAnEmptyTable)
{
    CTokenizer tokenizer;
    tokenizer.AddSymbol("x");
    // The table already has the 20 defaults plus "x", so InitSymbols adds nothing. It keeps 21
    // entries and every use count stays 1; had the defaults been added again, their counts would
    // be 2.
    tokenizer.InitSymbols();
    EXPECT_EQ(tokenizer.GetSymbols().size(), 21u);
    for (const CTokenizer::CSymbol& s : tokenizer.GetSymbols())
        EXPECT_EQ(s.GetUseCount(), 1) << s.GetText();
}

TEST(Tokenizer, RemovingLineEndsAndComments)
{
    CTokenizer tokenizer;
    std::list<CToken> tokens = tokenizer.Tokenize("a // one\nb /* two */\nc");
    // RemoveComments drops the comment tokens but keeps the line ends after them. RemoveLineEnds
    // then drops those and leaves only the identifiers; both edit the list in place.
    tokenizer.RemoveComments(tokens);
    EXPECT_EQ(Describe(tokens), (std::vector<Expected>{{1, "a"}, {6, "\n"}, {1, "b"}, {6, "\n"}, {1, "c"}}));
    tokenizer.RemoveLineEnds(tokens);
    EXPECT_EQ(Describe(tokens), (std::vector<Expected>{{1, "a"}, {1, "b"}, {1, "c"}}));
}

TEST(Tokenizer, SingleTokenAndFindToken)
{
    CTokenizer tokenizer;
    // True only when the text yields exactly one token of the given type. Blanks around it are
    // ignored, while a type mismatch or a second token gives false. The empty text yields no token
    // at all, so even type 0 fails.
    EXPECT_TRUE(tokenizer.IsSingleToken("abc", 1));
    EXPECT_TRUE(tokenizer.IsSingleToken("  12 ", 2));
    EXPECT_FALSE(tokenizer.IsSingleToken("12", 1));
    EXPECT_FALSE(tokenizer.IsSingleToken("a b", 1));
    EXPECT_FALSE(tokenizer.IsSingleToken("", 0));

    std::list<CToken> tokens = tokenizer.Tokenize("x 7 y 7");
    CToken found;
    // FindToken matches on type and text and copies the first hit into the out parameter, number
    // value included.
    EXPECT_TRUE(QV::FindToken(tokens.begin(), tokens.end(), CToken(2, "7"), found));
    EXPECT_EQ(found.GetText(), "7");
    EXPECT_EQ(found.GetIntValue(), 7);
    CToken untouched(1, "before");
    // On a miss the out parameter keeps its earlier contents; an empty range is a miss as well.
    EXPECT_FALSE(QV::FindToken(tokens.begin(), tokens.end(), CToken(1, "7"), untouched));
    EXPECT_EQ(untouched.GetText(), "before");
    EXPECT_FALSE(QV::FindToken(tokens.begin(), tokens.begin(), CToken(1, "x"), untouched));
}
