// The program folder: AppPath formats a file name printf-style and puts the folder of the
// executable in front. A last folder named Release or Debug (in any letter case) is left out,
// so a development build finds the same files as an installed copy. The folder is found once
// per form and remembered; each form returns its result in one static buffer that its next
// call overwrites. Results longer than a buffer are cut, never overrun.
#pragma once

#include "win/Helpers.h"

#include <string>

// Program folder (with its trailing separator) + the formatted name; at most 259 characters.
char* AppPath(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
// The wide form; the format and its text arguments are wide (pass them with "%ls").
wchar_t* AppPathW(const wchar_t* format, ...);
// The narrow form as a new string.
std::string AppPathString(const char* format, ...) QV_PRINTF_FORMAT(1, 2);

// The program folder for an executable path: the text up to and including its last separator
// ('\' or '/'), without a last folder whose name ends in RELEASE, then one ending in DEBUG
// (compared upper-cased).
std::string ProgramFolderOf(const std::string& executablePath);
std::wstring ProgramFolderOfW(const std::wstring& executablePath);
