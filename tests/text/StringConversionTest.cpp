/*
 * Tests the string conversion helpers in their narrow and wide forms: integer and double parsing,
 * integer, hex and double formatting, the byte-for-byte mapping between narrow and wide text,
 * trimming, and the warnings of SubStr. Each table row runs through both forms so they must agree,
 * with the wide input built independently of the code under test. The SubStr rows compare the
 * lines a LogViewer collects during each call with the expected warning texts.
 */
#include "text/StringConversion.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// ASCII test texts widened unit by unit, independent of the code under test.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// One parse row: the expected results of the signed and of the unsigned 64-bit parser for text in
// base.
struct IntegerCase {
    const char* text;
    int base;
    int64_t asInt64;
    uint64_t asUInt64;
};

// The rows fix the parser's rules: leading spaces before a digit are skipped, "0x" or '#' switch
// to hex whatever the base while "0X" does not, bases 8 and 2 still read "17" and "101" as 17 and
// 101, and values wider than 64 bits wrap modulo 2 to the 64, so "18446744073709551616", which is
// 2 to the 64, reads as 0.
const IntegerCase INTEGER_CASES[] = {
    {"  42", 10, 42, 42},
    {"-42", 10, -42, uint64_t(0) - 42},
    {" -42", 10, 42, 0},  // the sign only counts as the very first character
    {"12ab", 10, 12, 12},
    {"0x1F", 10, 31, 31},
    {"#ff", 10, 255, 255},
    {"0X1F", 10, 0, 0},
    {"ff", 16, 255, 255},
    {"0x1G", 10, 1, 1},
    {"17", 8, 17, 17},
    {"101", 2, 101, 101},
    {"", 10, 0, 0},
    {"abc", 10, 0, 0},
    {"   ", 10, 0, 0},
    {"1-2", 10, 12, 1},
    {"-ff", 16, 0, 0},
    {" 0x1F", 10, 0, 0},
    {"0x  1f", 10, 31, 31},
    {"-5", 10, -5, uint64_t(0) - 5},
    {"9223372036854775807", 10, INT64_MAX, 9223372036854775807ull},
    {"-9223372036854775808", 10, INT64_MIN, 9223372036854775808ull},
    {"18446744073709551616", 10, 0, 0},  // wraps
    {"0xFFFFFFFFFFFFFFFF", 10, -1, UINT64_MAX},
    {"99999999999999999999999999", 10, int64_t(15908979783594147839ull), 15908979783594147839ull},
    {"4294967296", 10, 4294967296ll, 4294967296ull},
    {"-4294967295", 10, -4294967295ll, uint64_t(0) - 4294967295ull},
};

}  // namespace

TEST(StringConversion, IntegerParsingNarrowAndWide)
{
    for (const IntegerCase& c : INTEGER_CASES) {
        SCOPED_TRACE(std::string("text '") + c.text + "' base " + std::to_string(c.base));
        std::wstring wide = Wide(c.text);
        // Every text goes through all eight parsers, narrow and wide, signed and unsigned, 64 and
        // 32 bits.
        EXPECT_EQ(StringToInt64(c.text, c.base), c.asInt64);
        EXPECT_EQ(WStringToInt64(wide, c.base), c.asInt64);
        EXPECT_EQ(StringToUInt64(c.text, c.base), c.asUInt64);
        EXPECT_EQ(WStringToUInt64(wide, c.base), c.asUInt64);
        // The 32-bit forms keep the low 32 bits.
        EXPECT_EQ(StringToInt(c.text, c.base), int(uint32_t(uint64_t(c.asInt64))));
        EXPECT_EQ(WStringToInt(wide, c.base), int(uint32_t(uint64_t(c.asInt64))));
        EXPECT_EQ(StringToUInt(c.text, c.base), unsigned(uint32_t(c.asUInt64)));
        EXPECT_EQ(WStringToUInt(wide, c.base), unsigned(uint32_t(c.asUInt64)));
    }
    // "-5" as an unsigned 32-bit value wraps to 2 to the 32 minus 5, which is 4294967291, and
    // 4294967296 has no low 32 bits set, so the int form gives 0.
    EXPECT_EQ(StringToUInt("-5", 10), 4294967291u);
    EXPECT_EQ(StringToInt("4294967296", 10), 0);
}

TEST(StringConversion, WideParsersTakeOnlyAsciiDigits)
{
    // Full-width digit one and Arabic-Indic digit five are no digits; 0x130 ends a hex number.
    EXPECT_EQ(WStringToInt(L"\xFF11", 10), 0);
    EXPECT_EQ(WStringToInt(L"7\x0665", 10), 7);
    EXPECT_EQ(WStringToInt(std::wstring(L"0x1") + wchar_t(0x130), 10), 1);
    // The double parser stops the same way, keeping only the 2.
    EXPECT_EQ(WStringToDouble(L"2\xFF15"), 2.0);
    // A unit whose low byte is a digit is not that digit.
    EXPECT_EQ(WStringToInt(std::wstring(1, wchar_t(0x131)), 10), 0);
}

TEST(StringConversion, DoubleParsingNarrowAndWide)
{
    struct Case {
        const char* text;
        double expected;
    };
    // What the rows show: a comma ends the number, so "3,5" gives 3; spaces are skipped even
    // inside, so " 2 . 5" gives 2.5; later dots are skipped, so "1.2.3" gives 1.23; a '-' counts
    // even after the number, so "1e-3-" gives -0.001 and "--3" gives 3; a leading '+' yields 0.
    const Case cases[] = {
        {"-1.25", -1.25}, {"1.5e2", 150.0}, {"3,5", 3.0}, {".5", 0.5},       {"1e-3", 0.001}, {"2.5E-2", 0.025},
        {"1e+3", 1000},   {"1e3", 1000},    {"--3", 3.0}, {" 2 . 5", 2.5},   {"", 0.0},       {"abc", 0.0},
        {"1.2.3", 1.23},  {"-0.5", -0.5},   {"7x", 7.0},  {"1e-3-", -0.001}, {"+5", 0.0},     {"0e999999999999", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.expected);
        EXPECT_DOUBLE_EQ(WStringToDouble(Wide(c.text)), c.expected);
        // The float forms must match the double result rounded to float.
        EXPECT_FLOAT_EQ(StringToFloat(c.text), float(c.expected));
        EXPECT_FLOAT_EQ(WStringToFloat(Wide(c.text)), float(c.expected));
    }
}

TEST(StringConversion, DoubleParsingExtremesStaySound)
{
    // Exponents and digit runs beyond the double range must give infinity or zero rather than
    // wrapping; 400 nines are near 1e400, past the double range.
    EXPECT_TRUE(std::isinf(StringToDouble("1e999999999999999999999")));
    EXPECT_EQ(StringToDouble("1e-999999999999999999999"), 0.0);
    EXPECT_TRUE(std::isinf(StringToDouble(std::string(400, '9'))));
    // Overflow in the float form keeps the sign of the value.
    EXPECT_TRUE(std::isinf(StringToFloat("1e300")));
    EXPECT_TRUE(std::isinf(StringToFloat("-1e300")));
    EXPECT_LT(StringToFloat("-1e300"), 0.0f);
}

TEST(StringConversion, IntegersToText)
{
    struct Case {
        int64_t value;
        const char* decimal;
    };
    const Case cases[] = {
        {0, "0"},
        {-15, "-15"},
        {7, "7"},
        {1000, "1000"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        // INT64_MIN has no positive counterpart in int64, so its row checks that the sign and all
        // nineteen digits still come out.
        EXPECT_EQ(Int64ToString(c.value), c.decimal);
        EXPECT_EQ(Int64ToWString(c.value), Wide(c.decimal));
    }
}

TEST(StringConversion, HexText)
{
    struct Case {
        int64_t value;
        int digits;
        const char* hex;
    };
    // Leading zeros are never printed, so 255 at 4 digits is "FF" and 0x0F00 at 8 is "F00"; a
    // count of 0 means all 16 digits, counts above 16 give 16 digits when even and 15 when odd, as
    // 17 and 1000000001 show, and negative counts give "0".
    const Case cases[] = {
        {255, 4, "FF"},
        {0x1234, 2, "34"},
        {-1, 0, "FFFFFFFFFFFFFFFF"},
        {0, 8, "0"},
        {0xABC, 3, "AB"},  // odd counts start half a byte high and drop the lowest nibble
        {0xA, 1, "A0"},
        {0x1234, 1, "40"},
        {-1, 16, "FFFFFFFFFFFFFFFF"},
        {-1, 17, "FFFFFFFFFFFFFFF"},
        {-1, 18, "FFFFFFFFFFFFFFFF"},
        {-1, 1000000000, "FFFFFFFFFFFFFFFF"},
        {-1, 1000000001, "FFFFFFFFFFFFFFF"},
        {0x12, -1, "0"},
        {0x12, -2000000000, "0"},
        {INT64_MIN, 0, "8000000000000000"},
        {0x0F00, 8, "F00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " digits " + std::to_string(c.digits));
        EXPECT_EQ(Int64ToHexString(c.value, c.digits), c.hex);
        EXPECT_EQ(Int64ToHexWString(c.value, c.digits), Wide(c.hex));
    }
}

TEST(StringConversion, BytesToHex)
{
    // Each byte gives two uppercase digits with its leading zero, so 0x0A is "0A"; a zero count or
    // a null pointer gives empty text.
    const unsigned char bytes[] = {0x00, 0x9F, 0x0A, 0xFF};
    EXPECT_EQ(BytesToHexString(bytes, 2), "009F");
    EXPECT_EQ(BytesToHexString(bytes + 2, 2), "0AFF");
    EXPECT_EQ(BytesToHexWString(bytes, 4), L"009F0AFF");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");
    EXPECT_EQ(BytesToHexString(nullptr, 4), "");
}

TEST(StringConversion, DoubleToText)
{
    struct Case {
        double value;
        const char* text;
    };
    // Always six decimals, cut rather than rounded, as 0.9999999 giving 0.999999 shows; values
    // outside int64 take its limits as integer part and NaN prints as zero.
    const Case cases[] = {
        {0.0, "0.000000"},
        {2.0, "2.000000"},
        {-0.5, "-0.500000"},
        {1.25, "1.250000"},
        {-15.75, "-15.750000"},
        {0.9999999, "0.999999"},
        {0.1, "0.100000"},
        {1e30, "9223372036854775807.000000"},
        {-1e30, "-9223372036854775808.000000"},
        {std::nan(""), "0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DoubleToString(c.value), c.text);
        EXPECT_EQ(DoubleToWString(c.value), Wide(c.text));
    }
}

TEST(StringConversion, NarrowAndWideAreIso88591)
{
    // Every byte from 1 to 255 must widen to a unit of the same value and narrow back unchanged.
    std::string allBytes;
    for (int b = 1; b < 256; ++b)
        allBytes += char(b);
    std::wstring wide = StringToWString(allBytes);
    ASSERT_EQ(wide.size(), allBytes.size());
    for (size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ(uint32_t(wide[i]), uint32_t(i + 1));
    EXPECT_EQ(WStringToString(wide), allBytes);

    EXPECT_EQ(StringToWString("\xE4"), std::wstring(1, wchar_t(0xE4)));
    // A unit above 0xFF keeps only its low byte when narrowed: 0x20AC gives the byte 0xAC.
    EXPECT_EQ(WStringToString(std::wstring(1, wchar_t(0x20AC))), "\xAC");
    // Embedded zeros keep the length.
    EXPECT_EQ(StringToWString(std::string("a\0b", 3)).size(), 3u);
    EXPECT_EQ(WStringToString(std::wstring(L"a\0b", 3)).size(), 3u);
    // Copying overloads and null C strings.
    EXPECT_EQ(StringToWString(std::wstring(L"x\x20AC")), L"x\x20AC");
    EXPECT_EQ(WStringToString(std::string("\xE4y")), "\xE4y");
    EXPECT_EQ(WStringToString("abc"), "abc");
    EXPECT_EQ(StringToWString(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(WStringToString(static_cast<const char*>(nullptr)), "");
}

TEST(StringConversion, ConversionIgnoresTheCLocale)
{
    // The current locale is saved first and put back at the end, so later tests run under the
    // locale they started with.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    // Whatever locale is available (or none), the mapping stays byte for byte.
    if (!std::setlocale(LC_ALL, "C.UTF-8"))
        std::setlocale(LC_ALL, "C");
    EXPECT_EQ(StringToWString("L\xE4nge"), std::wstring(L"L") + wchar_t(0xE4) + L"nge");
    EXPECT_EQ(WStringToString(std::wstring(L"\xFC")), "\xFC");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(StringConversion, Trimming)
{
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    };
    // Both functions work in place and return the string passed in; spaces and tabs go from one
    // side only, and empty or all-blank texts become empty.
    const Case cases[] = {
        {" \t a b \t ", "a b \t ", " \t a b"},
        {"", "", ""},
        {" \t\t ", "", ""},
        {"x", "x", "x"},
    };
    for (const Case& c : cases) {
        std::string left = c.text;
        std::string right = c.text;
        EXPECT_EQ(&TrimLeft(left), &left);
        EXPECT_EQ(&TrimRight(right), &right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(StringConversion, SubStrChecksItsArguments)
{
    const std::string offsetTooLarge = "SubStr Offset zu gross!\n";
    const std::string lengthTooLarge = "L\xE4nge zu gross\n";
    const std::string pastTheEnd =
        "L\xE4nge \xFC"
        "ber den Originalstring raus!\n";
    struct Case {
        const char* text;
        unsigned offset;
        unsigned length;
        const char* result;
        std::vector<std::string> lines;
    };
    // An offset equal to the length already warns, as "abc" at 3 shows; a length of 1000000 warns
    // as too large and as past the end but still returns the whole text; huge offset and length
    // give all three warnings.
    const Case cases[] = {
        {"abcdef", 1, 3, "bcd", {}},
        {"abc", 0, 3, "abc", {}},
        {"abc", 1, 5, "bc", {pastTheEnd}},
        {"abc", 3, 0, "", {offsetTooLarge}},
        {"abc", 7, 1, "", {offsetTooLarge, pastTheEnd}},
        {"abc", 0, 1000000, "abc", {lengthTooLarge, pastTheEnd}},
        {"abc", 4000000000u, 4000000000u, "", {offsetTooLarge, lengthTooLarge, pastTheEnd}},
        {"", 0, 0, "", {offsetTooLarge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.offset) + " " + std::to_string(c.length));
        // Created for each row before the call, so its lines are expected to hold just this row's
        // warnings, in order.
        LogViewer viewer;
        EXPECT_EQ(SubStr(c.text, c.offset, c.length), c.result);
        EXPECT_EQ(viewer.Lines(), c.lines);
    }
}
