// Path helpers, written once over the character type and instantiated for narrow and wide
// text.
#include "io/Path.h"

namespace Path {

namespace {

template <class Char>
using Text = std::basic_string<Char>;

// Backslash comes first, so joins that use this set insert a backslash.
template <class Char>
Text<Char> BothSeparators()
{
    return Text<Char>{Char('\\'), Char('/')};
}

// An empty set falls back to a backslash as the separator to insert.
template <class Char>
Char FirstSeparator(const Text<Char>& separators)
{
    return separators.empty() ? Char('\\') : separators[0];
}

template <class Char>
bool IsSep(Char c, const Text<Char>& separators)
{
    return separators.find(c) != Text<Char>::npos;
}

template <class Char>
size_t LastSeparator(const Text<Char>& path, const Text<Char>& separators)
{
    return path.find_last_of(separators);
}

// Only ASCII a to z change; every other character passes through as is.
template <class Char>
Char Upper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - 'a' + 'A') : c;
}

// Narrow characters compare as signed char, so bytes above 0x7F sort before ASCII. Wide characters
// compare by their integer value.
template <class Char>
int Signed(Char c);
template <>
int Signed(char c)
{
    return static_cast<signed char>(c);
}
template <>
int Signed(wchar_t c)
{
    return static_cast<int>(c);
}

// A start at or past the end gives NoSeparator.
template <class Char>
uint32_t FindNext(const Text<Char>& path, uint32_t start, const Text<Char>& separators)
{
    for (size_t i = start; i < path.size(); ++i)
        if (IsSep(path[i], separators))
            return static_cast<uint32_t>(i);
    return NoSeparator;
}

// Example: c:\a\b.txt gives c:\a. A path whose only separator leads it, like \x, gives an empty
// string.
template <class Char>
Text<Char> RemoveSpec(const Text<Char>& path, const Text<Char>& separators)
{
    size_t last = LastSeparator(path, separators);
    return last == Text<Char>::npos ? path : path.substr(0, last);
}

template <class Char>
Text<Char> Name(const Text<Char>& path, const Text<Char>& separators)
{
    size_t last = LastSeparator(path, separators);
    return last == Text<Char>::npos ? path : path.substr(last + 1);
}

template <class Char>
Text<Char> Join(const Text<Char>& path, const Text<Char>& part, const Text<Char>& separators)
{
    Text<Char> joined = path;
    if (!joined.empty() && !IsSep(joined.back(), separators))
        joined += FirstSeparator(separators);
    if (!part.empty() && IsSep(part[0], separators))
        joined.append(part, 1, Text<Char>::npos);
    else
        joined += part;
    return joined;
}

template <class Char>
Text<Char> AddTrailing(const Text<Char>& path, const Text<Char>& separators)
{
    if (path.empty())
        return Text<Char>(1, FirstSeparator(separators));
    if (IsSep(path.back(), separators))
        return path;
    return path + FirstSeparator(separators);
}

// Removes one trailing separator at most.
template <class Char>
Text<Char> RemoveTrailing(const Text<Char>& path, const Text<Char>& separators)
{
    if (!path.empty() && IsSep(path.back(), separators))
        return path.substr(0, path.size() - 1);
    return path;
}

// ParentPath (parent true) and LastComponent.
template <class Char>
Text<Char> ParentOrLast(const Text<Char>& path, const Text<Char>& separators, bool parent)
{
    if (path.empty())
        return path;
    Text<Char> p = RemoveTrailing(path, separators);
    size_t last = LastSeparator(p, separators);
    if (last != Text<Char>::npos)
        return parent ? p.substr(0, last) : p.substr(last + 1);
    return p.size() > 2 ? p : path;
}

// Shorter than two characters counts as relative. A leading pair of separators or a colon in the
// second place counts as absolute.
template <class Char>
bool Relative(const Text<Char>& path, const Text<Char>& separators)
{
    if (path.size() < 2)
        return true;
    if (IsSep(path[0], separators) && IsSep(path[1], separators))
        return false;
    return path[1] != Char(':');
}

// The dot may sit in a folder name. Example: a.b\c gives a, and Extension gives b\c.
template <class Char>
Text<Char> WithoutExtension(const Text<Char>& path)
{
    size_t dot = path.rfind(Char('.'));
    return dot == Text<Char>::npos ? path : path.substr(0, dot);
}

template <class Char>
Text<Char> Extension(const Text<Char>& path)
{
    size_t dot = path.rfind(Char('.'));
    return dot == Text<Char>::npos ? Text<Char>() : path.substr(dot + 1);
}

template <class Char>
bool ValidName(const Text<Char>& name)
{
    if (name.empty())
        return false;
    for (Char c : name)
        if (c == Char('/') || c == Char('"') || c == Char(':') || c == Char('*') || c == Char('?'))
            return false;
    return true;
}

// Example: abc against ABD compares C (67) with D (68) and gives -1. ab against abc agrees on the
// common part and gives -1 for the shorter string.
template <class Char>
int CompareIgnoringCase(const Text<Char>& a, const Text<Char>& b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        int x = Signed(Upper(a[i]));
        int y = Signed(Upper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

template <class Char>
Text<Char> NormalizePath(const Text<Char>& path, const Text<Char>& separators)
{
    // A path with no separator is returned unchanged, even when it is . or ..
    if (path.empty() || LastSeparator(path, separators) == Text<Char>::npos)
        return path;
    const Char separator = FirstSeparator(separators);
    const Text<Char> dot(1, Char('.'));
    const Text<Char> dotDot(2, Char('.'));
    Text<Char> result;
    unsigned pendingSkips = 0;  // ".." seen that still have to drop a component
    size_t end = path.size();
    // Walks right to left. Each separator ends the component between it and the previous end, so a
    // .. is counted before the component it removes is reached.
    for (size_t i = path.size(); i-- > 0;) {
        if (!IsSep(path[i], separators))
            continue;
        // Example: for c:\a\..\b\.\c, the components come as c, ., b, .., a. The result builds to
        // b\c, the .. removes a, and the head c: gives c:\b\c.
        Text<Char> component = path.substr(i + 1, end - i - 1);
        end = i;
        if (component.empty() || component == dot)
            continue;
        if (component == dotDot) {
            ++pendingSkips;
        } else if (pendingSkips) {
            --pendingSkips;
        } else {
            result = result.empty() ? component : component + separator + result;
        }
    }
    Text<Char> head = path.substr(0, end);  // such as a drive, or empty for a rooted path
    // With every .. resolved, the head is kept and joined by a separator. An empty head of a
    // rooted path gives a leading separator.
    if (pendingSkips == 0)
        return head + separator + result;
    // More ".." than components: a rooted path stays rooted (there is nothing above its root),
    // a relative one keeps the ".." that lead out of it.
    bool rooted = head.empty() || (head.size() == 2 && head[1] == Char(':'));
    if (rooted)
        return head + separator + result;
    // Example: for x\..\..\a, two skips remain and the head x takes one, giving ..\a. A head of ..
    // adds one, and a head of . changes nothing.
    if (head == dotDot)
        ++pendingSkips;
    else if (head != dot)
        --pendingSkips;  // the head is a component like the others
    for (; pendingSkips; --pendingSkips)
        result = result.empty() ? dotDot : dotDot + separator + result;
    return result;
}

// Any slash matches any slash, whatever separator set the caller passed, and letters match
// ignoring ASCII case.
template <class Char>
bool SameComponentChar(Char a, Char b)
{
    auto isSlash = [](Char c) { return c == Char('\\') || c == Char('/'); };
    if (isSlash(a) && isSlash(b))
        return true;
    return Upper(a) == Upper(b);
}

// Example: c:\a\b and c:\a\c match c: and a and give c:\a. Paths equal ignoring case are returned
// as the first argument.
template <class Char>
Text<Char> Common(const Text<Char>& a, const Text<Char>& b, const Text<Char>& separators)
{
    if (a.empty() || b.empty())
        return Text<Char>();
    if (CompareIgnoringCase(a, b) == 0)
        return a;
    const Char separator = FirstSeparator(separators);
    Text<Char> result;
    size_t startA = 0;
    size_t startB = 0;
    while (startA < a.size() && startB < b.size()) {
        uint32_t nextA = FindNext(a, static_cast<uint32_t>(startA), separators);
        uint32_t nextB = FindNext(b, static_cast<uint32_t>(startB), separators);
        size_t endA = nextA == NoSeparator ? a.size() : nextA;
        size_t endB = nextB == NoSeparator ? b.size() : nextB;
        // Both starts move in step, so equal end indexes mean components of equal length at the
        // same place.
        if (endA != endB)
            break;
        bool same = true;
        for (size_t i = startA; i < endA && same; ++i)
            same = SameComponentChar(a[i], b[startB + i - startA]);
        if (!same)
            break;
        result += a.substr(startA, endA - startA);
        result += separator;
        startA = endA + 1;  // past the separator, or past the end when there was none
        startB = endB + 1;
    }
    // A result of three characters or fewer, such as c:\, keeps its separator so a drive root
    // stays a root.
    if (result.size() > 3)
        result.pop_back();
    return result;
}

template <class Char>
Text<Char> RelativeTo(const Text<Char>& from, bool fromIsDirectory, const Text<Char>& to, bool toIsDirectory,
                      const Text<Char>& separators)
{
    if (from.empty() || to.empty())
        return to;
    const Text<Char> both = BothSeparators<Char>();
    Text<Char> p = AddTrailing(fromIsDirectory ? from : RemoveSpec(from, both), both);
    Text<Char> q = AddTrailing(toIsDirectory ? to : RemoveSpec(to, both), both);
    // Only the first characters are compared to tell drives apart. Paths on different drives
    // return to unchanged.
    if (Upper(from[0]) != Upper(to[0]))
        return to;  // different drives
    Text<Char> common = Common(p, q, separators);
    const Char separator = FirstSeparator(separators);

    Text<Char> result;
    // Counting starts right after the common part, and each non-empty component of the from folder
    // past it adds one .. step.
    size_t start = common.size() < p.size() ? common.size() : p.size();
    while (start < p.size()) {
        uint32_t next = FindNext(p, static_cast<uint32_t>(start), separators);
        size_t end = next == NoSeparator ? p.size() : next;
        if (end > start) {
            result += Char('.');
            result += Char('.');
            if (next != NoSeparator)
                result += separator;
        }
        start = end + 1;
    }
    // The tail is cut from the full to, so a file name in to is kept even when toIsDirectory is
    // false.
    if (common.size() < to.size())
        result = Join(result, to.substr(common.size()), both);
    // A leading separator is dropped so the result stays relative.
    if (!result.empty() && IsSep(result[0], separators))
        result.erase(0, 1);
    return RemoveTrailing(result, separators);
}

}  // namespace

bool IsSeparator(char c, const std::string& separators)
{
    return IsSep(c, separators);
}
bool IsSeparatorW(wchar_t c, const std::wstring& separators)
{
    return IsSep(c, separators);
}

uint32_t FindNextSeparator(const std::string& path, uint32_t start, const std::string& separators)
{
    return FindNext(path, start, separators);
}
uint32_t FindNextSeparatorW(const std::wstring& path, uint32_t start, const std::wstring& separators)
{
    return FindNext(path, start, separators);
}

std::string RemoveFileSpec(const std::string& path, const std::string& separators)
{
    return RemoveSpec(path, separators);
}
std::wstring RemoveFileSpecW(const std::wstring& path, const std::wstring& separators)
{
    return RemoveSpec(path, separators);
}
std::string FileName(const std::string& path, const std::string& separators)
{
    return Name(path, separators);
}
std::wstring FileNameW(const std::wstring& path, const std::wstring& separators)
{
    return Name(path, separators);
}
// Same result as FileName.
std::string StripPath(const std::string& path, const std::string& separators)
{
    return Name(path, separators);
}
std::wstring StripPathW(const std::wstring& path, const std::wstring& separators)
{
    return Name(path, separators);
}

std::string Append(const std::string& path, const std::string& part, const std::string& separators)
{
    return Join(path, part, separators);
}
std::wstring AppendW(const std::wstring& path, const std::wstring& part, const std::wstring& separators)
{
    return Join(path, part, separators);
}

// The base loses its last component first. The join uses the backslash-first set, so the inserted
// separator is a backslash whatever separators holds.
std::string Combine(const std::string& base, const std::string& part, const std::string& separators)
{
    return Join(RemoveSpec(base, separators), part, BothSeparators<char>());
}
std::wstring CombineW(const std::wstring& base, const std::wstring& part, const std::wstring& separators)
{
    return Join(RemoveSpec(base, separators), part, BothSeparators<wchar_t>());
}

std::string AddTrailingSeparator(const std::string& path, const std::string& separators)
{
    return AddTrailing(path, separators);
}
std::wstring AddTrailingSeparatorW(const std::wstring& path, const std::wstring& separators)
{
    return AddTrailing(path, separators);
}
std::string RemoveTrailingSeparator(const std::string& path, const std::string& separators)
{
    return RemoveTrailing(path, separators);
}
std::wstring RemoveTrailingSeparatorW(const std::wstring& path, const std::wstring& separators)
{
    return RemoveTrailing(path, separators);
}

std::string ParentPath(const std::string& path, const std::string& separators)
{
    return ParentOrLast(path, separators, true);
}
std::wstring ParentPathW(const std::wstring& path, const std::wstring& separators)
{
    return ParentOrLast(path, separators, true);
}
std::string LastComponent(const std::string& path, const std::string& separators)
{
    return ParentOrLast(path, separators, false);
}
std::wstring LastComponentW(const std::wstring& path, const std::wstring& separators)
{
    return ParentOrLast(path, separators, false);
}

bool IsRelative(const std::string& path, const std::string& separators)
{
    return Relative(path, separators);
}
bool IsRelativeW(const std::wstring& path, const std::wstring& separators)
{
    return Relative(path, separators);
}

std::string RemoveExtension(const std::string& path)
{
    return WithoutExtension(path);
}
std::wstring RemoveExtensionW(const std::wstring& path)
{
    return WithoutExtension(path);
}
std::string GetExtension(const std::string& path)
{
    return Extension(path);
}
std::wstring GetExtensionW(const std::wstring& path)
{
    return Extension(path);
}
// The dot is always added. Example: a with txt gives a.txt, and an empty extension leaves a
// trailing dot.
std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    return WithoutExtension(path) + "." + extension;
}
std::wstring ReplaceExtensionW(const std::wstring& path, const std::wstring& extension)
{
    return WithoutExtension(path) + L"." + extension;
}
// The extension is removed before the folder part, so c:\a\f.txt gives f.
std::string FileTitle(const std::string& path, const std::string& separators)
{
    return Name(WithoutExtension(path), separators);
}
std::wstring FileTitleW(const std::wstring& path, const std::wstring& separators)
{
    return Name(WithoutExtension(path), separators);
}

bool IsValidFileName(const std::string& name)
{
    return ValidName(name);
}
bool IsValidFileNameW(const std::wstring& name)
{
    return ValidName(name);
}
int CompareNoCase(const std::string& a, const std::string& b)
{
    return CompareIgnoringCase(a, b);
}
int CompareNoCaseW(const std::wstring& a, const std::wstring& b)
{
    return CompareIgnoringCase(a, b);
}

std::string Normalize(const std::string& path, const std::string& separators)
{
    return NormalizePath(path, separators);
}
std::wstring NormalizeW(const std::wstring& path, const std::wstring& separators)
{
    return NormalizePath(path, separators);
}
std::string CommonPath(const std::string& a, const std::string& b, const std::string& separators)
{
    return Common(a, b, separators);
}
std::wstring CommonPathW(const std::wstring& a, const std::wstring& b, const std::wstring& separators)
{
    return Common(a, b, separators);
}

std::string RelativePath(const std::string& from, bool fromIsDirectory, const std::string& to, bool toIsDirectory,
                         const std::string& separators)
{
    return RelativeTo(from, fromIsDirectory, to, toIsDirectory, separators);
}
std::wstring RelativePathW(const std::wstring& from, bool fromIsDirectory, const std::wstring& to, bool toIsDirectory,
                           const std::wstring& separators)
{
    return RelativeTo(from, fromIsDirectory, to, toIsDirectory, separators);
}

}  // namespace Path
