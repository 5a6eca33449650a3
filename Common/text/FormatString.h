// Positional format builder: a format text with numbered placeholders "%1%", "%2%", ... and a
// list of arguments appended one by one with operator+.
//
//   std::string line = (FormatString("SCORE %1%") + score).ToString();
//
// A placeholder is [fill] index [":" width [":" precision]] with an "x" anywhere for hex:
// "%01:4%" fills with "0" to width 4, "%1:-3%" keeps the last 3 characters, "%1::2%" writes a
// number with two fraction digits (cut, not rounded), "%x1%" writes hex, "%%" writes "%".
// A fill character aligns right, no fill aligns left with blanks. An index that selects no
// argument expands to nothing. CFormatWString is the same builder on wide text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One argument of the narrow builder: a text, or a number kept as a double.
struct tFormatArg {
    enum { KIND_TEXT = 0, KIND_NUMBER = 1 };

    std::string text;
    double value = 0.0;
    int kind = KIND_TEXT;
};

// One argument of the wide builder.
struct tFormatWArg {
    enum { KIND_TEXT = 0, KIND_NUMBER = 1 };

    std::wstring text;
    double value = 0.0;
    int kind = KIND_TEXT;
};

class CFormatString {
public:
    CFormatString() = default;

    // Replaces the format text and drops all arguments.
    CFormatString& SetFormat(const std::string& format);
    void AddArgument(const tFormatArg& argument) { arguments.push_back(argument); }

    const std::string& GetFormat() const { return format; }
    const std::vector<tFormatArg>& GetArguments() const { return arguments; }

    std::string Expand() const;
    std::string ToString() const { return Expand(); }

private:
    std::string format;
    std::vector<tFormatArg> arguments;
};

class CFormatWString {
public:
    CFormatWString() = default;

    CFormatWString& SetFormat(const std::wstring& format);
    void AddArgument(const tFormatWArg& argument) { arguments.push_back(argument); }

    const std::wstring& GetFormat() const { return format; }
    const std::vector<tFormatWArg>& GetArguments() const { return arguments; }

    std::wstring Expand() const;
    std::wstring ToString() const { return Expand(); }

private:
    std::wstring format;
    std::vector<tFormatWArg> arguments;
};

CFormatString FormatString(const std::string& format);
CFormatWString FormatString(const std::wstring& format);

// Each returns a copy of the builder with the argument appended. Integers and booleans become
// text arguments at once; a double stays a number.
CFormatString operator+(CFormatString builder, const std::string& text);
CFormatString operator+(CFormatString builder, const char* text);
CFormatString operator+(CFormatString builder, unsigned int value);
CFormatString operator+(CFormatString builder, int value);
CFormatString operator+(CFormatString builder, long value);
CFormatString operator+(CFormatString builder, unsigned long value);
CFormatString operator+(CFormatString builder, long long value);
CFormatString operator+(CFormatString builder, unsigned long long value);
CFormatString operator+(CFormatString builder, double value);
CFormatString operator+(CFormatString builder, bool value);

CFormatWString operator+(CFormatWString builder, const std::wstring& text);
CFormatWString operator+(CFormatWString builder, const wchar_t* text);
CFormatWString operator+(CFormatWString builder, unsigned int value);
CFormatWString operator+(CFormatWString builder, int value);
CFormatWString operator+(CFormatWString builder, long value);
CFormatWString operator+(CFormatWString builder, unsigned long value);
CFormatWString operator+(CFormatWString builder, long long value);
CFormatWString operator+(CFormatWString builder, unsigned long long value);
CFormatWString operator+(CFormatWString builder, double value);
CFormatWString operator+(CFormatWString builder, bool value);
