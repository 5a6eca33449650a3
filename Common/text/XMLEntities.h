// The five named entity references of the XML dialect: &amp; &lt; &gt; &apos; &quot;.
// Nothing else is encoded or decoded: no numeric references, bytes of 128 and above pass.
#pragma once

#include <cstddef>
#include <string>

// Replaces & < > ' " by their references.
std::string XMLEncodeEntities(const std::string& text);
// The same, appended to out.
void XMLAppendEncoded(std::string& out, const char* text, size_t length);

// Replaces the five references, in any letter case, by their characters, left to right;
// characters a replacement produces are not looked at again ("&amp;gt;" gives "&gt;").
std::string XMLDecodeEntities(const std::string& text);
// The same, written to out (room for length bytes; out may be text itself); the bytes written.
size_t XMLDecodeInto(char* out, const char* text, size_t length);
