/*
 * Checks the in-memory XML element: entity encoding and decoding, raw versus decoded content and
 * the CDATA mark, ordered unique attributes, children with parent links and depth, shallow and
 * deep clones, assignment, search, pre-order iteration and the log dump. SmallTree builds the
 * four-node tree that most tests share. Children are handed over as pointers from new, and no test
 * deletes them, so the top element held in the unique_ptr disposes of the whole tree.
 * PreOrderNames steps an XMLIterator from a start element to End() and collects names, which shows
 * both the order and where a walk stops. The last test builds a 100000-level chain to check that
 * deep trees can be searched, cloned, written and destroyed.
 */
#include "text/XMLElement.h"
#include "text/XMLEntities.h"
#include "text/XMLIterator.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QV::Strings::XMLElement;

namespace {

// With a null encoded field that row skips the encode and round-trip checks; the decoded field is
// checked for every row.
struct EntityCase {
    const char* text;
    const char* encoded;  // null: not tested
    const char* decoded;
};

// Builds a (b (c), d): the tree of the iteration cases.
std::unique_ptr<XMLElement> SmallTree()
{
    auto a = std::make_unique<XMLElement>("a");
    auto* b = new XMLElement("b");
    b->AddChild(new XMLElement("c"));
    a->AddChild(b);
    a->AddChild(new XMLElement("d"));
    return a;
}

std::vector<std::string> PreOrderNames(XMLElement* start)
{
    std::vector<std::string> names;
    for (XMLIterator it(start); it != XMLIterator::End(); ++it)
        names.push_back((*it)->GetName());
    return names;
}

}  // namespace

TEST(XMLEntities, EncodeAndDecodeTheFiveReferences)
{
    // Decoding recognises the five references in any letter case and in one pass, so "&amp;quot;"
    // becomes "&quot;", not a quote. Other references such as "&nbsp;" or "&#65;", a lone '&' and
    // a reference without ';' stay as they are. Encoding escapes every '&', even one that already
    // starts a reference, and leaves bytes above 0x7F unchanged.
    const EntityCase cases[] = {
        {"a<b&c>d", "a&lt;b&amp;c&gt;d", "a<b&c>d"},
        {"'", "&apos;", "'"},
        {"\"", "&quot;", "\""},
        {"\xE4\xFF plain", "\xE4\xFF plain", "\xE4\xFF plain"},
        {"&amp;quot;", "&amp;amp;quot;", "&quot;"},
        {"&LT;&Gt;&aMp;&APOS;&QuOt;", nullptr, "<>&'\""},
        {"&nbsp; &#65; & lone", nullptr, "&nbsp; &#65; & lone"},
        {"&amp;gt;", nullptr, "&gt;"},
        {"&lt", nullptr, "&lt"},
    };
    for (const EntityCase& c : cases) {
        if (c.encoded) {
            EXPECT_EQ(XMLEncodeEntities(c.text), c.encoded) << c.text;
            EXPECT_EQ(XMLDecodeEntities(c.encoded), c.text) << c.encoded;
        }
        EXPECT_EQ(XMLDecodeEntities(c.text), c.decoded) << c.text;
    }
}

TEST(XMLElement, ContentIsStoredRawOrDecodedReferenceByReference)
{
    // The constructor stores content as given, without decoding.
    XMLElement constructed("e", "x &amp; y");
    EXPECT_EQ(constructed.GetContent(), "x &amp; y");

    // An unknown reference such as "&x " must not swallow the "&lt;" after it, and an unfinished
    // "&amp" at the end stays raw.
    const EntityCase cases[] = {
        {"x &amp; y", nullptr, "x & y"}, {"AT&T", nullptr, "AT&T"},           {"a &b; c", nullptr, "a &b; c"},
        {"&LT;b&gT;", nullptr, "<b>"},   {"tail &amp", nullptr, "tail &amp"}, {"&x &lt; y;", nullptr, "&x < y;"},
        {";;", nullptr, ";;"},
    };
    for (const EntityCase& c : cases) {
        XMLElement element("e");
        // Starting from CDATA content shows that SetContent with decoding clears the CDATA mark.
        element.SetCDATA("old");
        element.SetContent(c.text, true);
        EXPECT_EQ(element.GetContent(), c.decoded) << c.text;
        EXPECT_FALSE(element.IsCDATA());
        element.SetContent(c.text, false);
        EXPECT_EQ(element.GetContent(), c.text);
    }
}

TEST(XMLElement, CDATAMarkAndOutputForm)
{
    XMLElement element("e");
    element.SetCDATA("a<b");
    EXPECT_TRUE(element.IsCDATA());
    EXPECT_EQ(element.GetContent(), "a<b");
    // The output form wraps CDATA content in the section markers without the outer angle brackets,
    // while GetEncodedContent escapes it whatever the mark.
    EXPECT_EQ(element.GetContent(true), "![CDATA[a<b]]");
    EXPECT_EQ(element.GetEncodedContent(), "a&lt;b");
    element.SetContent("a<b", false);
    EXPECT_FALSE(element.IsCDATA());
    // Once the mark is gone, the output form is the entity-encoded text.
    EXPECT_EQ(element.GetContent(true), "a&lt;b");
}

TEST(XMLElement, AttributesKeepFirstInsertionOrderAndUniqueNames)
{
    XMLElement element("e");
    // Setting an existing name replaces its value but keeps the position of its first insertion,
    // so b stays first with value 3. UpdateAttribute changes a and appends the missing c.
    element.SetAttribute("b", "1");
    element.SetAttribute("a", "2");
    element.SetAttribute("b", "3");
    element.UpdateAttribute("a", "4");
    element.UpdateAttribute("c", "5");
    ASSERT_EQ(element.GetAttributeCount(), 3u);
    EXPECT_EQ(element.GetAttributeName(0), "b");
    EXPECT_EQ(element.GetAttributeValue(0), "3");
    EXPECT_EQ(element.GetAttributeName(1), "a");
    EXPECT_EQ(element.GetAttributeValue(1), "4");
    EXPECT_EQ(element.GetAttributeName(2), "c");
    EXPECT_TRUE(element.HasAttribute("a"));
    // Names compare case-sensitively. A missing name and an index past the end both give the empty
    // string.
    EXPECT_FALSE(element.HasAttribute("A"));
    EXPECT_EQ(element.GetAttribute("missing"), "");
    EXPECT_EQ(element.GetAttributeName(5), "");
    EXPECT_EQ(element.GetAttributeValue(3), "");
    element.ClearAttributes();
    EXPECT_EQ(element.GetAttributeCount(), 0u);
}

TEST(XMLElement, ChildrenOwnershipParentsAndDepth)
{
    // Depth counts the parents up to the top, so a is 0 and c is 2.
    auto a = SmallTree();
    XMLElement* b = a->FirstChild();
    XMLElement* c = b->FirstChild();
    EXPECT_EQ(a->GetChildCount(), 2u);
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(b->GetParent(), a.get());
    EXPECT_EQ(a->GetDepth(), 0u);
    EXPECT_EQ(c->GetDepth(), 2u);

    // RemoveChild ignores an element that is not a direct child, whether a stranger or a
    // grandchild, so b still holds c.
    XMLElement stranger("x");
    a->RemoveChild(&stranger);
    a->RemoveChild(c);  // a grandchild is no child of a
    EXPECT_EQ(b->GetChildCount(), 1u);

    // A null target leaves the children where they are.
    a->MoveChildrenTo(nullptr);
    EXPECT_EQ(a->GetChildCount(), 2u);
    XMLElement target("t");
    target.AddChild(new XMLElement("first"));
    // Moved children are appended after the target's existing child and take the target as parent,
    // bringing their subtrees along.
    a->MoveChildrenTo(&target);
    EXPECT_EQ(a->GetChildCount(), 0u);
    ASSERT_EQ(target.GetChildCount(), 3u);
    EXPECT_EQ(b->GetParent(), &target);
    EXPECT_EQ(PreOrderNames(&target), (std::vector<std::string>{"t", "first", "b", "c", "d"}));

    // Removing b takes its child c out of the tree as well.
    target.RemoveChild(b);
    EXPECT_EQ(PreOrderNames(&target), (std::vector<std::string>{"t", "first", "d"}));
    target.SetAttribute("k", "v");
    target.SetContent("text", false);
    // ClearAll drops children and attributes but keeps name and content.
    target.ClearAll();
    EXPECT_EQ(target.GetChildCount(), 0u);
    EXPECT_EQ(target.GetAttributeCount(), 0u);
    EXPECT_EQ(target.GetContent(), "text");
    EXPECT_EQ(target.GetName(), "t");
}

TEST(XMLElement, ShallowAndDeepClones)
{
    auto a = SmallTree();
    a->SetAttribute("x", "1");
    a->SetAttribute("y", "2");
    a->SetCDATA("data");
    // A shallow clone copies the element without its children and has no parent.
    std::unique_ptr<XMLElement> shallow(a->FirstChild()->Clone(false));
    EXPECT_EQ(shallow->GetName(), "b");
    EXPECT_EQ(shallow->GetChildCount(), 0u);
    EXPECT_EQ(shallow->GetParent(), nullptr);

    // A deep clone copies the CDATA mark, content, attribute order and the whole subtree. Each
    // copied child points at its copied parent, never into the source tree.
    std::unique_ptr<XMLElement> deep(a->Clone(true));
    EXPECT_EQ(deep->GetParent(), nullptr);
    EXPECT_TRUE(deep->IsCDATA());
    EXPECT_EQ(deep->GetContent(), "data");
    EXPECT_EQ(deep->GetAttributeName(1), "y");
    EXPECT_EQ(PreOrderNames(deep.get()), (std::vector<std::string>{"a", "b", "c", "d"}));
    XMLElement* copyB = deep->FirstChild();
    EXPECT_NE(copyB, a->FirstChild());
    EXPECT_EQ(copyB->GetParent(), deep.get());
    EXPECT_EQ(copyB->FirstChild()->GetParent(), copyB);
}

TEST(XMLElement, AssignmentCopiesTheRecordButNeverShares)
{
    auto a = SmallTree();
    a->SetAttribute("k", "v");
    XMLElement other("other", "content");
    other.AddChild(new XMLElement("own"));
    // Assignment takes over a's name, attributes and content, which is empty here. other keeps its
    // own child and takes none of a's, and a keeps both of its children.
    other = *a;
    EXPECT_EQ(other.GetName(), "a");
    EXPECT_EQ(other.GetAttribute("k"), "v");
    EXPECT_EQ(other.GetContent(), "");
    ASSERT_EQ(other.GetChildCount(), 1u);
    EXPECT_EQ(other.FirstChild()->GetName(), "own");
    EXPECT_EQ(a->GetChildCount(), 2u);
}

TEST(XMLElement, FindElementSearchesSelfThenPreOrder)
{
    auto a = SmallTree();
    // With b renamed to "a" the search still returns the top, because the start element is tested
    // before its descendants.
    a->FirstChild()->SetName("a");
    EXPECT_EQ(a->FindElement("a"), a.get());
    EXPECT_EQ(a->FindElement("c"), a->FirstChild()->FirstChild());
    EXPECT_EQ(a->FindElement("d")->GetName(), "d");
    // Names are case-sensitive; a miss gives null.
    EXPECT_EQ(a->FindElement("D"), nullptr);
}

TEST(XMLIterator, PreOrderAndSiblingSteps)
{
    auto a = SmallTree();
    EXPECT_EQ(PreOrderNames(a.get()), (std::vector<std::string>{"a", "b", "c", "d"}));
    // NextSibling moves to the next child of the same parent. The last child and the top element
    // have none, so they give End().
    XMLIterator b(a->FirstChild());
    XMLIterator d = b.NextSibling();
    ASSERT_TRUE(d != XMLIterator::End());
    EXPECT_EQ((*d)->GetName(), "d");
    EXPECT_FALSE(d.NextSibling() != XMLIterator::End());
    EXPECT_FALSE(XMLIterator(a.get()).NextSibling() != XMLIterator::End());
    // Stepping from End() in either way stays at End().
    EXPECT_FALSE(XMLIterator::End().Next() != XMLIterator::End());
    EXPECT_FALSE(XMLIterator::End().NextSibling() != XMLIterator::End());
    // A walk started inside the tree runs on past the start's subtree.
    EXPECT_EQ(PreOrderNames(a->FirstChild()->FirstChild()), (std::vector<std::string>{"c", "d"}));
    XMLIterator step(a.get());
    // Prefix increment returns the same iterator object, now moved to the first child.
    XMLIterator& same = ++step;
    EXPECT_EQ(&same, &step);
    EXPECT_EQ(*step, a->FirstChild());
}

TEST(XMLElement, DumpWritesTheSubtreeLineByLine)
{
    auto a = SmallTree();
    a->SetAttribute("k", "v");
    a->SetContent("text", false);
    LogViewer viewer;
    // For each element the log gets an indent line (the prefix plus two spaces per depth), its
    // name line, its content and attributes if any, and an empty line. Its children follow, and
    // then the indent line again with the closing name.
    a->Dump(">");
    std::vector<std::string> expected = {
        ">", "Element a",  "   Content text", " k=v", "",           ">  ", "Element b", "", ">    ", "Element c",
        "",  ">    ",      "/Element c",      ">  ",  "/Element b", ">  ", "Element d", "", ">  ",   "/Element d",
        ">", "/Element a",
    };
    ASSERT_EQ(viewer.Lines().size(), expected.size());
    // rfind(x, 0) == 0 tests for a prefix: name lines are compared only up to the name and " (",
    // all other lines exactly, including their line end.
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = viewer.Lines()[i];
        if (expected[i].rfind("Element ", 0) == 0)  // the address after the name varies
            EXPECT_EQ(line.rfind(expected[i] + " (", 0), 0u) << line;
        else
            EXPECT_EQ(line, expected[i] + "\n") << i;
    }
}

TEST(XMLElement, DeepTreesAreCopiedSearchedWrittenAndDeletedWithoutRecursion)
{
    // A chain of 100000 nested elements. Search, depth, deep clone, writing and, when top leaves
    // scope, deletion must all cope with it; the test name states that none of them recurses.
    const int depth = 100000;
    auto top = std::make_unique<XMLElement>("n");
    XMLElement* leaf = top.get();
    for (int i = 0; i < depth; ++i) {
        XMLElement* child = new XMLElement("n");
        leaf->AddChild(child);
        leaf = child;
    }
    leaf->SetName("leaf");
    EXPECT_EQ(top->FindElement("leaf"), leaf);
    EXPECT_EQ(leaf->GetDepth(), static_cast<unsigned>(depth));
    std::unique_ptr<XMLElement> copy(top->Clone(true));
    EXPECT_EQ(copy->FindElement("leaf")->GetDepth(), static_cast<unsigned>(depth));
    // With indent 0 the text still has one line per tag, and the leaf, with no content or
    // children, takes the empty form.
    std::string text = copy->ToString(0);
    EXPECT_EQ(text.rfind("<n>\r\n", 0), 0u);
    EXPECT_NE(text.find("<leaf />\r\n"), std::string::npos);
}
