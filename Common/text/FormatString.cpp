// Positional format builder. Expansion is one template over the character type, so the narrow
// and the wide builder behave alike.
#include "text/FormatString.h"

#include "text/StringConversion.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Fields of a placeholder stop growing here, so a runaway spec cannot overflow or ask for
// an enormous text.
const int FIELD_LIMIT = 100000;

// Hex placeholders read a text argument back as a base-10 number through these overloads.
int64_t ParseInt64(const std::string& text)
{
    return StringToInt64(text, 10);
}
int64_t ParseInt64(const std::wstring& text)
{
    return WStringToInt64(text, 10);
}
// The unused character parameter only picks the narrow or wide overload; DecimalText below works
// the same way.
std::string HexText(int64_t value, int digits, char)
{
    return Int64ToHexString(value, digits);
}
std::wstring HexText(int64_t value, int digits, wchar_t)
{
    return Int64ToHexWString(value, digits);
}
std::string DecimalText(int64_t value, char)
{
    return Int64ToString(value);
}
std::wstring DecimalText(int64_t value, wchar_t)
{
    return Int64ToWString(value);
}

// index counts from 1; a negative width selects tail mode, and precision is the number of fraction
// digits.
template <class Ch>
struct PlaceholderSpec {
    bool hasFill = false;
    Ch fill = Ch(0);
    bool hex = false;
    int index = 0;
    int width = 0;
    int precision = 0;
};

template <class Ch>
PlaceholderSpec<Ch> ParseSpec(const std::basic_string<Ch>& spec)
{
    PlaceholderSpec<Ch> result;
    int fieldNumber = 0;
    int field = 0;
    bool fieldNegative = false;

    // Each ':' ends a field, and the fields fill index, width and precision in that order; a
    // fourth field and any after it are dropped.
    auto storeField = [&]() {
        int stored = fieldNegative ? -field : field;
        if (fieldNumber == 0)
            result.index = stored;
        else if (fieldNumber == 1)
            result.width = stored;
        else if (fieldNumber == 2)
            result.precision = stored;
        ++fieldNumber;
        field = 0;
        fieldNegative = false;
    };

    for (size_t j = 0; j < spec.size(); ++j) {
        Ch c = spec[j];
        // A '0' in the first position is not a digit, so it becomes the fill. Tracing "01:4": '0'
        // sets fill '0', '1' makes field 1, ':' stores index 1, '4' makes field 4, and the final
        // store sets width 4.
        bool digit = (c >= Ch('1') && c <= Ch('9')) || (c == Ch('0') && j > 0);
        if (digit) {
            field = field * 10 + int(c - Ch('0'));
            // Clamping here keeps field * 10 from overflowing int on a long run of digits.
            if (field > FIELD_LIMIT)
                field = FIELD_LIMIT;
        } else if (c == Ch('-')) {
            // A '-' anywhere in a field negates that whole field when it is stored.
            fieldNegative = true;
        } else if (c == Ch(':')) {
            storeField();
        } else if (c == Ch('x')) {
            result.hex = true;
        } else if (j == 0) {
            result.hasFill = true;
            result.fill = c;
        }
    }
    storeField();
    return result;
}

// Width, fill and tail mode, shared by text and number arguments.
template <class Ch>
void PadAndCut(std::basic_string<Ch>& text, const PlaceholderSpec<Ch>& spec, int width, bool tailMode)
{
    // No fill appends blanks, aligning left; a '0' fill after a leading '-' goes behind the sign,
    // so "-5" at width 4 becomes "-005"; any other fill goes in front.
    const size_t wanted = size_t(width);
    if (text.size() < wanted) {
        size_t missing = wanted - text.size();
        if (!spec.hasFill)
            text.append(missing, Ch(' '));
        else if (spec.fill == Ch('0') && !text.empty() && text[0] == Ch('-'))
            text.insert(1, missing, Ch('0'));
        else
            text.insert(0, missing, spec.fill);
    }
    // Tail mode keeps the last characters: "12345" at width -3 becomes "345". Without tail mode a
    // longer text stays whole.
    if (tailMode && text.size() > wanted)
        text.erase(0, text.size() - wanted);
}

template <class Ch>
std::basic_string<Ch> RenderNumber(double value, const PlaceholderSpec<Ch>& spec, int width, bool tailMode)
{
    // Width and fill apply to the integer part before the fraction is added, so 3.14159 with
    // "%01:3:2%" gives "003" and then ".14".
    int64_t integerPart = TruncateToInt64(value);
    std::basic_string<Ch> text;
    // TruncateToInt64 gives 0 for a value between -1 and 0, so the sign has to be written here.
    if (value < 0 && integerPart == 0)
        text += Ch('-');  // -0.5 is written "-0"
    text += DecimalText(integerPart, Ch());
    PadAndCut(text, spec, width, tailMode);

    if (spec.precision > 0) {
        text += Ch('.');
        double w = value;
        for (int p = 0; p < spec.precision; ++p) {
            // Each step shifts the next fraction digit in front of the decimal point: for 3.14159,
            // 31.4159 gives 1 and 314.159 gives 4. Taking the magnitude gives negative values the
            // same digits as positive ones.
            w = std::fabs(w) * 10.0;
            double digit = std::trunc(std::fmod(w, 10.0));
            // Infinite or NaN values have no digits left to give.
            int d = (digit >= 0.0 && digit <= 9.0) ? int(digit) : 0;
            text += Ch('0' + d);
        }
    }
    return text;
}

template <class Ch, class Arg>
std::basic_string<Ch> RenderArgument(const Arg& argument, const PlaceholderSpec<Ch>& spec)
{
    // A negative width selects tail mode, and its magnitude is used as the width.
    bool tailMode = spec.width < 0;
    int width = tailMode ? -spec.width : spec.width;

    // Numbers ignore "x"; only text arguments are written in hex.
    if (argument.kind == Arg::KIND_NUMBER)
        return RenderNumber(argument.value, spec, width, tailMode);

    std::basic_string<Ch> text = argument.text;
    if (spec.hex)
        text = HexText(ParseInt64(text), width, Ch());
    PadAndCut(text, spec, width, tailMode);
    return text;
}

template <class Ch, class Arg>
std::basic_string<Ch> ExpandFormat(const std::basic_string<Ch>& format, const std::vector<Arg>& arguments)
{
    std::basic_string<Ch> result;
    std::basic_string<Ch> spec;
    bool inPlaceholder = false;

    // Characters outside a placeholder are copied; a '%' opens a placeholder and the next '%'
    // closes it.
    for (Ch c : format) {
        if (!inPlaceholder) {
            if (c == Ch('%')) {
                inPlaceholder = true;
                spec.clear();
            } else {
                result += c;
            }
            continue;
        }
        if (c != Ch('%')) {
            spec += c;
            continue;
        }
        inPlaceholder = false;
        // "%%" has an empty spec and writes a single '%'.
        if (spec.empty()) {
            result += Ch('%');
            continue;
        }
        PlaceholderSpec<Ch> parsed = ParseSpec(spec);
        // Placeholders count from 1; index 0, a negative index or one past the last argument
        // writes nothing, and the placeholder is still consumed.
        if (parsed.index >= 1 && size_t(parsed.index) <= arguments.size())
            result += RenderArgument(arguments[size_t(parsed.index) - 1], parsed);
    }
    // A placeholder still open at the end is dropped.
    return result;
}

// kind keeps its default, KIND_TEXT.
tFormatArg TextArgument(const std::string& text)
{
    tFormatArg argument;
    argument.text = text;
    return argument;
}

tFormatWArg TextArgument(const std::wstring& text)
{
    tFormatWArg argument;
    argument.text = text;
    return argument;
}

}  // namespace

// Clearing the arguments keeps a reused builder from filling the new placeholders with old
// arguments.
CFormatString& CFormatString::SetFormat(const std::string& newFormat)
{
    format = newFormat;
    arguments.clear();
    return *this;
}

// Expansion reads the format and arguments without changing them, so it can run any number of
// times.
std::string CFormatString::Expand() const
{
    return ExpandFormat(format, arguments);
}

CFormatWString& CFormatWString::SetFormat(const std::wstring& newFormat)
{
    format = newFormat;
    arguments.clear();
    return *this;
}

std::wstring CFormatWString::Expand() const
{
    return ExpandFormat(format, arguments);
}

CFormatString FormatString(const std::string& format)
{
    CFormatString builder;
    builder.SetFormat(format);
    return builder;
}

CFormatWString FormatString(const std::wstring& format)
{
    CFormatWString builder;
    builder.SetFormat(format);
    return builder;
}

// Narrow form.

CFormatString operator+(CFormatString builder, const std::string& text)
{
    // The builder arrives by value and goes back with one more argument, so each + in a chain adds
    // the next numbered argument.
    builder.AddArgument(TextArgument(text));
    return builder;
}

CFormatString operator+(CFormatString builder, const char* text)
{
    // A null pointer still adds an argument, an empty one, so the arguments after it keep their
    // numbers.
    return std::move(builder) + std::string(text ? text : "");
}

CFormatString operator+(CFormatString builder, unsigned int value)
{
    // Integers turn into decimal text at once and expand like any other text.
    return std::move(builder) + Int64ToString(int64_t(value));
}

CFormatString operator+(CFormatString builder, int value)
{
    return std::move(builder) + Int64ToString(value);
}

CFormatString operator+(CFormatString builder, long value)
{
    return std::move(builder) + Int64ToString(int64_t(value));
}

CFormatString operator+(CFormatString builder, unsigned long value)
{
    // The same 64 bits, read as signed.
    return std::move(builder) + Int64ToString(int64_t(uint64_t(value)));
}

CFormatString operator+(CFormatString builder, long long value)
{
    return std::move(builder) + Int64ToString(int64_t(value));
}

CFormatString operator+(CFormatString builder, unsigned long long value)
{
    // As with unsigned long, values above the int64 range come out negative: 18446744073709551615
    // is written "-1".
    return std::move(builder) + Int64ToString(int64_t(uint64_t(value)));
}

CFormatString operator+(CFormatString builder, double value)
{
    tFormatArg argument;
    // Only a double stays a number, so only a double can use the precision field.
    argument.value = value;
    argument.kind = tFormatArg::KIND_NUMBER;
    builder.AddArgument(argument);
    return builder;
}

CFormatString operator+(CFormatString builder, bool value)
{
    // Booleans become the text "1" or "0".
    return std::move(builder) + std::string(value ? "1" : "0");
}

// Wide form.

CFormatWString operator+(CFormatWString builder, const std::wstring& text)
{
    // The wide overloads mirror the narrow ones, using the wide conversions.
    builder.AddArgument(TextArgument(text));
    return builder;
}

CFormatWString operator+(CFormatWString builder, const wchar_t* text)
{
    // A null pointer again becomes an empty argument, keeping the numbering of the later
    // arguments.
    return std::move(builder) + std::wstring(text ? text : L"");
}

CFormatWString operator+(CFormatWString builder, unsigned int value)
{
    return std::move(builder) + Int64ToWString(int64_t(value));
}

CFormatWString operator+(CFormatWString builder, int value)
{
    return std::move(builder) + Int64ToWString(value);
}

CFormatWString operator+(CFormatWString builder, long value)
{
    return std::move(builder) + Int64ToWString(int64_t(value));
}

CFormatWString operator+(CFormatWString builder, unsigned long value)
{
    return std::move(builder) + Int64ToWString(int64_t(uint64_t(value)));
}

CFormatWString operator+(CFormatWString builder, long long value)
{
    return std::move(builder) + Int64ToWString(int64_t(value));
}

CFormatWString operator+(CFormatWString builder, unsigned long long value)
{
    return std::move(builder) + Int64ToWString(int64_t(uint64_t(value)));
}

CFormatWString operator+(CFormatWString builder, double value)
{
    tFormatWArg argument;
    argument.value = value;
    argument.kind = tFormatWArg::KIND_NUMBER;
    builder.AddArgument(argument);
    return builder;
}

CFormatWString operator+(CFormatWString builder, bool value)
{
    // Booleans become the wide text "1" or "0".
    return std::move(builder) + std::wstring(value ? L"1" : L"0");
}
