// Reading and writing XML documents: the byte scan, the tag parser, element placement and
// the writer of elements and documents.
#include "text/XML.h"

#include "core/Log.h"
#include "io/AtomicFile.h"
#include "io/FileStream.h"
#include "io/IOStream.h"
#include "text/StringConversion.h"
#include "text/XMLEntities.h"
#include "text/XMLSchema.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using QV::Strings::XMLElement;

namespace {

// Function-local statics: documents are loaded during static initialisation, before any
// namespace-scope object of this file would be built.
std::string& HeaderText()
{
    static std::string* text = new std::string("<?xml version='1.0' encoding='ISO-8859-1'?>");
    return *text;
}

std::string& LineEndText()
{
    static std::string* text = new std::string("\r\n");
    return *text;
}

const char kCDATAStart[] = "![CDATA[";
const size_t kCDATAStartLength = sizeof kCDATAStart - 1;

}  // namespace

std::string SubStr(const std::string& text, unsigned int offset)
{
    if (offset >= text.size()) {
        Log("SubStr Offset zu gross!");
        return std::string();
    }
    return text.substr(offset);
}

XML::XML(bool validate) : validating(validate)
{
    if (validating) {
        static const char* const kBuiltInTypes[] = {
            "xml",
            "xs:schema",
            "xs:include",
            "xs:element",
            "xs:attribute",
            "xs:attributeGroup",
            "xs:anyAttribute",
            "xs:annotation",
            "xs:documentation",
            "xs:restriction",
            "xs:extension",
            "xs:pattern",
            "xs:complexContent",
            "xs:simpleContent",
            "xs:complexType",
            "xs:simpleType",
            "xs:any",
            "xs:sequence",
            "xs:length",
            "xs:enumeration",
            "xs:totalDigits",
            "xs:fractionDigits",
            "xs:minInclusive",
            "xs:maxInclusive",
            "xs:minLength",
            "xs:maxLength",
        };
        for (const char* name : kBuiltInTypes)
            XMLRegisterTypeDefinition(name, nullptr);
    }
}

XML::~XML()
{
    Clear();
}

XML::XML(const XML& other)
{
    *this = other;
}

XML& XML::operator=(const XML& other)
{
    if (this == &other)
        return *this;
    Clear();
    path = other.path;
    validating = other.validating;
    root.ClearAll();
    for (unsigned i = 0; i < other.root.GetAttributeCount(); ++i)
        root.SetAttribute(other.root.GetAttributeName(i), other.root.GetAttributeValue(i));
    for (XMLIterator it = other.Begin(); it != End(); it = it.NextSibling())
        root.AddChild((*it)->Clone(true));
    return *this;
}

void XML::DropScratchState()
{
    // A top element without parent was never attached: it belongs to the running parse.
    if (topElement && !topElement->GetParent())
        delete topElement;
    topElement = nullptr;
    openElement = nullptr;
    ClearText();
}

void XML::Clear()
{
    DropScratchState();
    // The root keeps its attributes.
    root.DeleteChildren();
    arena.Release();
    declaration.ClearAll();
    declaration = XMLElement();
}

std::string XML::GetComment(unsigned index) const
{
    return index < comments.size() ? comments[index] : std::string();
}

void XML::RemoveComment(unsigned index)
{
    if (index < comments.size())
        comments.erase(comments.begin() + index);
}

std::string XML::GetHeaderLine()
{
    return HeaderText() + LineEndText();
}

void XML::SetHeader(const std::string& text)
{
    HeaderText() = text;
}

void XML::SetLineEnd(const std::string& text)
{
    LineEndText() = text;
}

void XML::AddTopElement(XMLElement* element)
{
    root.AddChild(element);
}

void XML::AddElement(XMLElement* parent, XMLElement* element)
{
    if (!element)
        return;
    AddKnownType(element);
    if (parent) {
        parent->AddChild(element);
    } else if (topElement) {
        topElement->AddChild(element);
    } else {
        topElement = element;
        if (loadDepth <= 0)
            root.AddChild(element);
    }
}

XMLElement* XML::FindElement(const std::string& name) const
{
    for (XMLIterator it = Begin(); it != End(); it = it.NextSibling())
        if (XMLElement* found = (*it)->FindElement(name))
            return found;
    return nullptr;
}

void XML::Dump() const
{
    Log("%s", "XML-Tree-Dump:\n============\n");
    root.Dump("");
}

// ---------------------------------------------------------------------------------------
// Loading

namespace {

// Zero bytes behind every text the reader scans: the tag scan reads up to sixty-four bytes
// at once and may look past the end of its text, never past these.
constexpr size_t kScanPadding = 64;

}  // namespace

const char* XML::Keep(const char* bytes, size_t length)
{
    if (length > SIZE_MAX / 2)
        return nullptr;
    char* copy = static_cast<char*>(arena.Allocate(length + kScanPadding, 16));
    if (length)
        std::memcpy(copy, bytes, length);
    std::memset(copy + length, 0, kScanPadding);
    return copy;
}

bool XML::Load(const char* fileName)
{
    if (!fileName) {
        Clear();
        return false;
    }
    QV::IO::FileStream stream(fileName, STREAM_READ);
    return LoadFromStream(&stream);
}

bool XML::LoadFromStream(IIOStream* stream)
{
    Clear();
    if (!stream || !stream->IsGood())
        return false;
    uint64_t size = stream->GetSize();
    if (size > 0xFFFFFFFFu)
        size = 0xFFFFFFFFu;
    // Read straight into the document's memory, where the tree's texts will point.
    char* buffer = static_cast<char*>(arena.Allocate(static_cast<size_t>(size) + kScanPadding, 16));
    uint32_t got = size ? stream->ReadBlock(buffer, static_cast<uint32_t>(size)) : 0;
    stream->Close();
    // Only what the stream delivered is parsed.
    size_t n = std::min<size_t>(got, static_cast<size_t>(size));
    std::memset(buffer + n, 0, kScanPadding);

    if (n >= 2 && static_cast<unsigned char>(buffer[0]) == 0xFF && static_cast<unsigned char>(buffer[1]) == 0xFE) {
        size_t units = (n - 2) / 2;
        std::wstring wide(units, L'\0');
        for (size_t i = 0; i < units; ++i) {
            unsigned low = static_cast<unsigned char>(buffer[2 + 2 * i]);
            unsigned high = static_cast<unsigned char>(buffer[3 + 2 * i]);
            wide[i] = static_cast<wchar_t>(low | (high << 8));
        }
        std::string narrow = WStringToString(wide);
        return RunParse(Keep(narrow.data(), narrow.size()), narrow.size());
    }
    return RunParse(buffer, n);
}

bool XML::LoadFromMemory(const void* bytes, size_t length)
{
    Clear();
    if (!bytes)
        return false;
    return RunParse(Keep(static_cast<const char*>(bytes), length), length);
}

bool XML::RunParse(const char* bytes, size_t length)
{
    DropScratchState();
    ++loadDepth;
    bool parsed = Scan(bytes, length);
    --loadDepth;
    if (parsed && topElement && !topElement->GetParent())
        root.AddChild(topElement);
    DropScratchState();
    return parsed;
}

bool XML::Parse(const char* bytes, size_t length)
{
    ClearText();
    if (!bytes || length == 0)
        return false;
    return Scan(Keep(bytes, length), length);
}

namespace {

// What a byte means to the tag scan.
enum TagByte : uint8_t { kPlainByte, kBlank, kQuote, kEquals, kAmpersand, kAngle };

// Built at compile time: documents are read during static initialisation too.
struct TagByteTable {
    uint8_t kind[256];
};

constexpr TagByteTable MakeTagByteTable()
{
    TagByteTable table{};
    // The writer puts single blanks; documents from elsewhere also break tags over lines and
    // indent attributes with tabs.
    table.kind[static_cast<unsigned char>(' ')] = kBlank;
    table.kind[static_cast<unsigned char>('\t')] = kBlank;
    table.kind[static_cast<unsigned char>('\r')] = kBlank;
    table.kind[static_cast<unsigned char>('\n')] = kBlank;
    table.kind[static_cast<unsigned char>('"')] = kQuote;
    table.kind[static_cast<unsigned char>('\'')] = kQuote;
    table.kind[static_cast<unsigned char>('=')] = kEquals;
    table.kind[static_cast<unsigned char>('&')] = kAmpersand;
    table.kind[static_cast<unsigned char>('<')] = kAngle;
    table.kind[static_cast<unsigned char>('>')] = kAngle;
    return table;
}

constexpr TagByteTable kTagBytes = MakeTagByteTable();

bool IsTagSeparator(char c)
{
    return kTagBytes.kind[static_cast<unsigned char>(c)] == kBlank;
}

// Bit i set: byte i of the sixteen at p may mean something to the tag scan. A few bytes
// that mean nothing come along (the ranges "\t".."\r", " ".."'" and "<"..">"); the scan
// looks each one up.
inline unsigned TagByteCandidates(const char* p)
{
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto within = [v](char first, char width) {
        __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(first));
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(width)), offset);
    };
    __m128i any = _mm_or_si128(_mm_or_si128(within('\t', '\r' - '\t'), within(' ', '\'' - ' ')),
                               within('<', '>' - '<'));
    return static_cast<unsigned>(_mm_movemask_epi8(any));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= (kTagBytes.kind[static_cast<unsigned char>(p[i])] != kPlainByte ? 1u : 0u) << i;
    return mask;
#endif
}

// The first byte at or after from that means something to the tag scan, or limit; *expected
// tells whether it is expect, which the usual shape has there (known without reading it back).
inline size_t NextTagByte(const char* tag, size_t from, size_t limit, char expect, bool* expected)
{
    for (size_t base = from; base < limit; base += 16) {
        unsigned candidates = TagByteCandidates(tag + base);
#if defined(__SSE2__)
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tag + base));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(expect))));
#else
        unsigned hits = 0;
        for (unsigned i = 0; i < 16; ++i)
            hits |= (tag[base + i] == expect ? 1u : 0u) << i;
#endif
        for (; candidates; candidates &= candidates - 1) {
            unsigned at = static_cast<unsigned>(__builtin_ctz(candidates));
            size_t j = base + at;
            if (j >= limit)
                break;
            *expected = (hits >> at) & 1;
            if (*expected || kTagBytes.kind[static_cast<unsigned char>(tag[j])] != kPlainByte)
                return j;
        }
    }
    *expected = false;
    return limit;
}

// The bytes that mean something to the tag scan among sixty-four, one mask for each kind:
// bit i stands for byte i.
struct TagWindow {
    uint64_t blank = 0, doubleQuote = 0, singleQuote = 0, equals = 0, ampersand = 0, angle = 0;
};

// Adds blocks of sixteen bytes at p, from block first on, to the window.
inline void ClassifyTagBytes(const char* p, unsigned first, unsigned blocks, TagWindow& window)
{
    for (unsigned block = first; block < first + blocks; ++block) {
        unsigned shift = 16 * block;
#if defined(__SSE2__)
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shift));
        auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        auto bits = [shift](__m128i m) {
            return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << shift;
        };
        window.blank |= bits(_mm_or_si128(_mm_or_si128(is(' '), is('\t')), _mm_or_si128(is('\r'), is('\n'))));
        window.doubleQuote |= bits(is('"'));
        window.singleQuote |= bits(is('\''));
        window.equals |= bits(is('='));
        window.ampersand |= bits(is('&'));
        window.angle |= bits(_mm_or_si128(is('<'), is('>')));
#else
        for (unsigned i = 0; i < 16; ++i) {
            char c = p[shift + i];
            uint64_t bit = 1ull << (shift + i);
            switch (kTagBytes.kind[static_cast<unsigned char>(c)]) {
            case kBlank: window.blank |= bit; break;
            case kQuote: (c == '"' ? window.doubleQuote : window.singleQuote) |= bit; break;
            case kEquals: window.equals |= bit; break;
            case kAmpersand: window.ampersand |= bit; break;
            case kAngle: window.angle |= bit; break;
            default: break;
            }
        }
#endif
    }
}

// The bits from bit n on (n below 64).
inline uint64_t BitsFrom(unsigned n)
{
    return ~0ull << n;
}

inline unsigned LowestBit(uint64_t mask)
{
    return static_cast<unsigned>(__builtin_ctzll(mask));
}

// The first "]]" at or after from; null when there is none.
const char* FindCDATAEnd(const char* from, const char* end)
{
    while (from + 1 < end) {
        const char* bracket = static_cast<const char*>(std::memchr(from, ']', static_cast<size_t>(end - from - 1)));
        if (!bracket)
            return nullptr;
        if (bracket[1] == ']')
            return bracket;
        from = bracket + 1;
    }
    return nullptr;
}

// The first '<' or '>' in [from, end), or end.
const char* FindTagEnd(const char* from, const char* end)
{
    while (from < end && *from != '<' && *from != '>')
        ++from;
    return from;
}

// Where a "<!" declaration or comment starting at bang ends (its '>'); null when the data
// ends first. A comment runs to "-->", whatever it holds; a declaration to the first '>'
// outside square brackets.
const char* FindDeclarationEnd(const char* bang, const char* end)
{
    if (end - bang >= 3 && bang[1] == '-' && bang[2] == '-') {
        const char* from = bang + 3;
        const void* found = end - from >= 3 ? memmem(from, static_cast<size_t>(end - from), "-->", 3) : nullptr;
        return found ? static_cast<const char*>(found) + 2 : nullptr;
    }
    int depth = 0;
    for (const char* p = bang; p < end; ++p) {
        if (*p == '[')
            ++depth;
        else if (*p == ']')
            --depth;
        else if (*p == '>' && depth == 0)
            return p;
    }
    return nullptr;
}

inline bool HoldsNonSpace(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!IsTagSeparator(text[i]))
            return true;
    return false;
}

inline bool SameText(std::string_view text, const char* bytes, size_t length)
{
    if (text.size() != length)
        return false;
    // Names are short: a plain loop beats a call.
    for (size_t i = 0; i < length; ++i)
        if (text[i] != bytes[i])
            return false;
    return true;
}

// The bytes between a pair of the given quotes, or all of them.
inline void StripQuotes(const char*& text, size_t& length, char quote)
{
    if (length >= 2 && text[0] == quote && text[length - 1] == quote) {
        ++text;
        length -= 2;
    }
}

// The schema test every placed element passes: almost always decided by the length.
inline bool IsInclude(std::string_view name)
{
    return name.size() == 10 && name[0] == 'x' && std::memcmp(name.data(), "xs:include", 10) == 0;
}

}  // namespace

inline void XML::SetText(const char* from, const char* to, bool references)
{
    if (textSpill.empty()) {
        textData = from;
        textLength = static_cast<size_t>(to - from);
        textReferences = references;
        return;
    }
    textReferences = true;
    textSpill.append(from, static_cast<size_t>(to - from));
    textData = textSpill.data();
    textLength = textSpill.size();
}

inline void XML::SpillText(const char* from, const char* to)
{
    textSpill.append(from, static_cast<size_t>(to - from));
}

inline void XML::ClearText()
{
    textSpill.clear();
    textData = nullptr;
    textLength = 0;
}

inline void XML::TrimText()
{
    if (!textLength)
        return;
    size_t start = 0;
    while (start < textLength && textData[start] == ' ')
        ++start;
    textData += start;
    textLength -= start;
    while (textLength && textData[textLength - 1] == ' ')
        --textLength;
    while (textLength && textData[textLength - 1] == '\n')
        --textLength;
    while (textLength && textData[textLength - 1] == '\r')
        --textLength;
}

namespace {

// The first '<' in [from, end), or end; references tells whether an '&' comes before it.
inline const char* FindTextEnd(const char* from, const char* end, bool& references)
{
    references = false;
#if defined(__SSE2__)
    // Texts between tags are mostly short: sixteen bytes at a time, both bytes at once.
    while (from < end) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        unsigned open = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
        unsigned amp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&'))));
        if (open) {
            unsigned at = static_cast<unsigned>(__builtin_ctz(open));
            references = references || (amp & ((1u << at) - 1)) != 0;
            return std::min(end, from + at);
        }
        references = references || amp != 0;
        from += 16;
    }
    return end;
#else
    const char* open = static_cast<const char*>(std::memchr(from, '<', static_cast<size_t>(end - from)));
    if (!open)
        open = end;
    references = std::memchr(from, '&', static_cast<size_t>(open - from)) != nullptr;
    return open;
#endif
}

}  // namespace

bool XML::Scan(const char* bytes, size_t length)
{
    ClearText();
    if (!bytes || length == 0)
        return false;
    const char* end = bytes + length;
    const char* textStart = bytes;
    const char* p = bytes;
    bool references = false;
    while (p < end) {
        const char* open = FindTextEnd(p, end, references);
        if (open == end)
            break;
        const char* tag = open + 1;
        size_t left = static_cast<size_t>(end - tag);
        size_t tagLength;
        bool scanned = false;
        if (left && *tag == '!') {
            if (!(left >= kCDATAStartLength && std::memcmp(tag, kCDATAStart, kCDATAStartLength) == 0)) {
                // A comment or declaration: skipped; the text around it stays one text.
                const char* close = FindDeclarationEnd(tag, end);
                SpillText(textStart, open);
                if (!close) {
                    comments.emplace_back(tag, left);
                    textStart = end;
                    p = end;
                    break;
                }
                textStart = p = close + 1;
                continue;
            }
            // Inside a CDATA section '<' and '>' are bytes of the tag.
            const char* cdataEnd = FindCDATAEnd(tag + kCDATAStartLength, end);
            if (!cdataEnd) {
                Log("Parse Error: Tag not closed %s", std::string(tag, left).c_str());
                return false;
            }
            tagLength = static_cast<size_t>(FindTagEnd(cdataEnd + 1, end) - tag);
        } else {
            // One pass finds the tag's end and splits it on the way.
            if (!ScanCommonTag(tag, left, &tagLength))
                tagLength = ScanTag(tag, left, true);
            scanned = true;
        }
        if (tagLength == left || tag[tagLength] == '<') {
            // Data cut inside a tag fails as well: the tag's element would be lost unnoticed.
            Log("Parse Error: Tag not closed %s", std::string(tag, tagLength).c_str());
            return false;
        }
        SetText(textStart, open, references);
        if (!ParseTagText(tag, tagLength, scanned)) {
            Log("Error parsing tag (%s)", std::string(tag, tagLength).c_str());
            return false;
        }
        ClearText();
        textStart = p = tag + tagLength + 1;
    }
    SetText(textStart, end, true);
    while (textLength && textData[textLength - 1] == '\n')
        --textLength;
    while (textLength && textData[textLength - 1] == '\r')
        --textLength;
    return !openElement && textLength == 0;
}

// Field by field: a record built aside and copied in would stall the loads that read it.
inline void XML::AddTagPart(std::vector<TagPart>& parts, size_t start, size_t end, size_t equals, bool references)
{
    TagPart& part = parts.emplace_back();
    part.start = start;
    part.end = end;
    part.equals = equals;
    part.references = references;
}

bool XML::ScanCommonTag(const char* tag, size_t limit, size_t* stop)
{
    // The shape nearly every tag has: a name, then name="value" parts apart by blanks, all
    // within sixty-four bytes. Its bytes are classified at once into masks, and the parts
    // are walked from mask to mask: no step waits for the one before to read a byte. Anything
    // else is left to the full scan, which would find the same here.
    std::vector<TagPart>& parts = tagScan.parts;
    parts.clear();
    tagScan.last = TagPart{0, 0, kNoEquals, false};
    tagScan.quoted = false;
    if (tag[0] == '/') {
        // A closing tag is a name alone, mostly short: the first byte that means something
        // is its '>'.
        bool closing;
        size_t at = NextTagByte(tag, 0, limit, '>', &closing);
        if (!closing)
            return false;
        tagScan.haveName = false;
        tagScan.plain = true;
        *stop = at;
        return true;
    }
    // Sixteen bytes, thirty-two or sixty-four: as many as the tag needs.
    TagWindow window;
    uint64_t valid = limit < 64 ? (1ull << limit) - 1 : ~0ull;
    ClassifyTagBytes(tag, 0, 1, window);
    if (!(window.angle & valid)) {
        ClassifyTagBytes(tag, 1, 1, window);
        if (!(window.angle & valid)) {
            ClassifyTagBytes(tag, 2, 2, window);
            if (!(window.angle & valid))
                return false;
        }
    }
    unsigned end = LowestBit(window.angle & valid);
    uint64_t inside = (1ull << end) - 1;
    uint64_t blank = window.blank & inside;
    uint64_t meaningful = ((blank | window.doubleQuote | window.singleQuote | window.equals | window.ampersand) &
                           inside) |
                          (1ull << end);
    *stop = end;

    unsigned at = LowestBit(meaningful);
    if (at == end) {
        tagScan.haveName = false;
        tagScan.plain = true;
        return true;
    }
    if (!((blank >> at) & 1))
        return false;
    tagScan.nameEnd = at;
    tagScan.haveName = true;
    tagScan.plain = false;
    unsigned start = at + 1;
    for (;;) {
        // Runs of blanks make no parts; the byte at end is no blank.
        start = LowestBit(~blank & BitsFrom(start));
        at = LowestBit(meaningful & BitsFrom(start));
        if (at == end) {
            tagScan.last = TagPart{start, 0, kNoEquals, false};
            return true;
        }
        unsigned quote = at + 1;
        if (!((window.equals >> at) & 1) || quote >= end)
            return false;
        uint64_t quotes;
        if ((window.doubleQuote >> quote) & 1)
            quotes = window.doubleQuote;
        else if ((window.singleQuote >> quote) & 1)
            quotes = window.singleQuote;
        else
            return false;
        uint64_t closing = quotes & inside & BitsFrom(quote + 1);
        if (!closing)
            return false;
        unsigned close = LowestBit(closing);
        bool references = (window.ampersand & BitsFrom(quote + 1) & ((1ull << close) - 1)) != 0;
        unsigned after = close + 1;
        if (after == end || (after + 1 == end && tag[after] == '/')) {
            tagScan.last = TagPart{start, 0, at, references};
            return true;
        }
        if (!((blank >> after) & 1))
            return false;
        AddTagPart(parts, start, after, at, references);
        start = after + 1;
    }
}

size_t XML::ScanTag(const char* tag, size_t limit, bool anglesEnd)
{
    // The open part lives in locals, not in a record: the loop stores and reads it often.
    std::vector<TagPart>& parts = tagScan.parts;
    parts.clear();
    size_t start = 0, equals = kNoEquals, nameEnd = 0;
    bool references = false, haveName = false, plain = true;
    char quote = 0;
    size_t stop = limit;
    for (size_t base = 0; base < limit; base += 16) {
        unsigned candidates = TagByteCandidates(tag + base);
        if (limit - base < 16)
            candidates &= (1u << (limit - base)) - 1;
        while (candidates) {
            size_t j = base + static_cast<size_t>(__builtin_ctz(candidates));
            candidates &= candidates - 1;
            char c = tag[j];
            uint8_t kind = kTagBytes.kind[static_cast<unsigned char>(c)];
            if (kind == kAngle && anglesEnd) {
                stop = j;
                goto done;
            }
            if (quote) {
                // A quoted stretch: only the same quote closes it. Once the part has its
                // '=', nothing inside matters.
                if (c == quote)
                    quote = 0;
                else if (kind == kEquals && equals == kNoEquals)
                    equals = j;
                else if (kind == kAmpersand)
                    references = true;
                continue;
            }
            switch (kind) {
            case kQuote:
                quote = c;
                plain = false;
                break;
            case kEquals:
                if (equals == kNoEquals)
                    equals = j;
                plain = false;
                break;
            case kAmpersand: references = true; break;
            case kBlank:
                // The parts ended by a blank, with the first '=' of each.
                if (!haveName) {
                    nameEnd = j;
                    haveName = true;
                } else if (j > start) {
                    AddTagPart(parts, start, j, equals, references);
                }
                start = j + 1;
                equals = kNoEquals;
                references = false;
                plain = false;
                break;
            default: break;
            }
        }
    }
done:
    tagScan.last = TagPart{start, 0, equals, references};
    tagScan.nameEnd = nameEnd;
    tagScan.haveName = haveName;
    tagScan.quoted = quote != 0;
    tagScan.plain = plain;
    return stop;
}

void XML::AddAttributePart(XMLElement* element, const char* tag, size_t start, size_t end, size_t equals,
                           bool references)
{
    const char* name = tag + start;
    size_t nameLength = equals - start;
    const char* value = tag + equals + 1;
    size_t valueLength = end - equals - 1;
    StripQuotes(name, nameLength, '"');
    StripQuotes(name, nameLength, '\'');
    StripQuotes(value, valueLength, '"');
    StripQuotes(value, valueLength, '\'');
    if (references) {
        char* decoded = static_cast<char*>(arena.Allocate(valueLength, 1));
        valueLength = XMLDecodeInto(decoded, value, valueLength);
        value = decoded;
    }
    // A repeated name keeps its first position and takes the last value.
    for (auto& attribute : element->attributes)
        if (SameText(attribute.first, name, nameLength)) {
            attribute.second.View(&arena, value, valueLength);
            return;
        }
    element->AppendAttribute(XMLElement::Text(name, nameLength), XMLElement::Text(value, valueLength));
}

bool XML::CheckAttributePart(const char* tag, size_t length, size_t end, size_t equals)
{
    if (equals != kNoEquals)
        return true;
    // The first '=' after the part's start lies beyond it, or there is none.
    bool later = std::memchr(tag + end, '=', length - end) != nullptr;
    Log(later ? "no param set ('=' zuweit weg)" : "no param set (kein '=') ");
    return false;
}

XMLElement* XML::BuildElement(const char* tag, size_t length)
{
    const TagScan& s = tagScan;
    // The open part's fields one by one: a copy of the whole record would wait for the
    // scan's stores to it.
    size_t lastStart = s.last.start, lastEquals = s.last.equals;
    bool lastReferences = s.last.references;
    bool lastPart = s.haveName && length > lastStart;
    // Every part is checked before anything is built, in the order the messages come: the
    // parts ended by a blank, an open quote at the end, the last part.
    for (const TagPart& done : s.parts)
        if (!CheckAttributePart(tag, length, done.end, done.equals))
            return nullptr;
    if (s.quoted) {
        Log("Parse error - no closing '\"'");
        return nullptr;
    }
    if (lastPart && !CheckAttributePart(tag, length, length, lastEquals))
        return nullptr;
    XMLElement* element = XMLElement::NewIn(&arena, s.parts.size() + (lastPart ? 1 : 0));
    element->name.View(&arena, tag, s.haveName ? s.nameEnd : length);
    for (const TagPart& done : s.parts)
        AddAttributePart(element, tag, done.start, done.end, done.equals, done.references);
    if (lastPart)
        AddAttributePart(element, tag, lastStart, length, lastEquals, lastReferences);
    return element;
}

bool XML::ParseTag(const std::string& tag)
{
    return ParseTagText(Keep(tag.data(), tag.size()), tag.size(), false);
}

bool XML::ParseTagText(const char* tag, size_t length, bool scanned)
{
    if (length == 0) {
        Log("XML::ParseTag empty tag");
        return false;
    }
    // Only a tag that begins as a comment is one; "!--" inside an attribute value is data.
    if (length >= 3 && tag[0] == '!' && tag[1] == '-' && tag[2] == '-')
        return true;

    // A scan of the whole tag serves a start tag, a self-closing tag (its last byte, the '/',
    // means nothing to the scan) and a closing tag with a plain name.
    TagKind kind = TagKind::Start;
    if (tag[0] == '?') {
        ++tag;
        --length;
        if (length)
            --length;
        if (length < 3 || std::memcmp(tag, "xml", 3) != 0) {
            Log("XML::ParseTag no xml signature");
            return false;
        }
        kind = TagKind::Declaration;
        scanned = false;
    } else if (tag[0] == '/') {
        if (length == 1) {
            SubStr(std::string(tag, length), 1);
            return false;
        }
        if (scanned && tagScan.plain && !validating)
            return CloseElement(tag + 1, length - 1);
        ++tag;
        --length;
        kind = TagKind::Closing;
        scanned = false;
    } else if (tag[length - 1] == '/') {
        --length;
        kind = TagKind::SelfClosing;
    } else if (tag[0] == '!' && length >= kCDATAStartLength && std::memcmp(tag, kCDATAStart, kCDATAStartLength) == 0) {
        if (length < kCDATAStartLength + 2 || tag[length - 1] != ']' || tag[length - 2] != ']') {
            Log("XML::ParseTag CDATA not closed correctly");
            return false;
        }
        if (!openElement) {
            Log("XML::ParseTag CDATA without enclosing element");
            return false;
        }
        openElement->Show(openElement->content, tag + kCDATAStartLength, length - kCDATAStartLength - 2);
        openElement->cdata = true;
        return true;
    }

    if (!scanned)
        ScanTag(tag, length, false);
    if (kind == TagKind::Closing && tagScan.plain && !validating)
        return CloseElement(tag, length);
    std::unique_ptr<XMLElement> element(BuildElement(tag, length));
    if (!element)
        return false;
    if (validating && !IsKnownType(element.get())) {
        Log("Unknown element type %s", element->GetName().c_str());
        return false;
    }
    if (kind == TagKind::Closing)
        return CloseElement(element->name.data(), element->name.size());
    return PlaceElement(element.release(), kind);
}

bool XML::CloseElement(const char* name, size_t length)
{
    // The text is trimmed where it is taken; other tags drop it.
    TrimText();
    if (!openElement || !SameText(openElement->name, name, length)) {
        // A closing tag with no element open is refused as a mismatch.
        std::string openName = openElement ? openElement->GetName() : std::string();
        Log("mismatching closed tag! (%s != %s)", openName.c_str(), std::string(name, length).c_str());
        return false;
    }
    // The text is trimmed: it holds a byte other than a blank exactly when it is not empty.
    if (!openElement->cdata && textLength && !(openElement->firstChild && !HoldsNonSpace(textData, textLength)))
        AppendDecodedText(openElement);
    openElement = openElement->parent;
    return true;
}

bool XML::PlaceElement(XMLElement* element, TagKind kind)
{
    switch (kind) {
    case TagKind::Declaration:
        declaration = *element;
        delete element;
        return true;
    case TagKind::Closing:
        // Closing tags are handled by CloseElement.
        delete element;
        return false;
    case TagKind::SelfClosing:
    case TagKind::Start:
        if (!openElement) {
            if (topElement && !topElement->GetParent())
                delete topElement;
            topElement = element;
            if (validating)
                AddKnownType(element);
            if (kind == TagKind::Start)
                openElement = element;
        } else {
            // Text before a child belongs to the open element, also before a self-closing
            // child: the writer puts an element's content in front of its first child.
            // Text of white space only is the layout of documents indented with tabs.
            if (HoldsNonSpace(textData, textLength)) {
                TrimText();
                AppendDecodedText(openElement);
            } else
                openElement->cdata = false;
            ClearText();
            if (validating)
                AddKnownType(element);
            // The open element and the new one both live in this document's arena.
            openElement->LinkChild(element);
            if (kind == TagKind::Start)
                openElement = element;
        }
        break;
    }

    if (IsInclude(element->name)) {
        std::string location = element->GetAttribute("schemaLocation");
        if (!location.empty() && !IncludeSchema(IncludePath(location))) {
            Log("xs::include (%s) failed", location.c_str());
            return false;
        }
    }
    return true;
}

void XML::AppendDecodedText(XMLElement* element)
{
    // Appended in place: an element may collect text between many children. Text in the
    // document's memory without references is only pointed at.
    bool references = textReferences && std::memchr(textData, '&', textLength) != nullptr;
    XMLElement::Text& content = element->content;
    if (content.empty() && !references && textSpill.empty()) {
        element->Show(content, textData, textLength);
    } else {
        char* to = content.Extend(element->Resource(), textLength);
        if (references) {
            content.Grow(XMLDecodeInto(to, textData, textLength));
        } else {
            std::memcpy(to, textData, textLength);
            content.Grow(textLength);
        }
    }
    element->cdata = false;
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// Indentation stops growing at this depth, so that a deeply nested document's text stays
// linear in its size. The reader ignores layout blanks, so the text reads back the same.
constexpr size_t kMaxIndentLevels = 64;

bool WriteToStream(void* target, const std::string& chunk)
{
    IIOStream* stream = static_cast<IIOStream*>(target);
    return stream->WriteBlock(chunk.data(), static_cast<uint32_t>(chunk.size())) == chunk.size();
}

// A comment's text as written between "<!-- " and " -->": a blank goes between any two
// dashes, so that no "--" remains to end the comment early (XML forbids it inside one).
std::string CommentText(const std::string& text)
{
    if (text.find("--") == std::string::npos)
        return text;
    std::string out;
    out.reserve(2 * text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (i && text[i] == '-' && text[i - 1] == '-')
            out += ' ';
        out += text[i];
    }
    return out;
}

}  // namespace

// Writes element texts into a buffer that is handed to a sink whenever it fills; without a
// sink the buffer collects the whole text.
class XML::TextWriter {
public:
    using Sink = bool (*)(void* target, const std::string& chunk);

    TextWriter(int indentUnit, Sink sink = nullptr, void* target = nullptr)
        : unit(indentUnit > 0 ? static_cast<size_t>(indentUnit) : 0), sink(sink), target(target)
    {
    }

    void Append(const std::string& text) { out += text; }

    void Element(const XMLElement* element, unsigned depth)
    {
        struct Frame {
            const XMLElement* element;
            unsigned depth;
            const XMLElement* nextChild;
        };
        if (!Opening(element, depth))
            return;
        std::vector<Frame> stack{{element, depth, element->firstChild}};
        while (!stack.empty() && good) {
            Frame& top = stack.back();
            if (const XMLElement* child = top.nextChild) {
                top.nextChild = child->nextSibling;
                unsigned childDepth = top.depth + 1;
                if (Opening(child, childDepth))
                    stack.push_back({child, childDepth, child->FirstChild()});
                continue;
            }
            Closing(top.element, top.depth);
            stack.pop_back();
        }
    }

    // Hands what is left to the sink; false when any write failed.
    bool Finish()
    {
        if (sink && good && !out.empty())
            good = sink(target, out);
        out.clear();
        return good;
    }

    std::string& Text() { return out; }

private:
    static constexpr size_t kChunk = 64 * 1024;

    void Indent(unsigned depth)
    {
        if (depth > 1)
            out.append(std::min<size_t>(depth - 1, kMaxIndentLevels) * unit, ' ');
    }

    void Emit()
    {
        if (sink && out.size() >= kChunk) {
            if (good)
                good = sink(target, out);
            out.clear();
        }
    }

    // Writes the start of element; true when children and an end tag follow.
    bool Opening(const XMLElement* element, unsigned depth)
    {
        const std::string& lineEnd = LineEndText();
        Indent(depth);
        out += '<';
        const auto& name = element->name;
        out += name;
        if (!element->attributes.empty()) {
            if (!name.empty())
                out += ' ';
            bool first = true;
            for (const auto& attribute : element->attributes) {
                if (!first)
                    out += ' ';
                first = false;
                out += attribute.first;
                out += "=\"";
                XMLAppendEncoded(out, attribute.second.data(), attribute.second.size());
                out += '"';
            }
        }
        const auto& content = element->content;
        if (!element->firstChild && content.empty()) {
            out += " />";
            out += lineEnd;
            Emit();
            return false;
        }
        out += '>';
        if (content.empty()) {
            out += lineEnd;
        } else {
            XMLAppendEncoded(out, content.data(), content.size());
            if (element->firstChild)
                out += lineEnd;
        }
        Emit();
        return true;
    }

    void Closing(const XMLElement* element, unsigned depth)
    {
        if (element->firstChild)
            Indent(depth);
        out += "</";
        out += element->name;
        out += '>';
        out += LineEndText();
        Emit();
    }

    std::string out;
    size_t unit;
    Sink sink;
    void* target;
    bool good = true;
};

std::string XMLElement::ToString(int indentUnit) const
{
    XML::TextWriter writer(indentUnit);
    writer.Element(this, GetDepth());
    return std::move(writer.Text());
}

std::string XMLElement::ToDocument(int indentUnit) const
{
    return XML::GetHeaderLine() + ToString(indentUnit);
}

bool XML::WriteText(int indentUnit, bool (*sink)(void*, const std::string&), void* target, std::string* text) const
{
    TextWriter writer(indentUnit, sink, target);
    writer.Append(HeaderText() + LineEndText());
    for (const std::string& comment : comments)
        writer.Append("<!-- " + CommentText(comment) + " -->" + LineEndText());
    for (XMLIterator it = Begin(); it != End(); it = it.NextSibling())
        writer.Element(*it, 1);
    if (text)
        *text = std::move(writer.Text());
    return writer.Finish();
}

std::string XML::ToString(int indentUnit) const
{
    std::string out;
    if (root.FirstChild())
        WriteText(indentUnit, nullptr, nullptr, &out);
    return out;
}

bool XML::SaveToStream(IIOStream* stream)
{
    if (!root.FirstChild() || !stream || !stream->IsGood())
        return false;
    // Written in chunks as the text is made; a short write fails the save.
    return WriteText(2, WriteToStream, stream, nullptr);
}

bool XML::Save(const char* fileName)
{
    // Tested before the file is opened, so an existing file survives an empty document.
    if (!root.FirstChild() || !fileName)
        return false;
    // The text goes to a temporary file that replaces the old one only once all of it is on
    // disk: a failed or interrupted save leaves the old file as it was.
    QV::IO::AtomicFile file(fileName);
    return SaveToStream(&file) && file.Commit();
}
