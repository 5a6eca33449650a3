// Real documents that nobody here wrote, read in place from Debian's iso-codes and
// shared-mime-info packages: our reader must see the same elements, attributes and contents
// as pugixml.
#include "text/XML.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using QV::Strings::XMLElement;

namespace {

// The text pugixml holds directly inside node, with the blanks at its ends removed: in the
// engine's dialect they are not content.
std::string DirectText(const pugi::xml_node& node)
{
    // Only text and CDATA children directly under node are joined; text inside child elements is
    // left out, so " a <b>x</b>b " yields " a b ", trimmed to "a b".
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    // Only the space character is trimmed, not tabs or newlines; an empty or all-space text gives
    // npos here and the whole string is erased.
    size_t start = text.find_first_not_of(' ');
    text.erase(0, start == std::string::npos ? text.size() : start);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Totals for a whole tree walk; the counts let the test reject a file that parsed to almost
// nothing.
struct Comparison {
    size_t elements = 0;
    size_t attributes = 0;
    size_t contents = 0;
    size_t valuesWithCommentMark = 0;
    std::vector<std::string> differences;

    void Differ(const std::string& where, const std::string& what)
    {
        // Only the first ten differences are kept, so a badly broken tree still gives a readable
        // failure message.
        if (differences.size() < 10)
            differences.push_back(where + ": " + what);
    }
};

// Walks both trees together, depth first, with an explicit stack instead of recursion, so tree
// depth never adds call frames. Children are pushed in order and popped from the back, so the last
// child is checked first. where is a path such as "root/entry[3]", with the index taken from
// pugixml's element list.
void Compare(XMLElement* ours, const pugi::xml_node& theirs, const std::string& where, Comparison& result)
{
    struct Pair {
        XMLElement* ours;
        pugi::xml_node theirs;
        std::string where;
    };
    std::vector<Pair> pending{{ours, theirs, where}};
    while (!pending.empty()) {
        Pair pair = pending.back();
        pending.pop_back();
        ++result.elements;
        if (pair.ours->GetName() != pair.theirs.name())
            result.Differ(pair.where, "name " + pair.ours->GetName() + " != " + pair.theirs.name());

        unsigned index = 0;
        // Attributes are paired by position: our attribute at index i must have the same name and
        // value as pugixml's i-th attribute.
        for (pugi::xml_attribute attribute : pair.theirs.attributes()) {
            if (pair.ours->GetAttributeName(index) != attribute.name() ||
                pair.ours->GetAttributeValue(index) != attribute.value())
                result.Differ(pair.where, std::string("attribute ") + attribute.name());
            // Counts values that hold a comment opener, so a case can require that such values
            // reached the reader as plain text.
            if (std::string(attribute.value()).find("<!--") != std::string::npos)
                ++result.valuesWithCommentMark;
            ++index;
            ++result.attributes;
        }
        // The loop only visits pugixml's attributes; this catches extra attributes on our side.
        if (index != pair.ours->GetAttributeCount())
            result.Differ(pair.where, "attribute count");

        std::string text = DirectText(pair.theirs);
        if (!text.empty())
            ++result.contents;
        if (pair.ours->GetContent() != text)
            result.Differ(pair.where, "content [" + pair.ours->GetContent() + "] != [" + text + "]");

        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : pair.theirs.children()) {
            if (child.type() == pugi::node_element)
                children.push_back(child);
        }
        // When the counts differ, pairing children by position would misalign every later child,
        // so this subtree is not descended.
        if (children.size() != pair.ours->GetChildCount()) {
            result.Differ(pair.where, "child count " + std::to_string(pair.ours->GetChildCount()) +
                                          " != " + std::to_string(children.size()));
            continue;
        }
        // Our children are walked with NextSibling in step with pugixml's element-only list; the
        // equal counts checked above keep both in range.
        XMLIterator child(pair.ours->FirstChild());
        for (size_t i = 0; i < children.size(); ++i, child = child.NextSibling())
            pending.push_back(
                {*child, children[i], pair.where + "/" + children[i].name() + "[" + std::to_string(i) + "]"});
    }
}

}  // namespace

TEST(XMLRealDocuments, SameTreeAsAnIndependentParser)
{
    struct Case {
        const char* path;
        // The minimums keep a missing, truncated or empty-bodied file from passing with no
        // differences.
        size_t minimumElements;
        size_t minimumContents;
        // Some of the file's matches hold "<!--" in an attribute value.
        size_t minimumValuesWithCommentMark;
    };
    const Case cases[] = {
        {"/usr/share/xml/iso-codes/iso_3166-1.xml", 200, 0, 0},
        {"/usr/share/xml/iso-codes/iso_3166-2.xml", 5000, 0, 0},
        {"/usr/share/xml/iso-codes/iso_639-2.xml", 400, 0, 0},
        {"/usr/share/xml/iso-codes/iso_4217.xml", 150, 0, 0},
        {"/usr/share/xml/iso-codes/iso_15924.xml", 150, 0, 0},
        // Texts in many languages, matches written with entity references.
        {"/usr/share/mime/packages/freedesktop.org.xml", 10000, 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pugi::xml_document reference;
        pugi::xml_parse_result parsed = reference.load_file(c.path);
        // A missing package stops this case here with pugixml's own description, before our reader
        // is tried.
        ASSERT_TRUE(parsed) << "the set-up installs iso-codes and shared-mime-info: " << parsed.description();

        XML document;
        ASSERT_TRUE(document.Load(c.path));
        ASSERT_NE(document.FirstElement(), nullptr);
        // The root element must be the only child of its parent, so no stray top-level elements
        // were produced.
        EXPECT_EQ(document.FirstElement()->GetParent()->GetChildCount(), 1u);

        Comparison result;
        Compare(document.FirstElement(), reference.document_element(), reference.document_element().name(), result);
        EXPECT_TRUE(result.differences.empty()) << ::testing::PrintToString(result.differences);
        EXPECT_GE(result.elements, c.minimumElements);
        EXPECT_GE(result.contents, c.minimumContents);
        EXPECT_GE(result.valuesWithCommentMark, c.minimumValuesWithCommentMark);
        // Across each of these files, the number of attributes must exceed half the number of
        // elements.
        EXPECT_GT(result.attributes, result.elements / 2);
    }
}
