// Reading and writing XML documents: the byte scan, the tag parser, element placement and
// the writer of elements and documents.
#include "text/XML.h"

#include "core/Log.h"
#include "io/FileStream.h"
#include "io/IOStream.h"
#include "text/StringConversion.h"
#include "text/XMLEntities.h"
#include "text/XMLSchema.h"

#include <cstring>
#include <memory>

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

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

void StripQuotes(std::string& text, char quote)
{
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        text = text.substr(1, text.size() - 2);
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
}

void XML::Clear()
{
    DropScratchState();
    // The top-level elements go with a scratch container; the root keeps its attributes.
    XMLElement discarded;
    root.MoveChildrenTo(&discarded);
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
    QV::IO::FileStream stream(fileName, 1);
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

bool XML::Parse(const char* bytes, size_t length)
{
    textBuffer.clear();
    if (!bytes)
        length = 0;
    bool inTag = false;
    bool inCDATA = false;
    size_t tagStart = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = bytes[i];
        if (inTag && i == tagStart && length - i >= kCDATAStartLength &&
            std::memcmp(bytes + i, kCDATAStart, kCDATAStartLength) == 0) {
            inCDATA = true;
            continue;
        }
        if (inTag && i == tagStart && c == '!') {
            // A comment or declaration: skipped, nothing of it is kept.
            size_t end = length;
            if (length - i >= 3 && bytes[i + 1] == '-' && bytes[i + 2] == '-') {
                // A comment runs to "-->", whatever it holds.
                for (size_t j = i + 3; j + 2 < length; ++j)
                    if (bytes[j] == '-' && bytes[j + 1] == '-' && bytes[j + 2] == '>') {
                        end = j + 2;
                        break;
                    }
            } else {
                int depth = 0;
                for (size_t j = i; j < length; ++j) {
                    if (bytes[j] == '[')
                        ++depth;
                    else if (bytes[j] == ']')
                        --depth;
                    else if (bytes[j] == '>' && depth == 0) {
                        end = j;
                        break;
                    }
                }
            }
            if (end == length) {
                comments.emplace_back(bytes + i, length - i);
                break;
            }
            inTag = false;
            i = end;
            continue;
        }
        if (inCDATA) {
            if (c == ']' && i + 1 < length && bytes[i + 1] == ']')
                inCDATA = false;
            continue;
        }
        if (c == '<') {
            if (inTag) {
                std::string open(bytes + tagStart, i - tagStart);
                Log("Parse Error: Tag not closed %s", open.c_str());
                return false;
            }
            inTag = true;
            tagStart = i + 1;
            continue;
        }
        if (c == '>' && inTag) {
            inTag = false;
            std::string tag(bytes + tagStart, i - tagStart);
            if (!ParseTag(tag)) {
                Log("Error parsing tag (%s)", tag.c_str());
                return false;
            }
            textBuffer.clear();
            continue;
        }
        if (!inTag)
            textBuffer += c;
    }
    while (!textBuffer.empty() && textBuffer.back() == '\n')
        textBuffer.pop_back();
    while (!textBuffer.empty() && textBuffer.back() == '\r')
        textBuffer.pop_back();
    return !openElement && textBuffer.empty();
}

void XML::TrimTextBuffer()
{
    size_t start = textBuffer.find_first_not_of(' ');
    if (start == std::string::npos) {
        textBuffer.clear();
        return;
    }
    textBuffer.erase(0, start);
    while (!textBuffer.empty() && textBuffer.back() == ' ')
        textBuffer.pop_back();
    while (!textBuffer.empty() && textBuffer.back() == '\n')
        textBuffer.pop_back();
    while (!textBuffer.empty() && textBuffer.back() == '\r')
        textBuffer.pop_back();
}

void XML::AppendDecodedText(XMLElement* element)
{
    XMLElement decoded;
    decoded.SetContent(textBuffer, true);
    // Appended in place: an element may collect text between many children.
    element->content += decoded.content;
    element->cdata = false;
}

XMLElement* XML::SplitElementTag(const std::string& tag)
{
    std::unique_ptr<XMLElement> element(new XMLElement);
    auto addAttribute = [&](size_t start, size_t end) -> bool {
        size_t equals = tag.find('=', start);
        if (equals == std::string::npos) {
            Log("no param set (kein '=') ");
            return false;
        }
        if (equals >= end) {
            Log("no param set ('=' zuweit weg)");
            return false;
        }
        std::string name = tag.substr(start, equals - start);
        std::string value = tag.substr(equals + 1, end - equals - 1);
        StripQuotes(name, '"');
        StripQuotes(name, '\'');
        StripQuotes(value, '"');
        StripQuotes(value, '\'');
        element->SetAttribute(name, XMLDecodeEntities(value));
        return true;
    };

    char quote = 0;
    bool haveName = false;
    size_t partStart = 0;
    for (size_t i = 0; i < tag.size(); ++i) {
        char c = tag[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (!IsTagSeparator(c))
            continue;
        if (!haveName) {
            element->SetName(tag.substr(0, i));
            haveName = true;
        } else if (i > partStart && !addAttribute(partStart, i)) {
            return nullptr;
        }
        partStart = i + 1;
    }
    if (quote) {
        Log("Parse error - no closing '\"'");
        return nullptr;
    }
    if (!haveName)
        element->SetName(tag);
    else if (tag.size() > partStart && !addAttribute(partStart, tag.size()))
        return nullptr;
    return element.release();
}

bool XML::ParseTag(const std::string& tag)
{
    if (tag.empty()) {
        Log("XML::ParseTag empty tag");
        return false;
    }
    if (tag.size() >= 3 && tag.find("!--") != std::string::npos)
        return true;
    TrimTextBuffer();

    std::string text = tag;
    TagKind kind = TagKind::Start;
    if (text[0] == '?') {
        text.erase(0, 1);
        if (!text.empty())
            text.pop_back();
        if (!StartsWith(text, "xml")) {
            Log("XML::ParseTag no xml signature");
            return false;
        }
        kind = TagKind::Declaration;
    } else if (text[0] == '/') {
        text = SubStr(text, 1);
        if (text.empty())
            return false;
        kind = TagKind::Closing;
    } else if (text.back() == '/') {
        text.pop_back();
        kind = TagKind::SelfClosing;
    } else if (StartsWith(text, kCDATAStart)) {
        if (!EndsWith(text, "]]")) {
            Log("XML::ParseTag CDATA not closed correctly");
            return false;
        }
        if (!openElement) {
            Log("XML::ParseTag CDATA without enclosing element");
            return false;
        }
        openElement->SetCDATA(text.substr(kCDATAStartLength, text.size() - kCDATAStartLength - 2));
        return true;
    }

    std::unique_ptr<XMLElement> element(SplitElementTag(text));
    if (!element)
        return false;
    if (!IsKnownType(element.get())) {
        Log("Unknown element type %s", element->GetName().c_str());
        return false;
    }
    return PlaceElement(element.release(), kind);
}

bool XML::PlaceElement(XMLElement* element, TagKind kind)
{
    switch (kind) {
    case TagKind::Declaration:
        declaration = *element;
        delete element;
        return true;
    case TagKind::Closing: {
        std::unique_ptr<XMLElement> closing(element);
        if (!openElement || openElement->GetName() != closing->GetName()) {
            // A closing tag with no element open is refused as a mismatch.
            std::string openName = openElement ? openElement->GetName() : std::string();
            Log("mismatching closed tag! (%s != %s)", openName.c_str(), closing->GetName().c_str());
            return false;
        }
        if (!openElement->IsCDATA() && textBuffer.find_first_not_of(' ') != std::string::npos &&
            !(openElement->FirstChild() && textBuffer.find_first_not_of(" \t\r\n") == std::string::npos))
            AppendDecodedText(openElement);
        openElement = openElement->GetParent();
        return true;
    }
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
            if (textBuffer.find_first_not_of(" \t\r\n") != std::string::npos)
                AppendDecodedText(openElement);
            else
                openElement->cdata = false;
            textBuffer.clear();
            AddKnownType(element);
            openElement->AddChild(element);
            if (kind == TagKind::Start)
                openElement = element;
        }
        break;
    }

    if (element->GetName() == "xs:include") {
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

std::string XMLElement::ToString(int indentUnit) const
{
    const std::string& lineEnd = LineEndText();
    size_t unit = indentUnit > 0 ? static_cast<size_t>(indentUnit) : 0;
    std::string out;
    struct Frame {
        const XMLElement* element;
        unsigned depth;
        size_t nextChild;
    };
    auto indent = [&](unsigned depth) {
        if (depth > 1)
            out.append((depth - 1) * unit, ' ');
    };
    // Writes the start of element; true when children and an end tag follow.
    auto opening = [&](const XMLElement* element, unsigned depth) {
        indent(depth);
        out += '<';
        out += element->name;
        if (!element->attributes.empty()) {
            if (!element->name.empty())
                out += ' ';
            for (size_t i = 0; i < element->attributes.size(); ++i) {
                if (i)
                    out += ' ';
                out += element->attributes[i].first;
                out += "=\"";
                out += XMLEncodeEntities(element->attributes[i].second);
                out += '"';
            }
        }
        if (element->children.empty() && element->content.empty()) {
            out += " />";
            out += lineEnd;
            return false;
        }
        out += '>';
        if (element->content.empty()) {
            out += lineEnd;
        } else {
            out += XMLEncodeEntities(element->content);
            if (!element->children.empty())
                out += lineEnd;
        }
        return true;
    };
    auto closing = [&](const XMLElement* element, unsigned depth) {
        if (!element->children.empty())
            indent(depth);
        out += "</";
        out += element->name;
        out += '>';
        out += lineEnd;
    };

    unsigned depth = GetDepth();
    if (!opening(this, depth))
        return out;
    std::vector<Frame> stack{{this, depth, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextChild < top.element->children.size()) {
            const XMLElement* child = top.element->children[top.nextChild++];
            unsigned childDepth = top.depth + 1;
            if (opening(child, childDepth))
                stack.push_back({child, childDepth, 0});
            continue;
        }
        closing(top.element, top.depth);
        stack.pop_back();
    }
    return out;
}

std::string XMLElement::ToDocument(int indentUnit) const
{
    return XML::GetHeaderLine() + ToString(indentUnit);
}

std::string XML::ToString(int indentUnit) const
{
    if (!root.FirstChild())
        return std::string();
    std::string out = HeaderText() + LineEndText();
    for (const std::string& comment : comments)
        out += "<!-- " + comment + " -->" + LineEndText();
    for (XMLIterator it = Begin(); it != End(); it = it.NextSibling())
        out += (*it)->ToString(indentUnit);
    return out;
}

bool XML::SaveToStream(IIOStream* stream)
{
    if (!root.FirstChild() || !stream || !stream->IsGood())
        return false;
    std::string text = ToString(2);
    stream->WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool XML::Save(const char* fileName)
{
    // Tested before the file is opened, so an existing file survives an empty document.
    if (!root.FirstChild() || !fileName)
        return false;
    QV::IO::FileStream stream(fileName, 2);
    return SaveToStream(&stream);
}
