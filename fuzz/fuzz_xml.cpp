// Fuzz target: the XML reader over arbitrary bytes, from memory and through a stream (where a
// UTF-16 byte order mark is honoured), then writing, copying and searching what it built. The
// comments the reader kept, and the input itself as a comment, must not end early when written:
// the element written after them reads back whole.
#include "io/MemoryStream.h"
#include "text/XML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using QV::Strings::XMLElement;

void CheckCommentsReadBack(const XML& source, const char* bytes, size_t length)
{
    XML commented;
    XMLElement* asset = new XMLElement("Asset", "x");
    asset->SetAttribute("Name", "a");
    asset->AddChild(new XMLElement("Frame"));
    commented.AddTopElement(asset);
    for (unsigned i = 0; i < source.GetCommentCount(); ++i)
        commented.AddComment(source.GetComment(i));
    commented.AddComment(std::string(bytes, length));
    const std::string text = commented.ToString(2);
    XML back;
    if (!back.LoadFromMemory(text.data(), text.size()) || !back.FirstElement() ||
        back.FirstElement()->ToString(2) != asset->ToString(2))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the road, the rest is the document.
    if (size == 0 || size > (1u << 20))
        return 0;
    uint8_t road = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;

    XML document((road & 1) != 0);
    bool loaded;
    if (road & 2) {
        MemoryStream stream(bytes, static_cast<uint32_t>(length), 1);
        loaded = document.LoadFromStream(&stream);
    } else {
        loaded = document.LoadFromMemory(bytes, length);
    }
    CheckCommentsReadBack(document, bytes, length);
    if (!loaded)
        return 0;

    std::string text = document.ToString(2);
    XML again;
    again.LoadFromMemory(text.data(), text.size());
    XML copy(document);
    if (QV::Strings::XMLElement* first = copy.FirstElement()) {
        std::unique_ptr<QV::Strings::XMLElement> clone(first->Clone(true));
        clone->FindElement(first->GetName());
        for (XMLIterator it = copy.Begin(); it != copy.End(); ++it)
            (*it)->GetAttribute("name");
    }
    return 0;
}
