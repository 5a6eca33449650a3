// Splitting a text at a separator and trimming a character from both ends.
#pragma once

#include <list>
#include <string>

// Appends the pieces between separators to pieces, empty ones included; a text ending in the
// separator gives an empty last piece, and an empty text gives none.
void SplitString(const std::string& text, char separator, std::list<std::string>& pieces);
// The text from its first to its last character other than c; empty when there is none.
std::string TrimString(const std::string& text, char c);
