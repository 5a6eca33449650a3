// String conversions. The narrow and wide twins share one template per operation, so that they
// cannot drift apart; digits are only ever the ASCII characters '0'-'9', 'a'-'f', 'A'-'F'.
#include "text/StringConversion.h"

#include "core/Log.h"

#include <cmath>
#include <limits>

namespace {

// Hex output is uppercase; every index is masked to 0-15, so the terminating null character is
// never used.
const char HEX_DIGITS[] = "0123456789ABCDEF";

template <class Ch>
bool IsDecimalDigit(Ch c)
{
    return c >= Ch('0') && c <= Ch('9');
}

// Value of a hex digit, or -1.
template <class Ch>
int HexDigitValue(Ch c)
{
    // Both letter cases are accepted when reading.
    if (c >= Ch('0') && c <= Ch('9'))
        return int(c - Ch('0'));
    if (c >= Ch('a') && c <= Ch('f'))
        return int(c - Ch('a')) + 10;
    if (c >= Ch('A') && c <= Ch('F'))
        return int(c - Ch('A')) + 10;
    return -1;
}

// Shared integer reader; unsignedRules selects the StringToUInt64 treatment of "-".
template <class Ch>
uint64_t ParseInteger(const std::basic_string<Ch>& text, int base, bool unsignedRules)
{
    const size_t length = text.size();
    size_t i = 0;
    // A "0x" or "#" prefix forces base 16 whatever base was passed in.
    if (length >= 2 && text[0] == Ch('0') && text[1] == Ch('x')) {
        base = 16;
        i = 2;
    }
    if (length > 0 && text[0] == Ch('#')) {
        base = 16;
        i = 1;
    }
    // Only ' ' is skipped, and only here, after any prefix.
    while (i < length && text[i] == Ch(' '))
        ++i;

    uint64_t value = 0;
    bool negative = false;
    // Hex reading takes no sign and stops at the first character that is not a hex digit; more
    // than 16 digits wrap, so only the last 16 count.
    if (base == 16) {
        for (; i < length; ++i) {
            int digit = HexDigitValue(text[i]);
            if (digit < 0)
                break;
            value = value * 16 + uint64_t(digit);
        }
        return value;
    }

    for (; i < length; ++i) {
        Ch c = text[i];
        // A '-' is a sign only as the very first character. For a later '-' the two readers
        // differ: "1-2" gives 12 as signed but 1 as unsigned.
        if (i == 0 && c == Ch('-')) {
            negative = true;
        } else if (IsDecimalDigit(c)) {
            value = value * 10 + uint64_t(c - Ch('0'));
        } else if (c == Ch('-') && !unsignedRules) {
            // A later "-" is skipped by the signed reader.
        } else {
            break;
        }
    }
    // Unsigned arithmetic: wraps instead of overflowing.
    return negative ? uint64_t(0) - value : value;
}

template <class Ch>
double ParseDouble(const std::basic_string<Ch>& text)
{
    // Exponent digits stop counting here; 10^100000 is infinite anyway.
    const int64_t EXPONENT_LIMIT = 100000;

    double value = 0.0;
    double scale = 0.1;
    int64_t exponent = 0;
    bool integerPart = true;
    bool negative = false;
    bool exponentSeen = false;
    bool exponentNegative = false;

    for (size_t i = 0; i < text.size(); ++i) {
        Ch c = text[i];
        if (c == Ch('-') || c == Ch('+')) {
            // A sign directly after 'e' or 'E' sets the sign of the exponent; any other '-' flips
            // the sign of the result, so "--5" reads as 5; any other '+' ends the number.
            bool signsExponent = exponentSeen && i > 0 && (text[i - 1] == Ch('e') || text[i - 1] == Ch('E'));
            if (signsExponent)
                exponentNegative = (c == Ch('-'));
            else if (c == Ch('-'))
                negative = !negative;
            else
                break;
        } else if (c == Ch('e') || c == Ch('E')) {
            exponentSeen = true;
        } else if (IsDecimalDigit(c)) {
            int digit = int(c - Ch('0'));
            if (exponentSeen) {
                if (exponent < EXPONENT_LIMIT)
                    exponent = exponent * 10 + digit;
            } else if (integerPart) {
                value = value * 10.0 + digit;
            } else {
                // Fraction digits are added with a falling scale: "2.5" adds 5 * 0.1 to 2.
                value = value + digit * scale;
                scale = scale * 0.1;
            }
        } else if (c == Ch('.')) {
            integerPart = false;
        } else if (c == Ch(' ')) {
            // Blanks are skipped wherever they stand.
        } else {
            break;
        }
    }

    // A zero value skips the power, so "0e400" stays 0 instead of becoming 0 times infinity, which
    // is NaN. "2.5e-1" gives 2.5 * 10^-1 = 0.25.
    if (exponentSeen && value != 0.0)
        value = value * std::pow(10.0, double(exponentNegative ? -exponent : exponent));
    return negative ? -value : value;
}

// Values beyond the float range become signed infinities here; NaN fails both tests and converts
// as NaN.
float DoubleToFloat(double value)
{
    const double largest = double(std::numeric_limits<float>::max());
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

template <class Ch>
std::basic_string<Ch> FormatInt64(int64_t value)
{
    // Negating as unsigned lets the int64 minimum work: its magnitude, 2^63, fits in uint64.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Twenty digits and a sign fit in 24 places; digits are written from the end backwards.
    Ch digits[24];
    size_t start = sizeof(digits) / sizeof(digits[0]);
    do {
        digits[--start] = Ch('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--start] = Ch('-');
    return std::basic_string<Ch>(digits + start, digits + sizeof(digits) / sizeof(digits[0]));
}

// value >> shift as an unsigned 64-bit number; a shift outside 0..63 gives 0.
uint64_t ShiftRight(uint64_t value, int64_t shift)
{
    // Shifting a 64-bit value by 64 or more is undefined in C++, so the range check returns 0
    // instead.
    return (shift < 0 || shift > 63) ? 0 : value >> shift;
}

template <class Ch>
std::basic_string<Ch> FormatHex(int64_t value, int digits)
{
    // Counts above 17 only add zeros that are stripped below; keep the parity, bound the work.
    if (digits > 17)
        digits = (digits % 2 == 0) ? 16 : 17;
    const uint64_t bits = uint64_t(value);
    // The digit count picks how many of the lowest digits are written, two per loop turn: 0x1234
    // with 2 digits gives "34". A count of 0 starts at the top byte and writes the whole value, so
    // -1 gives sixteen F.
    int64_t shift = (digits == 0) ? 56 : 4 * int64_t(digits) - 8;

    std::basic_string<Ch> text;
    do {
        text += Ch(HEX_DIGITS[ShiftRight(bits, shift + 4) & 15]);
        text += Ch(HEX_DIGITS[ShiftRight(bits, shift) & 15]);
        shift -= 8;
    } while (shift >= 0);

    // Leading zeros are dropped, so a digit count never pads: 255 with 4 digits gives "FF"; an
    // all-zero text becomes "0".
    size_t firstNonZero = text.find_first_not_of(Ch('0'));
    if (firstNonZero == std::basic_string<Ch>::npos)
        return std::basic_string<Ch>(1, Ch('0'));
    return text.substr(firstNonZero);
}

template <class Ch>
std::basic_string<Ch> FormatBytesHex(const void* bytes, size_t count)
{
    std::basic_string<Ch> text;
    // A null pointer gives an empty text, as does a count of 0.
    if (!bytes)
        return text;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so the byte 0xA5 is written "A5".
        text += Ch(HEX_DIGITS[data[i] >> 4]);
        text += Ch(HEX_DIGITS[data[i] & 15]);
    }
    return text;
}

template <class Ch>
std::basic_string<Ch> FormatDouble(double value)
{
    const int FRACTION_DIGITS = 6;
    const int64_t FRACTION_SCALE = 1000000;

    // The integer part is truncated, and as in RenderNumber a value between -1 and 0 gets its "-"
    // written by hand, so -0.25 starts "-0".
    int64_t integerPart = TruncateToInt64(value);
    std::basic_string<Ch> text;
    if (value < 0 && integerPart == 0)
        text += Ch('-');
    text += FormatInt64<Ch>(integerPart);
    text += Ch('.');

    // Rounded to six places, never carried into the integer part written above.
    double magnitude = std::fabs(value);
    double fraction = magnitude - std::trunc(magnitude);
    int64_t fractionDigits = 0;
    if (std::isfinite(fraction)) {
        // Rounding is half up; clamping stops a carry: 1.9999996 gives 999999.6 + 0.5, floored to
        // 1000000, clamped to 999999, so "1.999999" rather than "1.000000". An infinite value has
        // a NaN fraction, which fails isfinite and is written as six zeros.
        fractionDigits = int64_t(std::floor(fraction * double(FRACTION_SCALE) + 0.5));
        if (fractionDigits >= FRACTION_SCALE)
            fractionDigits = FRACTION_SCALE - 1;
    }
    std::basic_string<Ch> digits = FormatInt64<Ch>(fractionDigits);
    // Zeros fill in front of short fraction digits: 0.05 gives 50000 and is written "050000".
    text.append(size_t(FRACTION_DIGITS) - digits.size(), Ch('0'));
    text += digits;
    return text;
}

}  // namespace

// Truncation toward zero, saturated at the int64 range; NaN gives 0.
int64_t TruncateToInt64(double value)
{
    // The double 9223372036854775807.0 is exactly 2^63, so the first test catches each value that
    // cannot convert; converting an out-of-range double to int64 is undefined in C++.
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

std::wstring StringToWString(const std::string& text)
{
    // Each byte widens to the code unit of the same value 0-255; going through unsigned char stops
    // bytes above 127 from turning negative.
    std::wstring wide(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        wide[i] = wchar_t(static_cast<unsigned char>(text[i]));
    return wide;
}

std::wstring StringToWString(const char* text)
{
    return text ? StringToWString(std::string(text)) : std::wstring();
}

std::wstring StringToWString(const std::wstring& text)
{
    return text;
}

std::string WStringToString(const std::wstring& text)
{
    std::string narrow(text.size(), '\0');
    // Only the low 8 bits of each code unit are kept, so a character above 255 loses its high
    // bits: 0x141 becomes 0x41.
    for (size_t i = 0; i < text.size(); ++i)
        narrow[i] = char(static_cast<unsigned char>(uint32_t(text[i]) & 0xFF));
    return narrow;
}

std::string WStringToString(const std::string& text)
{
    return text;
}

std::string WStringToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string Int64ToString(int64_t value)
{
    return FormatInt64<char>(value);
}

std::wstring Int64ToWString(int64_t value)
{
    return FormatInt64<wchar_t>(value);
}

std::string Int64ToHexString(int64_t value, int digits)
{
    return FormatHex<char>(value, digits);
}

std::wstring Int64ToHexWString(int64_t value, int digits)
{
    return FormatHex<wchar_t>(value, digits);
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    return FormatBytesHex<char>(bytes, count);
}

std::wstring BytesToHexWString(const void* bytes, size_t count)
{
    return FormatBytesHex<wchar_t>(bytes, count);
}

std::string DoubleToString(double value)
{
    return FormatDouble<char>(value);
}

std::wstring DoubleToWString(double value)
{
    return FormatDouble<wchar_t>(value);
}

double StringToDouble(const std::string& text)
{
    return ParseDouble(text);
}

float StringToFloat(const std::string& text)
{
    return DoubleToFloat(ParseDouble(text));
}

int64_t StringToInt64(const std::string& text, int base)
{
    return int64_t(ParseInteger(text, base, false));
}

int StringToInt(const std::string& text, int base)
{
    // Only the low 32 bits are kept, so "4294967295" yields the bit pattern 0xFFFFFFFF.
    return int(uint32_t(ParseInteger(text, base, false)));
}

uint64_t StringToUInt64(const std::string& text, int base)
{
    // Unsigned rules stop at a '-' after the first character instead of skipping it.
    return ParseInteger(text, base, true);
}

unsigned int StringToUInt(const std::string& text, int base)
{
    return unsigned(uint32_t(ParseInteger(text, base, true)));
}

double WStringToDouble(const std::wstring& text)
{
    return ParseDouble(text);
}

float WStringToFloat(const std::wstring& text)
{
    return DoubleToFloat(ParseDouble(text));
}

int64_t WStringToInt64(const std::wstring& text, int base)
{
    return int64_t(ParseInteger(text, base, false));
}

int WStringToInt(const std::wstring& text, int base)
{
    return int(uint32_t(ParseInteger(text, base, false)));
}

uint64_t WStringToUInt64(const std::wstring& text, int base)
{
    return ParseInteger(text, base, true);
}

unsigned int WStringToUInt(const std::wstring& text, int base)
{
    return unsigned(uint32_t(ParseInteger(text, base, true)));
}

std::string& TrimLeft(std::string& text)
{
    // Blanks and tabs are removed; a text made only of them becomes empty.
    size_t first = text.find_first_not_of(" \t");
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

std::string& TrimRight(std::string& text)
{
    size_t last = text.find_last_not_of(" \t");
    // No kept character leaves npos, and erasing from 0 empties the text.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string SubStr(const std::string& text, unsigned int offset, unsigned int length)
{
    const unsigned int MAX_LENGTH = 999999;
    // The checks only log; an offset at or past the end returns an empty text, and any other
    // too-long length is clipped by substr to the end of the text. The sum is taken in 64 bits so
    // offset + length cannot wrap.
    if (offset >= text.size())
        Log("SubStr Offset zu gross!");
    if (length > MAX_LENGTH)
        Log("L\xE4nge zu gross");
    if (uint64_t(offset) + length > text.size())
        Log("L\xE4nge \xFC"
            "ber den Originalstring raus!");
    if (offset >= text.size())
        return std::string();
    return text.substr(offset, length);
}
