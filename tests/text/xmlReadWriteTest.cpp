/*
 * Checks the XML document class end to end: exact written text, reading text back into element
 * trees, the reader's error messages, comments, UTF-16 input, and saving to files and streams,
 * including saves that hit a size limit or are killed midway. Most tests compare trees through
 * Outline, which prints names, attributes and contents in pre-order, so a tree read back can be
 * set against the one that was written. Header and line end are process-wide; the one test that
 * changes them restores the defaults right away, because every other expected text assumes the
 * default header and CRLF. Message tests create a LogViewer before loading and compare the lines
 * it collected.
 */
#include "io/MemoryStream.h"
#include "text/XML.h"
#include "support/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using QV::Strings::XMLElement;

namespace {

// The first line of every written document while the default header and line end are in place.
const std::string kHeader = "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n";

// Documents are read and written by constructors of static objects, before the entry function.
const std::string writtenDuringStaticInitialisation = [] {
    XML document;
    const char text[] = "<a k='v'/>";
    // sizeof counts the terminating null, hence the minus one.
    document.LoadFromMemory(text, sizeof text - 1);
    return document.ToString(2);
}();

// Passes the length explicitly, so the text needs no terminator.
bool LoadText(XML& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), text.size());
}

std::string TempPath(const std::string& name)
{
    // The process id keeps test processes running side by side from sharing a file.
    return testing::TempDir() + "qv_xml_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names, attributes and contents of a subtree in pre-order, one line per element.
std::string Outline(XMLElement* element)
{
    std::string out;
    unsigned base = element->GetDepth();
    for (XMLIterator it(element); it != XMLIterator::End(); ++it) {
        XMLElement* e = *it;
        // The iterator runs on past the subtree, so the walk stops at the first later element
        // whose depth is not below the start's, for example at d when starting from b.
        if (e != element && e->GetDepth() <= base)
            break;
        // Two spaces per level below the start; the start itself gets none.
        out += std::string(2 * (e->GetDepth() - base), ' ') + e->GetName();
        for (unsigned i = 0; i < e->GetAttributeCount(); ++i)
            out += " " + e->GetAttributeName(i) + "=" + e->GetAttributeValue(i);
        if (!e->GetContent().empty())
            out += " [" + e->GetContent() + "]";
        out += "\n";
    }
    return out;
}

// A stream that takes one byte less of every block than it is given.
struct ShortWrites : MemoryStream {
    ShortWrites() { Open(2); }
    uint32_t WriteBlock(const void* buffer, uint32_t count) override
    {
        // An empty block reports 0, which counts as complete; any other block comes back one byte
        // short.
        return count ? MemoryStream::WriteBlock(buffer, count - 1) : 0;
    }
};

// One top element with content "x" and two attributes, one of them needing escaping, plus a child.
// Several tests compare against its written form.
XML AssetDocument()
{
    XML document;
    XMLElement* asset = new XMLElement("Asset", "x");
    asset->SetAttribute("Name", "a&b");
    asset->SetAttribute("Type", "Image");
    XMLElement* frame = new XMLElement("Frame");
    frame->SetAttribute("Length", "1");
    asset->AddChild(frame);
    document.AddTopElement(asset);
    return document;
}

}  // namespace

TEST(XMLWriter, DocumentTextIsExact)
{
    XML document = AssetDocument();
    // Content follows the opening tag on the same line, the child is indented by one unit, every
    // line ends in CRLF, and '&' in an attribute value is escaped.
    EXPECT_EQ(document.ToString(2), kHeader +
                                        "<Asset Name=\"a&amp;b\" Type=\"Image\">x\r\n"
                                        "  <Frame Length=\"1\" />\r\n"
                                        "</Asset>\r\n");
    // Comments are written in order before the top element, each padded with one blank inside the
    // markers.
    document.AddComment("made by hand");
    document.AddComment("second");
    EXPECT_EQ(document.ToString(4), kHeader +
                                        "<!-- made by hand -->\r\n"
                                        "<!-- second -->\r\n"
                                        "<Asset Name=\"a&amp;b\" Type=\"Image\">x\r\n"
                                        "    <Frame Length=\"1\" />\r\n"
                                        "</Asset>\r\n");
    // A document without an element writes nothing, not even the header.
    EXPECT_EQ(XML().ToString(2), "");
    EXPECT_EQ(XML::GetHeaderLine(), kHeader);
}

TEST(XMLWriter, WorksDuringStaticInitialisation)
{
    EXPECT_EQ(writtenDuringStaticInitialisation, kHeader + "<a k=\"v\" />\r\n");
}

TEST(XMLWriter, ElementShapesAndIndentFollowTheDepth)
{
    XMLElement leaf("Name", "te<x>t");
    // Content is entity-escaped and kept on one line with its tags. An element with neither
    // content nor children takes the "<a />" form.
    EXPECT_EQ(leaf.ToString(2), "<Name>te&lt;x&gt;t</Name>\r\n");
    XMLElement empty("a");
    EXPECT_EQ(empty.ToString(2), "<a />\r\n");
    // With an empty name the attributes follow the '<' directly.
    XMLElement unnamed("");
    unnamed.SetAttribute("k", "'v'");
    EXPECT_EQ(unnamed.ToString(2), "<k=\"&apos;v&apos;\" />\r\n");
    XMLElement cdata("c");
    // CDATA content is written escaped, not as a CDATA section.
    cdata.SetCDATA("1<2");
    EXPECT_EQ(cdata.ToString(2), "<c>1&lt;2</c>\r\n");

    // A detached element and its children get no indent, its grandchildren one unit.
    XMLElement a("a");
    XMLElement* b = new XMLElement("b");
    b->AddChild(new XMLElement("c", "deep"));
    a.AddChild(b);
    EXPECT_EQ(a.ToString(2), "<a>\r\n<b>\r\n  <c>deep</c>\r\n</b>\r\n</a>\r\n");
    // Indentation comes from the element's depth, not from where writing starts. b is still at
    // depth 1 when written alone, so c again gets one unit, here three spaces.
    EXPECT_EQ(b->ToString(3), "<b>\r\n   <c>deep</c>\r\n</b>\r\n");
    // A negative unit writes no indentation at all.
    EXPECT_EQ(a.ToString(-5), "<a>\r\n<b>\r\n<c>deep</c>\r\n</b>\r\n</a>\r\n");
    EXPECT_EQ(leaf.ToDocument(2), kHeader + "<Name>te&lt;x&gt;t</Name>\r\n");
}

TEST(XMLWriter, HeaderAndLineEndAreProcessWide)
{
    // Both setters change every later write in the process, so they are put back as soon as the
    // text is built.
    XML::SetHeader("<?xml version='1.0'?>");
    XML::SetLineEnd("\n");
    XMLElement a("a");
    a.AddChild(new XMLElement("b"));
    std::string text = a.ToDocument(2);
    XML::SetHeader("<?xml version='1.0' encoding='ISO-8859-1'?>");
    XML::SetLineEnd("\r\n");
    // With "\n" as line end, b at depth 1 stays unindented in the empty form.
    EXPECT_EQ(text, "<?xml version='1.0'?>\n<a>\n<b />\n</a>\n");
}

TEST(XMLReader, ContentAndStructureRules)
{
    // In these cases attribute values may be unquoted or quoted either way, and a repeated name
    // keeps the last value. "!--" inside a value starts no comment. When two top elements follow
    // each other, FirstElement yields the second.
    struct Case {
        const char* text;
        const char* outline;
    };
    // Text around child elements is joined ("xy"). Leading and trailing spaces are trimmed while a
    // tab stays, and whitespace spread over line breaks gives no content. References are decoded
    // in any letter case. An empty CDATA section after text leaves the content empty. A byte order
    // mark and blanks before the first tag, a declaration, a DOCTYPE and comments are skipped, and
    // text on both sides of a comment is joined.
    const Case cases[] = {
        {"<a>x<b/>y</a>", "a [xy]\n  b\n"},
        {"<a>x<b></b>y</a>", "a [xy]\n  b\n"},
        {"<a>  x  </a>", "a [x]\n"},
        {"<a>\tx</a>", "a [\tx]\n"},
        {"<a>\t</a>", "a [\t]\n"},
        {"<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>", "a\n  b\n    c\n"},
        {"<a>x &amp; y &LT;</a>", "a [x & y <]\n"},
        {"<a><![CDATA[x<y]]></a>", "a [x<y]\n"},
        {"<a>before<![CDATA[]]></a>", "a\n"},
        {"<a><![CDATA[x!--y]]></a>", "a [x!--y]\n"},
        {"\xEF\xBB\xBF \r\n\t <a>1</a>", "a [1]\n"},
        {"<a></a>\r\n", "a\n"},
        {"<a></a>\n\n\n", "a\n"},
        {"<a />", "a\n"},
        {"<a/><b/>", "b\n"},
        {"<a b=1 c='2' d=\"&lt;3\"/>", "a b=1 c=2 d=<3\n"},
        {"<a b='1' b='2' c=\"'q'\" d='\"'/>", "a b=2 c=q d=\"\n"},
        {"<?xml version='1.0'?>\r\n<!DOCTYPE a [ <!ELEMENT a (b)> ]>\r\n<a/>", "a\n"},
        {"<!-- a > b --><a>1<!-- c -->2</a>", "a [12]\n"},
        {"<a x=\"1\"  y=\"2\"\n\tz=\"3\" ></a>", "a x=1 y=2 z=3\n"},
        {"<a><b x='!--'></b></a>", "a\n  b x=!--\n"},
        {"<a><b x=\"&lt;!--\"/></a>", "a\n  b x=<!--\n"},
        {"<r><s>1</s><s>2<t/></s></r>", "r\n  s [1]\n  s [2]\n    t\n"},
    };
    // Each text goes into a fresh document, so no case inherits comments or a declaration from an
    // earlier one.
    for (const Case& c : cases) {
        XML document;
        ASSERT_TRUE(LoadText(document, c.text)) << c.text;
        ASSERT_NE(document.FirstElement(), nullptr) << c.text;
        EXPECT_EQ(Outline(document.FirstElement()), c.outline) << c.text;
    }
    XML cdata;
    ASSERT_TRUE(LoadText(cdata, "<a><![CDATA[x<y]]></a>"));
    // The CDATA mark is set on the element, which the outline cannot show.
    EXPECT_TRUE(cdata.FirstElement()->IsCDATA());
}

TEST(XMLReader, MalformedDocumentsFailWithTheirMessages)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A '>' inside quotes still ends the tag, so the quote then counts as unclosed. A blank before
    // '=' or an attribute without '=' fails the tag, and "?XML" does not pass as a declaration. A
    // closing tag must name the innermost open element, so an unclosed child makes the parent's
    // closing tag mismatch.
    const Case cases[] = {
        {"<a b='x<y'>", {"Parse Error: Tag not closed a b='x"}},
        {"<a b='x>y'></a>", {"Parse error - no closing '\"'", "Error parsing tag (a b='x)"}},
        {"<a b = \"1\"></a>", {"no param set ('=' zuweit weg)", "Error parsing tag (a b = \"1\")"}},
        {"<a b></a>", {"no param set (kein '=') ", "Error parsing tag (a b)"}},
        {"<a><></a>", {"XML::ParseTag empty tag", "Error parsing tag ()"}},
        {"<?XML version=\"1.0\"?><a/>",
         {"XML::ParseTag no xml signature", "Error parsing tag (?XML version=\"1.0\"?)"}},
        {"<a><![CDATA[x]]y></a>", {"XML::ParseTag CDATA not closed correctly", "Error parsing tag (![CDATA[x]]y)"}},
        {"<![CDATA[x]]>", {"XML::ParseTag CDATA without enclosing element", "Error parsing tag (![CDATA[x]])"}},
        {"<a></b>", {"mismatching closed tag! (a != b)", "Error parsing tag (/b)"}},
        {"<a><b x='!--'></a>", {"mismatching closed tag! (b != a)", "Error parsing tag (/a)"}},
        {"</a>", {"mismatching closed tag! ( != a)", "Error parsing tag (/a)"}},
        {"<a></>", {"SubStr Offset zu gross!", "Error parsing tag (/)"}},
        // Data cut inside a tag: the element there would be lost unnoticed.
        {"<r xxxx", {"Parse Error: Tag not closed r xxxx"}},
        {"<a></a><b", {"Parse Error: Tag not closed b"}},
        {"<a><![CDATA[x></a>", {"Parse Error: Tag not closed ![CDATA[x></a>"}},
        // Failures without a message.
        {"", {}},
        {"<a>", {}},
        {"<a><b></b>", {}},
        {"<a></a>x", {}},
        {"<a></a>\r\n\r\n", {}},
        {"<a></a> ", {}},
    };
    // Texts that stop with elements still open, leave text after the top element, or end in two
    // CRLF pairs or a blank fail without a message. The expected lines get their line end added
    // here.
    for (const Case& c : cases) {
        LogViewer viewer;
        XML document;
        EXPECT_FALSE(LoadText(document, c.text)) << c.text;
        EXPECT_EQ(document.FirstElement(), nullptr) << c.text;
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(line + "\n");
        EXPECT_EQ(viewer.Lines(), expected) << c.text;
    }
}

TEST(XMLReader, DeclarationCommentsAndOpenCommentAtTheEnd)
{
    XML document;
    // An unterminated comment at the end of the text is no error: it is kept in the comment list,
    // without its '<'.
    ASSERT_TRUE(LoadText(document, "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<a></a><!-- note"));
    EXPECT_EQ(document.GetDeclaration().GetName(), "xml");
    EXPECT_EQ(document.GetDeclaration().GetAttribute("version"), "1.0");
    EXPECT_EQ(document.GetDeclaration().GetAttribute("encoding"), "ISO-8859-1");
    ASSERT_EQ(document.GetCommentCount(), 1u);
    EXPECT_EQ(document.GetComment(0), "!-- note");
    // An index past the end gives the empty string.
    EXPECT_EQ(document.GetComment(1), "");

    // Each load starts empty but the comment list only grows; Clear resets the declaration.
    ASSERT_TRUE(LoadText(document, "<b/><!DOCTYPE open"));
    EXPECT_EQ(document.FirstElement()->GetName(), "b");
    EXPECT_EQ(document.GetDeclaration().GetAttributeCount(), 0u);
    ASSERT_EQ(document.GetCommentCount(), 2u);
    EXPECT_EQ(document.GetComment(1), "!DOCTYPE open");
    // RemoveComment ignores an index past the end; removing 0 moves the DOCTYPE text to the front.
    document.RemoveComment(5);
    document.RemoveComment(0);
    EXPECT_EQ(document.GetComment(0), "!DOCTYPE open");
    document.Clear();
    EXPECT_EQ(document.FirstElement(), nullptr);
    // Clear drops the tree but keeps the comment list.
    EXPECT_EQ(document.GetCommentCount(), 1u);
}

TEST(XMLReader, WrittenTextLoadsBackToTheSameTree)
{
    XML original;
    XMLElement* top = new XMLElement("Project");
    top->SetAttribute("Name", "<\"quoted\" & 'single'>");
    top->SetAttribute("Empty", "");
    XMLElement* group = new XMLElement("Group");
    XMLElement* asset = new XMLElement("Asset", "a < b & \xE4");
    asset->SetAttribute("Type", "Image");
    group->AddChild(asset);
    XMLElement* cdata = new XMLElement("Script");
    cdata->SetCDATA("if (a<b) {}");
    group->AddChild(cdata);
    group->AddChild(new XMLElement("Leaf"));
    top->AddChild(group);
    top->AddChild(new XMLElement("Tail", "end"));
    original.AddTopElement(top);
    original.AddComment("not read back");

    // The text holds quotes, '&', '<' and a byte above 0x7F in attribute values and content, as
    // well as a CDATA element, an empty element and an empty attribute.
    std::string text = original.ToString(2);
    XML loaded;
    ASSERT_TRUE(LoadText(loaded, text)) << text;
    EXPECT_EQ(Outline(loaded.FirstElement()), Outline(original.FirstElement()));
    // The CDATA element is written as escaped content, so the reread element carries no mark. The
    // closed comment is not read back into the list.
    EXPECT_FALSE(loaded.FindElement("Script")->IsCDATA());
    EXPECT_EQ(loaded.GetCommentCount(), 0u);
    original.RemoveComment(0);
    // Without the comment both documents write identical text.
    EXPECT_EQ(loaded.ToString(2), original.ToString(2));
}

// A document's text loads back as the same tree whatever its comments hold: a comment text
// is written so that it cannot end before its " -->".
TEST(XMLWriter, CommentsCannotEndEarly)
{
    // An unterminated "<!" that the reader keeps as a comment, holding "-->".
    XML read;
    ASSERT_TRUE(LoadText(read, "<Asset Name=\"a\">x</Asset><![x --><Other/><![y"));
    ASSERT_EQ(read.GetCommentCount(), 1u);
    XML again;
    // The kept comment holds "-->" followed by "<Other/>". Rereading the written text must give
    // only the Asset element, with no Other element after it.
    ASSERT_TRUE(LoadText(again, read.ToString(2))) << read.ToString(2);
    EXPECT_EQ(Outline(again.FirstElement()), "Asset Name=a [x]\n");

    struct Case {
        const char* comment;
        const char* written;  // between "<!-- " and " -->"
    };
    // Every "--" gets a blank between its dashes, so a run of three becomes "- - -". A single
    // dash, also at either end, is kept.
    const Case cases[] = {
        {"x --> <!x[", "x - -> <!x["},
        {"--", "- -"},
        {"---", "- - -"},
        {"a--b-->c", "a- -b- ->c"},
        {"-", "-"},
        {"x-", "x-"},
        {"-x", "-x"},
        {"a - b -> c", "a - b -> c"},  // single dashes stay as they are
        {"no dashes <at> all [", "no dashes <at> all ["},
        {"", ""},
    };
    for (const Case& c : cases) {
        XML document = AssetDocument();
        document.AddComment(c.comment);
        const std::string text = document.ToString(2);
        // The written form is looked for on a line of its own, between the markers with their
        // blank padding.
        EXPECT_NE(text.find(std::string("\r\n<!-- ") + c.written + " -->\r\n"), std::string::npos) << text;
        XML loaded;
        ASSERT_TRUE(LoadText(loaded, text)) << text;
        EXPECT_EQ(Outline(loaded.FirstElement()), Outline(document.FirstElement())) << c.comment;
        EXPECT_EQ(document.GetComment(0), c.comment);  // the list keeps the text as given
    }
}

// Random comment texts from the bytes that matter to comments and tags: written and read
// back, every document keeps its tree.
TEST(XMLWriter, RandomCommentsReadBackAsTheSameTree)
{
    // Characters that open or close comments, tags, quoted values and lines; sizeof minus one
    // leaves out the terminating null.
    const char alphabet[] = "-->!<[] x\r\n\"'&/?";
    // A fixed seed and a linear congruential step make every run draw the same texts; the shift
    // drops the low bits of each state.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const std::string expected = Outline(AssetDocument().FirstElement());
    for (int round = 0; round < 2000; ++round) {
        XML document = AssetDocument();
        // Each round adds one to three comments of length 0 to 11, so the empty comment occurs
        // too.
        const unsigned comments = 1 + next() % 3;
        for (unsigned i = 0; i < comments; ++i) {
            std::string comment;
            for (unsigned length = next() % 12; length; --length)
                comment += alphabet[next() % (sizeof alphabet - 1)];
            document.AddComment(comment);
        }
        const std::string text = document.ToString(2);
        XML loaded;
        ASSERT_TRUE(LoadText(loaded, text)) << text;
        ASSERT_EQ(Outline(loaded.FirstElement()), expected) << text;
    }
}

TEST(XMLReader, UTF16LittleEndianWithByteOrderMark)
{
    // The bytes FF FE come first, then each byte of the text followed by a zero byte.
    std::string simple = "\xFF\xFE";
    for (char c : std::string("<a k=\"\xE4\">text \xFC</a>")) {
        simple += c;
        simple += '\0';
    }
    MemoryStream stream(simple.data(), static_cast<uint32_t>(simple.size()), 1);
    XML document;
    ASSERT_TRUE(document.LoadFromStream(&stream));
    // Units below 0x100 come back as their single byte, in attributes and content alike.
    EXPECT_EQ(Outline(document.FirstElement()), "a k=\xE4 [text \xFC]\n");

    // Loading from a file detects the byte order mark as well.
    std::string path = TempPath("utf16.xml");
    std::string euro = "\xFF\xFE";
    for (char c : std::string("<a>")) {
        euro += c;
        euro += '\0';
    }
    euro += std::string("\xAC\x20", 2);  // U+20AC becomes the byte 0xAC
    for (char c : std::string("</a>")) {
        euro += c;
        euro += '\0';
    }
    euro += '\n';  // an odd trailing byte is no unit
    WriteFile(path, euro);
    XML fromFile;
    ASSERT_TRUE(fromFile.Load(path.c_str()));
    EXPECT_EQ(fromFile.FirstElement()->GetContent(), "\xAC");
    std::remove(path.c_str());

    // In memory no byte order mark is looked for.
    XML memory;
    EXPECT_FALSE(memory.LoadFromMemory(simple.data(), simple.size()));
}

TEST(XMLFiles, SaveAndLoadThroughFilesAndStreams)
{
    std::string path = TempPath("save.xml");
    XML document = AssetDocument();
    // Save writes exactly the text that ToString(2) gives.
    ASSERT_TRUE(document.Save(path.c_str()));
    EXPECT_EQ(ReadFile(path), document.ToString(2));
    XML loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded.FirstElement()->GetAttribute("Name"), "a&b");

    // An empty document reports false and leaves the existing file as it was.
    XML empty;
    EXPECT_FALSE(empty.Save(path.c_str()));
    EXPECT_EQ(ReadFile(path), document.ToString(2));
    std::remove(path.c_str());

    // An empty file fails to load.
    WriteFile(path, "");
    EXPECT_FALSE(loaded.Load(path.c_str()));
    std::remove(path.c_str());

    // A missing file fails and leaves the document without an element, and a null path fails too.
    EXPECT_FALSE(loaded.Load(TempPath("missing.xml").c_str()));
    EXPECT_EQ(loaded.FirstElement(), nullptr);
    EXPECT_FALSE(loaded.Load(nullptr));
    // A save into a folder that does not exist fails.
    EXPECT_FALSE(document.Save(TempPath("no/such/folder.xml").c_str()));

    MemoryStream out;
    ASSERT_TRUE(out.Open(2));
    EXPECT_TRUE(document.SaveToStream(&out));
    EXPECT_TRUE(out.IsGood());  // the stream stays open
    ByteBuffer bytes = out.GetBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), document.ToString(2));
    MemoryStream closed;
    // A stream that was never opened, an empty document and a null stream all fail.
    EXPECT_FALSE(document.SaveToStream(&closed));
    EXPECT_FALSE(empty.SaveToStream(&out));
    EXPECT_FALSE(document.SaveToStream(nullptr));

    // A stream that takes only part of a block fails the save.
    ShortWrites shortWrites;
    EXPECT_FALSE(document.SaveToStream(&shortWrites));

    // The bytes written to the stream load back to the same text.
    MemoryStream in(bytes, 1);
    XML again;
    ASSERT_TRUE(again.LoadFromStream(&in));
    EXPECT_EQ(again.ToString(2), document.ToString(2));
    EXPECT_FALSE(again.LoadFromStream(&closed));
    // Null memory fails even with a nonzero size.
    EXPECT_FALSE(again.LoadFromMemory(nullptr, 4));
}

// A document saved through a symbolic link replaces the file the link names, which keeps its
// mode; the link stays.
TEST(XMLFiles, SavesThroughALinkWriteTheFileItNames)
{
    // A relative link target is resolved from the link's own folder, so the link names
    // real/settings.xml.
    TempFolder folder;
    folder.Write("real/settings.xml", "old");
    ASSERT_EQ(chmod(folder.PathOf("real/settings.xml").c_str(), 0600), 0);
    ASSERT_EQ(symlink("real/settings.xml", folder.PathOf("settings.xml").c_str()), 0);
    XML document = AssetDocument();
    // The save goes through the link: the named file gets the new text, lstat still sees a link,
    // and the file keeps mode 0600. The mask 07777 keeps only the permission bits of st_mode.
    ASSERT_TRUE(document.Save(folder.PathOf("settings.xml").c_str()));
    EXPECT_EQ(folder.Read("real/settings.xml"), document.ToString(2));
    struct stat info = {};
    ASSERT_EQ(lstat(folder.PathOf("settings.xml").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(folder.PathOf("real/settings.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(XMLDocument, CopiesAddElementFindAndDump)
{
    XML document = AssetDocument();
    document.AddComment("kept here only");
    // The copy gets its own tree but none of the comments.
    XML copy(document);
    EXPECT_EQ(copy.ToString(2), AssetDocument().ToString(2));
    EXPECT_NE(copy.FirstElement(), document.FirstElement());
    EXPECT_EQ(copy.GetCommentCount(), 0u);
    XML& same = copy;  // self-assignment, spelled so that the compiler does not flag it
    copy = same;
    EXPECT_NE(copy.FirstElement(), nullptr);
    XML assigned;
    assigned = document;
    EXPECT_EQ(assigned.FindElement("Frame")->GetAttribute("Length"), "1");
    // An empty name finds nothing.
    EXPECT_EQ(assigned.FindElement(""), nullptr);

    XML built;
    XMLElement* first = new XMLElement("first");
    // With no top element, a null parent makes the new element the top. With one already present,
    // a null parent put "below" under "first".
    built.AddElement(nullptr, first);
    EXPECT_EQ(built.FirstElement(), first);
    built.AddElement(nullptr, new XMLElement("below"));
    built.AddElement(first->FirstChild(), new XMLElement("deeper"));
    EXPECT_EQ(Outline(first), "first\n  below\n    deeper\n");
    // After Clear the next element starts a new top element.
    built.Clear();
    XMLElement* second = new XMLElement("second");
    built.AddElement(nullptr, second);
    EXPECT_EQ(built.FirstElement(), second);

    std::vector<std::string> names;
    // Begin and End walk the whole tree in pre-order; for an empty document Begin already equals
    // End.
    for (XMLIterator it = document.Begin(); it != document.End(); ++it)
        names.push_back((*it)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Asset", "Frame"}));
    EXPECT_FALSE(XML().Begin() != XML().End());

    LogViewer viewer;
    // The dump starts with a title block and an empty line, followed by the elements' lines.
    document.Dump();
    ASSERT_GE(viewer.Lines().size(), 2u);
    EXPECT_EQ(viewer.Lines()[0], "XML-Tree-Dump:\n============\n\n");
    EXPECT_EQ(viewer.Lines()[1], "\n");
    EXPECT_TRUE(viewer.Contains("Element Asset ("));
    EXPECT_EQ(viewer.Last(), "/Element ");
}

TEST(XMLDocument, SubStrFromAnOffset)
{
    LogViewer viewer;
    // SubStr returns the rest from an offset. An offset at or past the end gives the empty string
    // and logs a message each time, so offset 3 on "abc" logs too.
    EXPECT_EQ(SubStr("abc", 1), "bc");
    EXPECT_TRUE(viewer.Lines().empty());
    EXPECT_EQ(SubStr("abc", 3), "");
    EXPECT_EQ(SubStr("abc", 9), "");
    EXPECT_EQ(viewer.Count("SubStr Offset zu gross!"), 2u);
}

TEST(XMLReader, DeepAndLargeDocumentsLoadWithoutRecursion)
{
    // 100000 nested opening tags followed by as many closing tags.
    const int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    XML document;
    ASSERT_TRUE(LoadText(document, text));
    XMLElement* element = document.FirstElement();
    unsigned count = 0;
    for (XMLIterator it(element); it != XMLIterator::End(); ++it)
        ++count;
    EXPECT_EQ(count, static_cast<unsigned>(depth));

    // Cutting off the last "</n>" leaves one element open, so the load fails.
    text.resize(text.size() - 4);
    EXPECT_FALSE(LoadText(document, text));
}

TEST(XMLWriter, DeepDocumentsWriteLinearTextThatReadsBack)
{
    // Indentation stops growing at some depth, so the text stays linear in the depth.
    const int depth = 5000;
    XML document;
    XMLElement* element = new XMLElement("n");
    document.AddTopElement(element);
    for (int i = 1; i < depth; ++i) {
        XMLElement* child = new XMLElement("n");
        element->AddChild(child);
        element = child;
    }
    element->SetContent("leaf", false);
    std::string text = document.ToString(2);
    // With the indentation capped, 300 bytes per level is an ample bound.
    EXPECT_LT(text.size(), static_cast<size_t>(depth) * 300);
    // The second level below the top is indented by one unit.
    EXPECT_NE(text.find("\r\n  <n>\r\n"), std::string::npos);

    XML loaded;
    ASSERT_TRUE(LoadText(loaded, text));
    // The reread tree writes the identical text.
    EXPECT_EQ(loaded.ToString(2), text);
    EXPECT_EQ(loaded.FindElement("n")->GetChildCount(), 1u);

    // A stream gets the same text, written in several blocks.
    MemoryStream out;
    ASSERT_TRUE(out.Open(2));
    ASSERT_TRUE(document.SaveToStream(&out));
    ByteBuffer bytes = out.GetBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), text);
}

namespace {

// A document of some size whose top element carries a generation number.
XML GenerationDocument(int generation)
{
    XML document;
    XMLElement* top = new XMLElement("Saves");
    top->SetAttribute("Generation", std::to_string(generation));
    // 300 entries make the file larger than the 4000 passed below. Each value combines generation
    // and index, so generation 2, entry 5 gives "value 2005".
    for (int i = 0; i < 300; ++i)
        top->AddChild(new XMLElement("Entry", "value " + std::to_string(generation * 1000 + i)));
    document.AddTopElement(top);
    return document;
}

}  // namespace

TEST(XMLFiles, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    TempFolder folder;
    std::string path = folder.PathOf("full.xml");
    ASSERT_TRUE(GenerationDocument(1).Save(path.c_str()));
    std::string old = ReadFile(path);
    ASSERT_GT(old.size(), 4000u);
    // The lambda returns 1 for a successful save and 0 for a failed one. The old file exceeds 4000
    // bytes, as checked above, so the test expects the save to fail and the file to stay byte for
    // byte as it was.
    int saved = RunWithFileSizeLimit(4000, [&] { return GenerationDocument(2).Save(path.c_str()) ? 1 : 0; });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadFile(path), old);
}

TEST(XMLFiles, SavesKilledMidwayLeaveTheLastCommittedFile)
{
    TempFolder folder;
    std::string path = folder.PathOf("killed.xml");
    ASSERT_TRUE(GenerationDocument(0).Save(path.c_str()));
    // The last generation a child reported as saved; the next round's child continues numbering
    // after it.
    int committed = 0;
    for (int round = 0; round < 24; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        // The child saves new generations without end and writes each number into the pipe only
        // after Save returned true. It leaves only when killed or when that write fails.
        if (child == 0) {
            close(report[0]);
            for (int generation = committed + 1;; ++generation)
                if (GenerationDocument(generation).Save(path.c_str()) &&
                    write(report[1], &generation, sizeof generation) != sizeof generation)
                    _exit(1);
        }
        ASSERT_GT(child, 0);
        close(report[1]);
        // A few commits, then the kill lands somewhere inside a later save.
        int generation = 0;
        // The parent reads one to three reports per round, so the kill falls at a varying point of
        // a later save.
        for (int seen = 0; seen < 1 + round % 3; ++seen)
            ASSERT_EQ(read(report[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(report[0]);
        committed = generation;

        // The file must load completely, carry at least the last reported generation and hold all
        // 300 entries.
        XML loaded;
        ASSERT_TRUE(loaded.Load(path.c_str())) << "round " << round;
        EXPECT_GE(std::stoi(loaded.FirstElement()->GetAttribute("Generation")), committed);
        EXPECT_EQ(loaded.FirstElement()->GetChildCount(), 300u);
    }
}

TEST(XMLReader, TagsSplitAlikeWhereverTheirPartsFall)
{
    // The reader looks at a tag sixteen, thirty-two or sixty-four bytes at a time: the same
    // parts must come out wherever a quote, an '=', a blank or the end falls.
    struct Shape {
        const char* attributes;  // after the name
        const char* outline;     // after the name in the outline
    };
    // Each shape is tried with names padded by 0 to 69 extra bytes, so every quote, '=', blank and
    // tag end lands at each offset of a read. A repeated name keeps the last value, and a quote
    // followed directly by a name leaves all of it in the first value.
    const Shape shapes[] = {
        {" a=\"1\" b='&lt;2' c=\"x y\"/", " a=1 b=<2 c=x y"},
        {" a=\"1\"\t\tb=\"2\"\r\n c=\"3\" ", " a=1 b=2 c=3"},
        {" a=\"'q'\" b='\"' c=\"=\" /", " a=q b=\" c=="},
        {" a=1 b=\"&amp;&AMP;\"/", " a=1 b=&&"},
        {" a=\"1\" a=\"2\" b=\"3\"", " a=2 b=3"},
        {" a=\"x\"b=\"y\"", " a=x\"b=\"y"},
    };
    for (const Shape& shape : shapes) {
        for (size_t pad = 0; pad < 70; ++pad) {
            std::string name = "n" + std::string(pad, 'x');
            std::string text = "<" + name + shape.attributes + ">";
            // Shapes ending in '/' close themselves; the others get a closing tag.
            if (text[text.size() - 2] != '/')
                text += "</" + name + ">";
            XML document;
            ASSERT_TRUE(LoadText(document, text)) << text;
            EXPECT_EQ(Outline(document.FirstElement()), name + shape.outline + "\n") << text;
        }
    }
    // Failing tags must give the same two messages at every padding; here the outline field holds
    // the first message.
    const Shape failures[] = {
        {" a=\"1", "Parse error - no closing '\"'"},
        {" a=\"1\" b", "no param set (kein '=') "},
        {" a b=\"1\"", "no param set ('=' zuweit weg)"},
    };
    for (const Shape& failure : failures) {
        for (size_t pad = 0; pad < 70; ++pad) {
            std::string tag = "n" + std::string(pad, 'x') + failure.attributes;
            LogViewer viewer;
            XML document;
            EXPECT_FALSE(LoadText(document, "<" + tag + "></n>")) << tag;
            EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{std::string(failure.outline) + "\n",
                                                                "Error parsing tag (" + tag + ")\n"}))
                << tag;
        }
    }
}

TEST(XMLReader, LoadedTreesOwnTheirTextsAndTakeEdits)
{
    XML document;
    {
        std::string text = "<a k=\"v&amp;w\" j='x'>one<b/>two<c>&lt;three&gt;</c></a>";
        ASSERT_TRUE(LoadText(document, text));
        text.assign(text.size(), '#');  // the caller's bytes change after the load
    }
    XMLElement* a = document.FirstElement();
    // After the caller's text is overwritten, the tree still holds its names, values and contents.
    EXPECT_EQ(Outline(a), "a k=v&w j=x [onetwo]\n  b\n  c [<three>]\n");

    // A longer value, a new attribute, decoded new content, a rename and a heap child must all
    // work on a loaded tree.
    a->SetAttribute("k", "a much longer value than the one read");
    a->SetAttribute("new", "added");
    a->FindElement("c")->SetContent("&amp;", true);
    a->FirstChild()->SetName("renamed");
    a->AddChild(new XMLElement("heap", "child"));
    EXPECT_EQ(Outline(a),
              "a k=a much longer value than the one read j=x new=added [onetwo]\n  renamed\n  c [&]\n  heap [child]\n");

    // A copy and moved children outlive the document's memory.
    std::unique_ptr<XMLElement> copy(a->Clone(true));
    XMLElement target("t");
    a->MoveChildrenTo(&target);
    // Clearing and a large new load must leave the clone and the moved children as they were.
    document.Clear();
    ASSERT_TRUE(LoadText(document, "<z>" + std::string(100000, 'y') + "</z>"));
    EXPECT_EQ(Outline(copy.get()),
              "a k=a much longer value than the one read j=x new=added [onetwo]\n  renamed\n  c [&]\n  heap [child]\n");
    EXPECT_EQ(Outline(&target), "t\n  renamed\n  c [&]\n  heap [child]\n");
}
