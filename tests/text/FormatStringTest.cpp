#include "text/FormatString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Widens unit by unit, which maps the ASCII case texts exactly, so the expected wide text does not
// rest on the conversion code under test.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// One argument of a case, appended through the matching operator+ of either builder.
struct Arg {
    // Records which operator+ overload a value must go through; one 64-bit field holds every
    // integer kind, UINT64 values as their bit pattern.
    enum Kind { TEXT, INT, UINT, INT64, UINT64, DOUBLE, BOOL } kind;
    std::string text;
    int64_t integer = 0;
    double number = 0.0;

    Arg(const char* t) : kind(TEXT), text(t) {}
    Arg(int v) : kind(INT), integer(v) {}
    Arg(unsigned v) : kind(UINT), integer(v) {}
    Arg(int64_t v) : kind(INT64), integer(v) {}
    Arg(uint64_t v) : kind(UINT64), integer(int64_t(v)) {}
    Arg(double v) : kind(DOUBLE), number(v) {}
    Arg(bool v) : kind(BOOL), integer(v) {}
};

// The builder is passed by value and reassigned from each operator+ result, because operator+
// returns a new builder; toText turns the narrow case text into the builder's string type.
template <class Builder, class ToText>
Builder AppendAll(Builder builder, const std::vector<Arg>& args, ToText toText)
{
    for (const Arg& a : args) {
        switch (a.kind) {
        case Arg::TEXT: builder = builder + toText(a.text); break;
        case Arg::INT: builder = builder + int(a.integer); break;
        case Arg::UINT: builder = builder + unsigned(a.integer); break;
        case Arg::INT64: builder = builder + int64_t(a.integer); break;
        case Arg::UINT64: builder = builder + uint64_t(a.integer); break;
        case Arg::DOUBLE: builder = builder + a.number; break;
        case Arg::BOOL: builder = builder + (a.integer != 0); break;
        }
    }
    return builder;
}

struct Case {
    const char* format;
    std::vector<Arg> args;
    std::string expected;
};

// Quiet NaN and infinity for the rows of doubles that have no int64 integer part.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Worked rows: with fill 0, -42 at width 5 keeps the sign first, giving "-0042"; a negative width
// keeps the last characters, so "abcdef" at -3 gives "def"; width 9999999999999 pads "a" to 100000
// characters in all; hex of -1 shows all 64 bits while width 2 keeps the low two digits of 0x1234;
// doubles are cut, not rounded, so 2.999 at two decimals is 2.99 and -0.5 shows as "-0"; a
// missing, zero or negative position expands to nothing.
const std::vector<Case> CASES = {
    // Arguments by position.
    {"SCORE %1%", {int64_t(1230)}, "SCORE 1230"},
    {"%01:4%-%02:2%-%03:2%", {7, 3, 9}, "0007-03-09"},
    {"%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%", {2005, 3, 7, 14, 5, 9}, "2005-03-07T14:05:09"},
    {"+%01:2%:%02:2%", {5, 30}, "+05:30"},
    {"%1%,%2%", {3, -1}, "3,-1"},
    {"%2% %1% %2%", {"a", "b"}, "b a b"},
    {"%1% %1%", {"x", "unused"}, "x x"},
    {"no placeholders", {1}, "no placeholders"},
    // Percent signs and broken placeholders.
    {"100%%", {}, "100%"},
    {"%%%1%%%", {"a"}, "%a%"},
    {"100%", {}, "100"},
    {"a%1", {"z"}, "a"},
    {"%3%", {"a", "b"}, ""},
    {"%0%", {"a"}, ""},
    {"%-1%", {"a"}, ""},
    {"%1%", {}, ""},
    {"%abc1%", {"q"}, "q"},  // "a" is the fill, "b" and "c" are ignored
    {"%1:2:3:4:5%", {"ab"}, "ab"},
    // Width and fill.
    {"%1:5%", {"ab"}, "ab   "},
    {"% 1:5%", {"ab"}, "   ab"},
    {"%*1:5%", {"ab"}, "***ab"},
    {"%01:5%", {-42}, "-0042"},
    {"%*1:5%", {-42}, "**-42"},
    {"%1:5%", {-42}, "-42  "},
    {"%01:2%", {"abcdef"}, "abcdef"},
    {"%1:-3%", {"abcdef"}, "def"},
    {"%01:-5%", {"ab"}, "000ab"},
    {"%1:-0%", {"abc"}, "abc"},
    {"%1:9999999999999%", {"a"}, "a" + std::string(99999, ' ')},
    // Hexadecimal.
    {"%x1%", {-1}, "FFFFFFFFFFFFFFFF"},
    {"%x1%", {0}, "0"},
    {"%x1%", {"0x1F"}, "1F"},
    {"%x1%", {"#ff"}, "FF"},
    {"%0x1:8%", {255}, "000000FF"},
    {"%01x:4%", {255}, "00FF"},
    {"%x1:2%", {0x1234}, "34"},
    {"%x1%", {2.5}, "2"},  // the switch does nothing for numbers
    // Integer types.
    {"%1%", {4294967295u}, "4294967295"},
    {"%1%", {int64_t(INT64_MIN)}, "-9223372036854775808"},
    {"%1%", {uint64_t(18446744073709551615ull)}, "-1"},  // the same 64 bits read as signed
    {"%1%", {true}, "1"},
    {"%1%", {false}, "0"},
    // Numbers.
    {"%1::2%", {3.14159}, "3.14"},
    {"%1::2%", {-3.5}, "-3.50"},
    {"%1::1%", {-0.25}, "-0.2"},
    {"%1::2%", {2.999}, "2.99"},
    {"%01:4%", {-3.0}, "-003"},
    {"%01:4:2%", {3.5}, "0003.50"},
    {"%1:4:2%", {3.5}, "3   .50"},
    {"%1%", {2.75}, "2"},
    {"%1%", {-0.5}, "-0"},
    {"%1::-3%", {1.5}, "1"},
    {"%1:-2:1%", {123.25}, "23.2"},
    // Values without an int64 integer part.
    {"%1%", {1e300}, "9223372036854775807"},
    {"%1%", {-1e300}, "-9223372036854775808"},
    {"%1::2%", {INF}, "9223372036854775807.00"},
    {"%1::2%", {NaN}, "0.00"},
    {"%1::3%", {-INF}, "-9223372036854775808.000"},
};

}  // namespace

TEST(FormatString, CasesNarrowAndWide)
{
    for (const Case& c : CASES) {
        // The format text names the failing row in the test output.
        SCOPED_TRACE(c.format);
        // The same arguments go through the narrow and then the wide builder, so both forms must
        // agree with a single expected text.
        CFormatString narrow = AppendAll(FormatString(std::string(c.format)), c.args,
                                         [](const std::string& t) { return t; });
        EXPECT_EQ(narrow.ToString(), c.expected);
        CFormatWString wide = AppendAll(FormatString(Wide(c.format)), c.args,
                                        [](const std::string& t) { return Wide(t); });
        EXPECT_EQ(wide.ToString(), Wide(c.expected));
    }
}

TEST(FormatString, OperatorPlusLeavesItsOperandUnchanged)
{
    CFormatString base = FormatString("%1%/%2%");
    CFormatString one = base + "a";
    CFormatString two = one + 7;
    // base has no arguments, so both placeholders expand to nothing and only the slash remains.
    EXPECT_EQ(base.Expand(), "/");
    EXPECT_EQ(one.Expand(), "a/");
    EXPECT_EQ(two.Expand(), "a/7");
    // ToString must give the same text as Expand.
    EXPECT_EQ(two.ToString(), two.Expand());
    EXPECT_EQ(two.Expand(), "a/7");  // expanding changes nothing

    CFormatString copy = two;
    copy.SetFormat("%2%");
    EXPECT_EQ(copy.Expand(), "");  // SetFormat drops the arguments
    // The copy is independent: changing its format leaves two's format and arguments intact.
    EXPECT_EQ(two.Expand(), "a/7");
}

TEST(FormatString, ArgumentsAreTextExceptDoubles)
{
    // A null C string is accepted as an argument and ends up as empty text.
    CFormatString builder = FormatString("") + 5 + 2.5 + true + std::string("s") + static_cast<const char*>(nullptr);
    const std::vector<tFormatArg>& args = builder.GetArguments();
    ASSERT_EQ(args.size(), 5u);
    // Kind 0 marks text and kind 1 a double; only doubles keep a numeric value with empty text,
    // the others are stored already formatted, true as "1".
    EXPECT_EQ(args[0].kind, 0);
    EXPECT_EQ(args[0].text, "5");
    EXPECT_EQ(args[1].kind, 1);
    EXPECT_EQ(args[1].value, 2.5);
    EXPECT_EQ(args[1].text, "");
    EXPECT_EQ(args[2].text, "1");
    EXPECT_EQ(args[3].text, "s");
    EXPECT_EQ(args[4].text, "");
}

TEST(FormatString, ByteTextPassesUnchanged)
{
    // Bytes above 0x7F in format and argument are copied unchanged, and in the wide builder a unit
    // above 0xFF survives as well.
    EXPECT_EQ((FormatString("L\xE4nge %1%") + "\xFC\xDF").ToString(), "L\xE4nge \xFC\xDF");
    CFormatWString wide = FormatString(std::wstring(L"%1%")) + std::wstring(1, wchar_t(0x20AC));
    EXPECT_EQ(wide.ToString(), std::wstring(1, wchar_t(0x20AC)));
}
