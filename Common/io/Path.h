// Path helpers: take paths apart and put them together as plain text, without touching the
// file system. Every function has a narrow twin and a wide twin (name ending in W) that
// behave the same. Most take the set of separator characters as an argument (callers pass
// "\\/"); a separator a function inserts is the first character of that set.
#pragma once

#include <cstdint>
#include <string>

namespace Path {

constexpr uint32_t NoSeparator = 0xFFFFFFFFu;

bool IsSeparator(char c, const std::string& separators);
bool IsSeparatorW(wchar_t c, const std::wstring& separators);
// Index of the first separator at or after start; NoSeparator when there is none.
uint32_t FindNextSeparator(const std::string& path, uint32_t start, const std::string& separators);
uint32_t FindNextSeparatorW(const std::wstring& path, uint32_t start, const std::wstring& separators);

// The text before the last separator; the whole path when it has none.
std::string RemoveFileSpec(const std::string& path, const std::string& separators);
std::wstring RemoveFileSpecW(const std::wstring& path, const std::wstring& separators);
// The text after the last separator; the whole path when it has none.
std::string FileName(const std::string& path, const std::string& separators);
std::wstring FileNameW(const std::wstring& path, const std::wstring& separators);
std::string StripPath(const std::string& path, const std::string& separators);
std::wstring StripPathW(const std::wstring& path, const std::wstring& separators);
// Joins with one separator: adds one when the path lacks it, drops one leading the part.
std::string Append(const std::string& path, const std::string& part, const std::string& separators);
std::wstring AppendW(const std::wstring& path, const std::wstring& part, const std::wstring& separators);
// The part placed in the folder of the base path, joined with a backslash.
std::string Combine(const std::string& base, const std::string& part, const std::string& separators);
std::wstring CombineW(const std::wstring& base, const std::wstring& part, const std::wstring& separators);
std::string AddTrailingSeparator(const std::string& path, const std::string& separators);
std::wstring AddTrailingSeparatorW(const std::wstring& path, const std::wstring& separators);
std::string RemoveTrailingSeparator(const std::string& path, const std::string& separators);
std::wstring RemoveTrailingSeparatorW(const std::wstring& path, const std::wstring& separators);
// c:\a\b\ gives c:\a and b; c:\a gives c: and a; c:\ gives c:\ for both.
std::string ParentPath(const std::string& path, const std::string& separators);
std::wstring ParentPathW(const std::wstring& path, const std::wstring& separators);
std::string LastComponent(const std::string& path, const std::string& separators);
std::wstring LastComponentW(const std::wstring& path, const std::wstring& separators);
// False for a drive ("c:...") or network ("\\...") path; \dir counts as relative.
bool IsRelative(const std::string& path, const std::string& separators);
bool IsRelativeW(const std::wstring& path, const std::wstring& separators);

// The extension functions look for the last '.' anywhere in the path.
std::string RemoveExtension(const std::string& path);
std::wstring RemoveExtensionW(const std::wstring& path);
std::string GetExtension(const std::string& path);
std::wstring GetExtensionW(const std::wstring& path);
std::string ReplaceExtension(const std::string& path, const std::string& extension);
std::wstring ReplaceExtensionW(const std::wstring& path, const std::wstring& extension);
std::string FileTitle(const std::string& path, const std::string& separators);
std::wstring FileTitleW(const std::wstring& path, const std::wstring& separators);

// Not empty and free of / " : * ? (a backslash is allowed: no guard for outside names).
bool IsValidFileName(const std::string& name);
bool IsValidFileNameW(const std::wstring& name);
// -1, 0 or 1, comparing ASCII-upper-cased characters as signed values; a prefix is less.
int CompareNoCase(const std::string& a, const std::string& b);
int CompareNoCaseW(const std::wstring& a, const std::wstring& b);

// Drops "." and empty components and resolves "..", joining with the first separator.
std::string Normalize(const std::string& path, const std::string& separators);
std::wstring NormalizeW(const std::wstring& path, const std::wstring& separators);
// The leading components two paths share, compared ignoring case.
std::string CommonPath(const std::string& a, const std::string& b, const std::string& separators);
std::wstring CommonPathW(const std::wstring& a, const std::wstring& b, const std::wstring& separators);
// The path that leads from the folder of `from` to `to`.
std::string RelativePath(const std::string& from, bool fromIsDirectory, const std::string& to, bool toIsDirectory,
                         const std::string& separators);
std::wstring RelativePathW(const std::wstring& from, bool fromIsDirectory, const std::wstring& to, bool toIsDirectory,
                           const std::wstring& separators);

}  // namespace Path
