// String conversions: narrow <-> wide text, numbers <-> text, trimming and a checked substring.
//
// Narrow text is ISO-8859-1: narrow-to-wide maps every byte to the code unit of the same value,
// wide-to-narrow keeps the low byte of every unit. Neither goes through the C locale.
// Every number function has a narrow and a wide twin with the same behaviour. The parsers never
// report errors: text that is not a number gives 0, or the value of the digits read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Narrow and wide text.
std::wstring StringToWString(const std::string& text);
std::wstring StringToWString(const char* text);
std::wstring StringToWString(const std::wstring& text);
std::string WStringToString(const std::wstring& text);
std::string WStringToString(const std::string& text);
std::string WStringToString(const char* text);

// Numbers to text: no "+", no thousands separators, no leading zeros; hex is upper case.
std::string Int64ToString(int64_t value);
std::wstring Int64ToWString(int64_t value);
// The lowest digits/2 bytes as hex (0 digits: all sixteen), leading zeros removed.
std::string Int64ToHexString(int64_t value, int digits);
std::wstring Int64ToHexWString(int64_t value, int digits);
// Two hex digits per byte, in memory order.
std::string BytesToHexString(const void* bytes, size_t count);
std::wstring BytesToHexWString(const void* bytes, size_t count);
// Integer part, ".", then the fraction digits (rounded to six places).
std::string DoubleToString(double value);
std::wstring DoubleToWString(double value);

// Truncation toward zero, saturated at the int64 range; NaN gives 0.
int64_t TruncateToInt64(double value);

// Text to numbers. "0x" or "#" at the start reads hexadecimal; any base but 16 reads decimal.
double StringToDouble(const std::string& text);
float StringToFloat(const std::string& text);
int64_t StringToInt64(const std::string& text, int base = 10);
int StringToInt(const std::string& text, int base = 10);
uint64_t StringToUInt64(const std::string& text, int base = 10);
unsigned int StringToUInt(const std::string& text, int base = 10);

double WStringToDouble(const std::wstring& text);
float WStringToFloat(const std::wstring& text);
int64_t WStringToInt64(const std::wstring& text, int base = 10);
int WStringToInt(const std::wstring& text, int base = 10);
uint64_t WStringToUInt64(const std::wstring& text, int base = 10);
unsigned int WStringToUInt(const std::wstring& text, int base = 10);

// Remove blanks and tabs at the start or the end, in place; return the same text.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);

// At most length characters from offset on; logs bad arguments and returns what the text holds.
std::string SubStr(const std::string& text, unsigned int offset, unsigned int length);
