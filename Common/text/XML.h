// XML: the engine's XML document. A root container whose children are the top-level
// elements, read from files, streams or memory and written back as text in the engine's own
// dialect: ISO-8859-1 bytes (UTF-16 LE with a byte order mark accepted on input), a fixed
// header line, CR LF line ends, two-blank indentation, attributes in double quotes, the five
// named entity references, CDATA sections on input and comment lines on output.
//
// A document can also check element names against XML Schema definitions (validation,
// chosen at construction) and pulls schema files in with xs:include; see text/XMLSchema.h.
// All messages go to the plain log channel.
#pragma once

#include "text/XMLArena.h"
#include "text/XMLElement.h"
#include "text/XMLIterator.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <utility>
#include <vector>

struct IIOStream;

class XML {
public:
    explicit XML(bool validate = false);
    virtual ~XML();
    XML(const XML& other);
    XML& operator=(const XML& other);

    // Deletes every top-level element and resets the declaration record; comments stay.
    void Clear();

    bool Load(const char* fileName);
    bool LoadFromStream(IIOStream* stream);
    bool LoadFromMemory(const void* bytes, size_t length);
    // The scan behind the loads; ParseTag handles the text between one "<" and its ">".
    bool Parse(const char* bytes, size_t length);
    bool ParseTag(const std::string& tag);

    // False, touching nothing, for a document without top-level elements.
    bool Save(const char* fileName);
    bool SaveToStream(IIOStream* stream);
    // Header line, comment lines and the top-level elements; empty without elements.
    std::string ToString(int indentUnit) const;
    // Writes element and document texts, as one text or in chunks to a stream (XML.cpp).
    class TextWriter;

    // Header and line end are shared by every document of the process.
    static std::string GetHeaderLine();
    static void SetHeader(const std::string& text);
    static void SetLineEnd(const std::string& text);

    void AddComment(const std::string& text) { comments.push_back(text); }
    std::string GetComment(unsigned index) const;
    void RemoveComment(unsigned index);
    unsigned GetCommentCount() const { return static_cast<unsigned>(comments.size()); }

    void AddTopElement(QV::Strings::XMLElement* element);
    // Registers element and appends it to parent, or below the top element, or makes it the
    // top element (attached at once unless a load is running).
    void AddElement(QV::Strings::XMLElement* parent, QV::Strings::XMLElement* element);
    QV::Strings::XMLElement* FirstElement() const { return root.FirstChild(); }
    XMLIterator Begin() const { return XMLIterator(root.FirstChild()); }
    XMLIterator End() const { return XMLIterator::End(); }
    // The first element of that name in document order; null when none.
    QV::Strings::XMLElement* FindElement(const std::string& name) const;
    const QV::Strings::XMLElement& GetDeclaration() const { return declaration; }
    void Dump() const;

    // Schema support.
    bool IsValidating() const { return validating; }
    bool IsKnownType(const QV::Strings::XMLElement* element) const;
    void AddKnownType(const QV::Strings::XMLElement* element);
    const QV::Strings::XMLElement* GetTypeDefinition(const std::string& name) const;
    // A new element built from the definition of typeName; null when there is none.
    QV::Strings::XMLElement* CreateElement(const std::string& typeName) const;
    void FillFromDefinition(QV::Strings::XMLElement* target, const QV::Strings::XMLElement* definition) const;
    // Loads a schema file into this document once per process.
    bool IncludeSchema(const std::string& path);

private:
    enum class TagKind { Declaration, Closing, SelfClosing, Start };

    // A copy of bytes in the document's memory, where the elements' texts point.
    const char* Keep(const char* bytes, size_t length);
    // The scan of bytes kept in the document's memory; Parse and the loads wrap it.
    bool Scan(const char* bytes, size_t length);
    // Parses the tag text of length bytes in the document's memory; scanned: tagScan holds
    // the scan of exactly these bytes.
    bool ParseTagText(const char* tag, size_t length, bool scanned);
    // One blank-separated part of a tag: [start, end), its first '=', if any, and whether an
    // '&' occurs in it.
    struct TagPart {
        size_t start, end, equals;
        bool references;
    };
    static constexpr size_t kNoEquals = static_cast<size_t>(-1);
    // What one pass over a tag found: the name's end (at the first blank), the parts ended by
    // a blank, the part still open at the end, a quote left open, and whether the tag is a
    // plain name (no blank, quote or '=').
    struct TagScan {
        std::vector<TagPart> parts;
        TagPart last;
        size_t nameEnd;
        bool haveName, quoted, plain;
    };
    // Scans the tag at tag, at most limit bytes, into tagScan; returns where it stopped: at
    // the first '<' or '>' when anglesEnd, else at limit.
    size_t ScanTag(const char* tag, size_t limit, bool anglesEnd);
    // The same scan for tags of the usual shape, faster; false, having decided nothing, for
    // any other tag. Stops only at '<' or '>'; *stop is where.
    bool ScanCommonTag(const char* tag, size_t limit, size_t* stop);
    static void AddTagPart(std::vector<TagPart>& parts, size_t start, size_t end, size_t equals, bool references);
    // The element of the scanned tag, its text cut to length bytes; null after the message
    // of the first faulty part.
    QV::Strings::XMLElement* BuildElement(const char* tag, size_t length);
    // A part [start, end) of the tag with its first '=' at equals, if any; references: an '&'
    // occurs in it.
    bool CheckAttributePart(const char* tag, size_t length, size_t end, size_t equals);
    void AddAttributePart(QV::Strings::XMLElement* element, const char* tag, size_t start, size_t end, size_t equals,
                          bool references);
    bool CloseElement(const char* name, size_t length);
    bool PlaceElement(QV::Strings::XMLElement* element, TagKind kind);
    // The text buffer: a view into the document's bytes, or into textSpill once a comment
    // split it.
    // references: the text may hold an '&'.
    void SetText(const char* from, const char* to, bool references);
    void SpillText(const char* from, const char* to);
    void ClearText();
    void TrimText();
    void AppendDecodedText(QV::Strings::XMLElement* element);
    bool RunParse(const char* bytes, size_t length);
    // The document text, into text or through sink in chunks; false when a chunk failed.
    bool WriteText(int indentUnit, bool (*sink)(void*, const std::string&), void* target, std::string* text) const;
    void DropScratchState();
    // Where an xs:include's schemaLocation points, seen from this document.
    std::string IncludePath(const std::string& location) const;

    std::string path;
    // Holds the elements and texts the reader builds; emptied by Clear.
    XMLArena arena;
    mutable QV::Strings::XMLElement root;
    QV::Strings::XMLElement* openElement = nullptr;
    // Owned while it has no parent (during a parse); otherwise the root container owns it.
    QV::Strings::XMLElement* topElement = nullptr;
    QV::Strings::XMLElement declaration;
    int loadDepth = 0;
    bool validating = false;
    const char* textData = nullptr;
    size_t textLength = 0;
    bool textReferences = false;
    std::string textSpill;
    TagScan tagScan;
    std::vector<std::string> comments;
};

// The rest of text from offset on; an offset not below the length logs "SubStr Offset zu gross!".
std::string SubStr(const std::string& text, unsigned int offset);
