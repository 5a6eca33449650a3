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

// Separators of the parts of a tag. The writer puts single blanks; documents from elsewhere
// also break tags over lines and indent attributes with tabs.
bool IsTagSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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
            "xml", "xs:schema", "xs:include", "xs:element", "xs:attribute", "xs:attributeGroup",
            "xs:anyAttribute", "xs:annotation", "xs:documentation", "xs:restriction", "xs:extension",
            "xs:pattern", "xs:complexContent", "xs:simpleContent", "xs:complexType", "xs:simpleType",
            "xs:any", "xs:sequence", "xs:length", "xs:enumeration", "xs:totalDigits",
            "xs:fractionDigits", "xs:minInclusive", "xs:maxInclusive", "xs:minLength", "xs:maxLength",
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
    std::vector<char> buffer(static_cast<size_t>(size));
    uint32_t got = size ? stream->ReadBlock(buffer.data(), static_cast<uint32_t>(size)) : 0;
    stream->Close();
    // Only what the stream delivered is parsed.
    buffer.resize(got);

    size_t n = buffer.size();
    if (n >= 2 && static_cast<unsigned char>(buffer[0]) == 0xFF && static_cast<unsigned char>(buffer[1]) == 0xFE) {
        size_t units = (n - 2) / 2;
        std::wstring wide(units, L'\0');
        for (size_t i = 0; i < units; ++i) {
            unsigned low = static_cast<unsigned char>(buffer[2 + 2 * i]);
            unsigned high = static_cast<unsigned char>(buffer[3 + 2 * i]);
            wide[i] = static_cast<wchar_t>(low | (high << 8));
        }
        std::string narrow = WStringToString(wide);
        return RunParse(narrow.data(), narrow.size());
    }
    return RunParse(buffer.data(), n);
}

bool XML::LoadFromMemory(const void* bytes, size_t length)
{
    Clear();
    if (!bytes)
        return false;
    return RunParse(static_cast<const char*>(bytes), length);
}

bool XML::RunParse(const char* bytes, size_t length)
{
    DropScratchState();
    ++loadDepth;
    bool parsed = Parse(bytes, length);
    --loadDepth;
    if (parsed && topElement && !topElement->GetParent())
        root.AddChild(topElement);
    DropScratchState();
    return parsed;
}

namespace {

// Bytes that mean something when a tag is split: quotes, '=' and the separators.
// Built at compile time: documents are read during static initialisation too.
struct TagByteTable {
    bool special[256];
};

constexpr TagByteTable MakeTagByteTable()
{
    TagByteTable table{};
    const char bytes[] = "\"'= \t\r\n";
    for (size_t i = 0; i + 1 < sizeof bytes; ++i)
        table.special[static_cast<unsigned char>(bytes[i])] = true;
    return table;
}

constexpr TagByteTable kTagBytes = MakeTagByteTable();

// The first '<' or '>' in [from, end), or end.
const char* FindTagEnd(const char* from, const char* end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time: most tags end within a few blocks.
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    while (end - from >= 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close)));
        if (mask)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
        from += 16;
    }
#endif
    while (from < end && *from != '<' && *from != '>')
        ++from;
    return from;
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

bool HoldsNonBlank(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] != ' ')
            return true;
    return false;
}

bool HoldsNonSpace(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!IsTagSeparator(text[i]))
            return true;
    return false;
}

bool SameText(std::string_view text, const char* bytes, size_t length)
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
void StripQuotes(const char*& text, size_t& length, char quote)
{
    if (length >= 2 && text[0] == quote && text[length - 1] == quote) {
        ++text;
        length -= 2;
    }
}

}  // namespace

bool XML::Parse(const char* bytes, size_t length)
{
    ClearText();
    if (!bytes || length == 0)
        return false;
    const char* end = bytes + length;
    const char* textStart = bytes;
    const char* p = bytes;
    while (p < end) {
        const char* open = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!open)
            break;
        const char* tag = open + 1;
        if (tag < end && *tag == '!' &&
            !(static_cast<size_t>(end - tag) >= kCDATAStartLength && std::memcmp(tag, kCDATAStart, kCDATAStartLength) == 0)) {
            // A comment or declaration: skipped; the text around it stays one text.
            const char* close = FindDeclarationEnd(tag, end);
            SpillText(textStart, open);
            if (!close) {
                comments.emplace_back(tag, static_cast<size_t>(end - tag));
                textStart = end;
                p = end;
                break;
            }
            textStart = p = close + 1;
            continue;
        }
        const char* scan = tag;
        if (tag < end && *tag == '!') {
            // Inside a CDATA section '<' and '>' are bytes of the tag.
            const char* cdataEnd = FindCDATAEnd(tag + kCDATAStartLength, end);
            if (!cdataEnd) {
                Log("Parse Error: Tag not closed %s", std::string(tag, static_cast<size_t>(end - tag)).c_str());
                return false;
            }
            scan = cdataEnd + 1;
        }
        const char* tagEnd = FindTagEnd(scan, end);
        if (tagEnd == end || *tagEnd == '<') {
            // Data cut inside a tag fails as well: the tag's element would be lost unnoticed.
            Log("Parse Error: Tag not closed %s", std::string(tag, static_cast<size_t>(tagEnd - tag)).c_str());
            return false;
        }
        SetText(textStart, open);
        if (!ParseTagText(tag, static_cast<size_t>(tagEnd - tag))) {
            Log("Error parsing tag (%s)", std::string(tag, static_cast<size_t>(tagEnd - tag)).c_str());
            return false;
        }
        ClearText();
        textStart = p = tagEnd + 1;
    }
    SetText(textStart, end);
    while (textLength && textData[textLength - 1] == '\n')
        --textLength;
    while (textLength && textData[textLength - 1] == '\r')
        --textLength;
    return !openElement && textLength == 0;
}

void XML::SetText(const char* from, const char* to)
{
    if (textSpill.empty()) {
        textData = from;
        textLength = static_cast<size_t>(to - from);
        return;
    }
    textSpill.append(from, static_cast<size_t>(to - from));
    textData = textSpill.data();
    textLength = textSpill.size();
}

void XML::SpillText(const char* from, const char* to)
{
    textSpill.append(from, static_cast<size_t>(to - from));
}

void XML::ClearText()
{
    textSpill.clear();
    textData = nullptr;
    textLength = 0;
}

void XML::TrimText()
{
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

void XML::AppendDecodedText(XMLElement* element)
{
    // Appended in place: an element may collect text between many children.
    XMLAppendDecoded(element->content, textData, textLength);
    element->cdata = false;
}

bool XML::AddAttributePart(XMLElement* element, const char* tag, size_t length, const TagPart& part)
{
    if (part.equals == kNoEquals) {
        // The first '=' after the part's start lies beyond it, or there is none.
        bool later = std::memchr(tag + part.end, '=', length - part.end) != nullptr;
        Log(later ? "no param set ('=' zuweit weg)" : "no param set (kein '=') ");
        return false;
    }
    const char* name = tag + part.start;
    size_t nameLength = part.equals - part.start;
    const char* value = tag + part.equals + 1;
    size_t valueLength = part.end - part.equals - 1;
    StripQuotes(name, nameLength, '"');
    StripQuotes(name, nameLength, '\'');
    StripQuotes(value, valueLength, '"');
    StripQuotes(value, valueLength, '\'');
    // A repeated name keeps its first position and takes the last value.
    std::pmr::string* slot = nullptr;
    for (auto& attribute : element->attributes)
        if (SameText(attribute.first, name, nameLength)) {
            slot = &attribute.second;
            break;
        }
    if (slot) {
        slot->clear();
    } else {
        element->attributes.emplace_back(std::string_view(name, nameLength), std::string_view());
        slot = &element->attributes.back().second;
    }
    XMLAppendDecoded(*slot, value, valueLength);
    return true;
}

XMLElement* XML::SplitElementTag(const char* tag, size_t length)
{
    std::unique_ptr<XMLElement> element(XMLElement::NewIn(&arena));
    // The parts ended by a blank, with the first '=' of each; the list is kept between tags.
    tagParts.clear();
    bool haveName = false;
    bool quoted = false;
    TagPart part{0, 0, kNoEquals};
    size_t i = 0;
    while (i < length) {
        while (i < length && !kTagBytes.special[static_cast<unsigned char>(tag[i])])
            ++i;
        if (i == length)
            break;
        char c = tag[i];
        if (c == '"' || c == '\'') {
            // A quoted stretch: only the same quote closes it. Once the part has its '=',
            // nothing inside matters.
            size_t from = i + 1;
            const char* closing = nullptr;
            if (part.equals != kNoEquals) {
                closing = static_cast<const char*>(std::memchr(tag + from, c, length - from));
            } else {
                for (size_t j = from; j < length; ++j) {
                    if (tag[j] == c) {
                        closing = tag + j;
                        break;
                    }
                    if (tag[j] == '=' && part.equals == kNoEquals)
                        part.equals = j;
                }
            }
            if (!closing) {
                quoted = true;
                break;
            }
            i = static_cast<size_t>(closing - tag) + 1;
            continue;
        }
        if (c == '=' && part.equals == kNoEquals)
            part.equals = i;
        if (IsTagSeparator(c)) {
            if (!haveName) {
                element->name.assign(tag, i);
                haveName = true;
            } else if (i > part.start) {
                part.end = i;
                tagParts.push_back(part);
            }
            part = TagPart{i + 1, 0, kNoEquals};
        }
        ++i;
    }
    if (!haveName)
        element->name.assign(tag, length);
    bool lastPart = haveName && length > part.start;
    // The parts ended by a blank are checked before an open quote at the end is reported.
    element->attributes.reserve(tagParts.size() + (lastPart ? 1 : 0));
    for (const TagPart& done : tagParts)
        if (!AddAttributePart(element.get(), tag, length, done))
            return nullptr;
    if (quoted) {
        Log("Parse error - no closing '\"'");
        return nullptr;
    }
    if (lastPart) {
        part.end = length;
        if (!AddAttributePart(element.get(), tag, length, part))
            return nullptr;
    }
    return element.release();
}

bool XML::ParseTag(const std::string& tag)
{
    return ParseTagText(tag.data(), tag.size());
}

bool XML::ParseTagText(const char* tag, size_t length)
{
    if (length == 0) {
        Log("XML::ParseTag empty tag");
        return false;
    }
    // Only a tag that begins as a comment is one; "!--" inside an attribute value is data.
    if (length >= 3 && tag[0] == '!' && tag[1] == '-' && tag[2] == '-')
        return true;
    TrimText();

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
    } else if (tag[0] == '/') {
        if (length == 1) {
            SubStr(std::string(tag, length), 1);
            return false;
        }
        ++tag;
        --length;
        kind = TagKind::Closing;
        if (!validating && IsPlainName(tag, length))
            return CloseElement(tag, length);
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
        openElement->content.assign(tag + kCDATAStartLength, length - kCDATAStartLength - 2);
        openElement->cdata = true;
        return true;
    }

    std::unique_ptr<XMLElement> element(SplitElementTag(tag, length));
    if (!element)
        return false;
    if (!IsKnownType(element.get())) {
        Log("Unknown element type %s", element->name.c_str());
        return false;
    }
    if (kind == TagKind::Closing)
        return CloseElement(element->name.data(), element->name.size());
    return PlaceElement(element.release(), kind);
}

bool XML::IsPlainName(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (kTagBytes.special[static_cast<unsigned char>(text[i])])
            return false;
    return true;
}

bool XML::CloseElement(const char* name, size_t length)
{
    if (!openElement || !SameText(openElement->name, name, length)) {
        // A closing tag with no element open is refused as a mismatch.
        std::string openName = openElement ? openElement->GetName() : std::string();
        Log("mismatching closed tag! (%s != %s)", openName.c_str(), std::string(name, length).c_str());
        return false;
    }
    if (!openElement->cdata && HoldsNonBlank(textData, textLength) &&
        !(openElement->firstChild && !HoldsNonSpace(textData, textLength)))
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
            AddKnownType(element);
            if (kind == TagKind::Start)
                openElement = element;
        } else {
            // Text before a child belongs to the open element, also before a self-closing
            // child: the writer puts an element's content in front of its first child.
            // Text of white space only is the layout of documents indented with tabs.
            if (HoldsNonSpace(textData, textLength))
                AppendDecodedText(openElement);
            else
                openElement->cdata = false;
            ClearText();
            AddKnownType(element);
            openElement->AddChild(element);
            if (kind == TagKind::Start)
                openElement = element;
        }
        break;
    }

    if (element->name == "xs:include") {
        std::string location = element->GetAttribute("schemaLocation");
        if (!location.empty() && !IncludeSchema(IncludePath(location))) {
            Log("xs::include (%s) failed", location.c_str());
            return false;
        }
    }
    return true;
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
        writer.Append("<!-- " + comment + " -->" + LineEndText());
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
