/*
 * Tests the path helpers, each of which has a narrow and a wide twin, by running one table of
 * calls through both. PATH_CASE turns a call written once into two lambdas, one resolving names
 * through NarrowApi and one through WideApi, and keeps its source text for failure messages. The
 * wrappers convert arguments and results so that both twins return narrow text. Check runs each
 * lambda against the expected text. The tables cover taking paths apart, extensions and
 * comparison, joining and normalizing, and common and relative paths, with separators passed as a
 * set.
 */
#include "io/Path.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Both separators, backslash first. In the tables below, joins insert the first one of the set.
const char* const S = "\\/";

std::wstring Widen(const std::string& text)
{
    // Each char widens by value and Narrow keeps the low byte of each unit, so the ASCII in the
    // tables round-trips.
    return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += static_cast<char>(c);
    return narrow;
}

// Bool and integer results become text, so each row compares one string.
std::string Text(bool value)
{
    return value ? "true" : "false";
}

std::string Text(int64_t value)
{
    return std::to_string(value);
}

// The same call names over both twins, results as narrow text, so one table checks both.
// clang-format off
namespace NarrowApi {
using std::string;
string IsSeparator(char c, string s) { return Text(Path::IsSeparator(c, s)); }
// The cast keeps the unsigned not-found value, so it prints as 4294967295.
string FindNextSeparator(string p, uint32_t start, string s) { return Text(int64_t(Path::FindNextSeparator(p, start, s))); }
string RemoveFileSpec(string p, string s) { return Path::RemoveFileSpec(p, s); }
string FileName(string p, string s) { return Path::FileName(p, s); }
string StripPath(string p, string s) { return Path::StripPath(p, s); }
string Append(string p, string q, string s) { return Path::Append(p, q, s); }
string Combine(string p, string q, string s) { return Path::Combine(p, q, s); }
string AddTrailingSeparator(string p, string s) { return Path::AddTrailingSeparator(p, s); }
string RemoveTrailingSeparator(string p, string s) { return Path::RemoveTrailingSeparator(p, s); }
string ParentPath(string p, string s) { return Path::ParentPath(p, s); }
string LastComponent(string p, string s) { return Path::LastComponent(p, s); }
string IsRelative(string p, string s) { return Text(Path::IsRelative(p, s)); }
string RemoveExtension(string p) { return Path::RemoveExtension(p); }
string GetExtension(string p) { return Path::GetExtension(p); }
string ReplaceExtension(string p, string e) { return Path::ReplaceExtension(p, e); }
string FileTitle(string p, string s) { return Path::FileTitle(p, s); }
string IsValidFileName(string p) { return Text(Path::IsValidFileName(p)); }
string CompareNoCase(string a, string b) { return Text(int64_t(Path::CompareNoCase(a, b))); }
string Normalize(string p, string s) { return Path::Normalize(p, s); }
string CommonPath(string a, string b, string s) { return Path::CommonPath(a, b, s); }
string RelativePath(string a, bool ad, string b, bool bd, string s) { return Path::RelativePath(a, ad, b, bd, s); }
}  // namespace NarrowApi

namespace WideApi {
using std::string;
string IsSeparator(char c, string s) { return Text(Path::IsSeparatorW(wchar_t(c), Widen(s))); }
string FindNextSeparator(string p, uint32_t start, string s) { return Text(int64_t(Path::FindNextSeparatorW(Widen(p), start, Widen(s)))); }
string RemoveFileSpec(string p, string s) { return Narrow(Path::RemoveFileSpecW(Widen(p), Widen(s))); }
string FileName(string p, string s) { return Narrow(Path::FileNameW(Widen(p), Widen(s))); }
string StripPath(string p, string s) { return Narrow(Path::StripPathW(Widen(p), Widen(s))); }
string Append(string p, string q, string s) { return Narrow(Path::AppendW(Widen(p), Widen(q), Widen(s))); }
string Combine(string p, string q, string s) { return Narrow(Path::CombineW(Widen(p), Widen(q), Widen(s))); }
string AddTrailingSeparator(string p, string s) { return Narrow(Path::AddTrailingSeparatorW(Widen(p), Widen(s))); }
string RemoveTrailingSeparator(string p, string s) { return Narrow(Path::RemoveTrailingSeparatorW(Widen(p), Widen(s))); }
string ParentPath(string p, string s) { return Narrow(Path::ParentPathW(Widen(p), Widen(s))); }
string LastComponent(string p, string s) { return Narrow(Path::LastComponentW(Widen(p), Widen(s))); }
string IsRelative(string p, string s) { return Text(Path::IsRelativeW(Widen(p), Widen(s))); }
string RemoveExtension(string p) { return Narrow(Path::RemoveExtensionW(Widen(p))); }
string GetExtension(string p) { return Narrow(Path::GetExtensionW(Widen(p))); }
string ReplaceExtension(string p, string e) { return Narrow(Path::ReplaceExtensionW(Widen(p), Widen(e))); }
string FileTitle(string p, string s) { return Narrow(Path::FileTitleW(Widen(p), Widen(s))); }
string IsValidFileName(string p) { return Text(Path::IsValidFileNameW(Widen(p))); }
string CompareNoCase(string a, string b) { return Text(int64_t(Path::CompareNoCaseW(Widen(a), Widen(b)))); }
string Normalize(string p, string s) { return Narrow(Path::NormalizeW(Widen(p), Widen(s))); }
string CommonPath(string a, string b, string s) { return Narrow(Path::CommonPathW(Widen(a), Widen(b), Widen(s))); }
string RelativePath(string a, bool ad, string b, bool bd, string s) { return Narrow(Path::RelativePathW(Widen(a), ad, Widen(b), bd, Widen(s))); }
}  // namespace WideApi
// clang-format on

struct Case {
    // The call's source text, shown when a twin fails.
    const char* call;
    std::function<std::string()> narrow;
    std::function<std::string()> wide;
    std::string expected;
};

// clang-format off
#define PATH_CASE(expected, ...)                                                                  \
    Case { #__VA_ARGS__, [] { using namespace NarrowApi; return __VA_ARGS__; },                   \
           [] { using namespace WideApi; return __VA_ARGS__; }, expected }
// clang-format on

void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // A row passes only if both twins give the expected text.
        EXPECT_EQ(c.narrow(), c.expected) << c.call;
        EXPECT_EQ(c.wide(), c.expected) << "wide twin of " << c.call;
    }
}

}  // namespace

TEST(Path, TakingPathsApart)
{
    // In c:\a\b the separators sit at 2 and 4, so a search from 3 finds 4, and one from 5 or past
    // the end reports none as 4294967295. RemoveFileSpec cuts at the last separator and drops it.
    // It leaves a path without a separator unchanged and empties one whose only separator leads.
    // ParentPath and LastComponent ignore one trailing separator and return a drive root for both.
    // Drive-relative c:file and server shares count as not relative, while a leading separator
    // without a drive counts as relative.
    Check({
        PATH_CASE("true", IsSeparator('/', S)),
        PATH_CASE("false", IsSeparator(':', S)),
        PATH_CASE("4", FindNextSeparator("c:\\a\\b", 3, S)),
        PATH_CASE("4294967295", FindNextSeparator("c:\\a\\b", 5, S)),
        PATH_CASE("4294967295", FindNextSeparator("c:\\a\\b", 99, S)),
        PATH_CASE("c:\\dir", RemoveFileSpec("c:\\dir\\file.txt", S)),
        PATH_CASE("c:\\dir", RemoveFileSpec("c:\\dir\\", S)),
        PATH_CASE("", RemoveFileSpec("\\file", S)),
        PATH_CASE("file", RemoveFileSpec("file", S)),
        PATH_CASE("c:/dir", RemoveFileSpec("c:/dir/file", S)),
        PATH_CASE("file.txt", FileName("c:\\dir\\file.txt", S)),
        PATH_CASE("", FileName("c:\\dir\\", S)),
        PATH_CASE("file", FileName("file", S)),
        PATH_CASE("f", StripPath("a/b\\f", S)),
        PATH_CASE("c:\\a", ParentPath("c:\\a\\b\\", S)),
        PATH_CASE("b", LastComponent("c:\\a\\b\\", S)),
        PATH_CASE("c:", ParentPath("c:\\a", S)),
        PATH_CASE("a", LastComponent("c:\\a", S)),
        PATH_CASE("c:\\", ParentPath("c:\\", S)),
        PATH_CASE("c:\\", LastComponent("c:\\", S)),
        PATH_CASE("dir", ParentPath("dir\\", S)),
        PATH_CASE("dir", LastComponent("dir\\", S)),
        PATH_CASE("", ParentPath("", S)),
        PATH_CASE("false", IsRelative("c:file", S)),
        PATH_CASE("false", IsRelative("\\\\server\\share", S)),
        PATH_CASE("true", IsRelative("\\dir", S)),
        PATH_CASE("true", IsRelative("x", S)),
        PATH_CASE("true", IsRelative("dir\\x", S)),
    });
}

TEST(Path, ExtensionsNamesAndComparison)
{
    // An extension starts at the last dot anywhere in the path, even inside a folder name. For
    // c:\my.dir\file, GetExtension gives dir\file and RemoveExtension gives c:\my, and a final dot
    // gives an empty extension. ReplaceExtension adds an extension where there is none. The name
    // check lets a backslash pass but rejects slash, colon, ?, *, quote and an empty name.
    // CompareNoCase returns -1, 0 or 1, sorting a prefix before the longer text and any text after
    // the empty one.
    Check({
        PATH_CASE("", GetExtension("file.")),
        PATH_CASE("c", GetExtension("a.b.c")),
        PATH_CASE("", GetExtension("file")),
        PATH_CASE("dir\\file", GetExtension("c:\\my.dir\\file")),
        PATH_CASE("c:\\my", RemoveExtension("c:\\my.dir\\file")),
        PATH_CASE("file", RemoveExtension("file")),
        PATH_CASE("plugin.dll", ReplaceExtension("plugin", "dll")),
        PATH_CASE("plugin.dll", ReplaceExtension("plugin.txt", "dll")),
        PATH_CASE("stage1", FileTitle("data\\stage1.lev", S)),
        PATH_CASE("true", IsValidFileName("a\\b")),
        PATH_CASE("false", IsValidFileName("a:b")),
        PATH_CASE("false", IsValidFileName("a?b")),
        PATH_CASE("false", IsValidFileName("a*b")),
        PATH_CASE("false", IsValidFileName("a/b")),
        PATH_CASE("false", IsValidFileName("a\"b")),
        PATH_CASE("false", IsValidFileName("")),
        PATH_CASE("0", CompareNoCase("Data\\A.TXT", "data\\a.txt")),
        PATH_CASE("-1", CompareNoCase("abc", "abd")),
        PATH_CASE("1", CompareNoCase("abd", "ABC")),
        PATH_CASE("-1", CompareNoCase("ab", "abc")),
        PATH_CASE("1", CompareNoCase("abc", "")),
        PATH_CASE("1", CompareNoCase("[", "a")),  // compared after upper-casing: '[' lies above 'A'
    });
}

TEST(Path, NarrowTextComparesAsSignedBytes)
{
    // Narrow text compares as signed bytes, so 0xE4 is negative and sorts below a, while the wide
    // unit 0xE4 is positive and sorts above.
    EXPECT_EQ(Path::CompareNoCase("\xE4", "a"), -1);
    EXPECT_EQ(Path::CompareNoCaseW(L"\x00E4", L"a"), 1);
}

TEST(Path, PuttingPathsTogether)
{
    // Append puts exactly one separator between the parts: a trailing one on the first or a
    // leading one on the second is not doubled, and the inserted one is the set's first. An empty
    // second part leaves a trailing separator, and an empty first part drops the second's leading
    // one. AddTrailingSeparator keeps a slash already there and turns empty text into a backslash,
    // and RemoveTrailingSeparator takes off just one. Normalize drops . and empty components and
    // the trailing separator, and writes backslashes. It keeps a drive or leading separator as the
    // root, so c:\..\..\x becomes c:\x.
    Check({
        PATH_CASE("c:\\dir\\file", Append("c:\\dir", "file", S)),
        PATH_CASE("c:\\dir\\file", Append("c:\\dir\\", "\\file", S)),
        PATH_CASE("c:\\dir\\", Append("c:\\dir", "", S)),
        PATH_CASE("file", Append("", "file", S)),
        PATH_CASE("file", Append("", "\\file", S)),
        PATH_CASE("a/b", Append("a/", "b", S)),
        PATH_CASE("a/b", Append("a", "b", "/\\")),
        PATH_CASE("c:\\dir\\other.xml", Combine("c:\\dir\\doc.xml", "other.xml", S)),
        PATH_CASE("a/b\\c", Combine("a/b/doc", "c", "/")),
        PATH_CASE("\\", AddTrailingSeparator("", S)),
        PATH_CASE("a/", AddTrailingSeparator("a/", S)),
        PATH_CASE("a\\", AddTrailingSeparator("a", S)),
        PATH_CASE("a\\", RemoveTrailingSeparator("a\\\\", S)),
        PATH_CASE("a", RemoveTrailingSeparator("a", S)),
        PATH_CASE("", Normalize("", S)),
        PATH_CASE("file", Normalize("file", S)),
        PATH_CASE("a\\b\\c", Normalize("a/./b//c/", S)),
        PATH_CASE("a\\c", Normalize("a/b/../c", S)),
        PATH_CASE("b", Normalize("a/../b", S)),
        PATH_CASE("a\\d", Normalize("a/b/c/../../d", S)),  // every ".." drops one component
        PATH_CASE("..\\x", Normalize("../x", S)),
        PATH_CASE("c:\\x", Normalize("c:\\y\\..\\x", S)),
        PATH_CASE("\\a\\b", Normalize("\\a\\b", S)),
        // More ".." than components: a rooted path keeps its root, a relative one its "..".
        PATH_CASE("\\etc", Normalize("/a/b/../../../etc", S)),
        PATH_CASE("\\", Normalize("/..", S)),
        PATH_CASE("c:\\x", Normalize("c:\\..\\..\\x", S)),
        PATH_CASE("..\\..\\x", Normalize("..\\..\\x", S)),
        PATH_CASE("..\\x", Normalize("a/../../x", S)),
        PATH_CASE("..\\..", Normalize("./../..", S)),
        PATH_CASE("..\\..\\..\\..\\..\\etc\\hostname", Normalize("..\\..\\..\\..\\..\\etc/hostname", S)),
    });
}

TEST(Path, CommonAndRelativePaths)
{
    // CommonPath matches whole components, ignoring case and separator kind, and keeps the first
    // argument's spelling. It gives nothing for different drives or an empty path. data and
    // database share only c:\game, and a drive root keeps its separator. In RelativePath each
    // boolean says whether that path is a folder. When it is false, the last component is a file
    // and only its folder counts, so from c:\a\b\c.txt to c:\a\d.txt the answer is ..\d.txt. With
    // no common root the target comes back whole.
    Check({
        PATH_CASE("c:\\game", CommonPath("c:\\game\\data", "c:\\game\\save", S)),
        PATH_CASE("C:\\Game", CommonPath("C:\\Game", "c:\\game", S)),
        PATH_CASE("", CommonPath("c:\\x", "d:\\x", S)),
        PATH_CASE("", CommonPath("", "d:\\x", S)),
        PATH_CASE("c:\\game", CommonPath("c:\\game", "c:/game", S)),
        PATH_CASE("c:\\game", CommonPath("c:\\game\\data", "c:\\game\\database", S)),
        PATH_CASE("c:\\", CommonPath("c:\\a", "c:\\b", S)),
        PATH_CASE("c:\\a", CommonPath("c:\\a\\b\\", "c:\\a\\", S)),
        PATH_CASE("..\\save\\file.sav", RelativePath("c:\\game\\data\\", true, "c:\\game\\save\\file.sav", false, S)),
        PATH_CASE("..\\d.txt", RelativePath("c:\\a\\b\\c.txt", false, "c:\\a\\d.txt", false, S)),
        PATH_CASE("b.txt", RelativePath("c:\\a\\", true, "c:\\a\\b.txt", false, S)),
        PATH_CASE("d:\\y", RelativePath("c:\\x", false, "d:\\y", false, S)),
        PATH_CASE("d:\\y", RelativePath("", false, "d:\\y", false, S)),
        PATH_CASE("..\\..\\x\\f", RelativePath("c:\\a\\b\\", true, "c:\\x\\f", false, S)),
    });
}
