/*
 * Checks how the reader handles schemas and dates. With validation on, names defined by xs:element
 * or xs:simpleType go into a process-wide registry; an element whose name was never registered
 * fails the load, and CreateElement builds elements, children and default attributes from a stored
 * definition. Definitions are removed when their document is cleared or destroyed, but the names
 * stay known. xs:include loads each schema file once per process, cycles included, and places it
 * as a top-level sibling before the element that included it. The date tests check the text form
 * of times with minute offsets and with the local zone read from TZ.
 */
#include "text/DateTime.h"
#include "text/XML.h"
#include "text/XMLSchema.h"
#include "support/LogViewer.h"
#include "support/Scoped.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

using QV::Strings::XMLElement;

namespace {

bool LoadText(XML& document, const std::string& text)
{
    // The length is passed explicitly, so the text needs no terminator.
    return document.LoadFromMemory(text.data(), text.size());
}

// A schema file that removes itself; names are unique per process, as the set of included
// schemas lives as long as the process.
class SchemaFile {
public:
    // The process id in the name, e.g. "qv_schema_1234_once.xsd", keeps files from separate test
    // processes apart, because a path already included is not loaded again within a process.
    SchemaFile(const std::string& name, const std::string& text)
        : path(testing::TempDir() + "qv_schema_" + std::to_string(getpid()) + "_" + name)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any document includes it.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~SchemaFile() { std::remove(path.c_str()); }
    std::string Include() const { return "<xs:include schemaLocation=\"" + path + "\"/>"; }

    std::string path;
};

// Names of the document's top-level elements in sibling order; included schemas show up here ahead
// of the including element.
std::vector<std::string> TopLevelNames(const XML& document)
{
    std::vector<std::string> names;
    for (XMLIterator it = document.Begin(); it != document.End(); it = it.NextSibling())
        names.push_back((*it)->GetName());
    return names;
}

// From the expected output below, Kind defaults to the first enumeration, "Ghost", while Plain
// (empty restriction) and Free (type never registered) default to an empty value. LaterType is
// defined but used by no attribute.
const char kUnitSchema[] =
    "<xs:schema>"
    "<xs:simpleType name=\"KindType\"><xs:restriction>"
    "<xs:enumeration value=\"Ghost\"/><xs:enumeration value=\"Pellet\"/>"
    "</xs:restriction></xs:simpleType>"
    "<xs:simpleType name=\"PlainType\"><xs:restriction/></xs:simpleType>"
    "<xs:simpleType name=\"LaterType\"><xs:enumeration value=\"NotPlain\"/></xs:simpleType>"
    "<xs:element name=\"Unit\"><xs:complexType>"
    "<xs:sequence><xs:element name=\"Pos\"/><xs:element name=\"Dir\"><xs:attribute name=\"Len\"/></xs:element></xs:sequence>"
    "<xs:attribute name=\"Kind\" type=\"KindType\"/>"
    "<xs:attribute name=\"Plain\" type=\"PlainType\"/>"
    "<xs:attribute name=\"Free\" type=\"Unregistered\"/>"
    "</xs:complexType></xs:element>"
    "</xs:schema>";

}  // namespace

TEST(XMLSchema, WithoutValidationEveryNameLoadsAndNothingIsRegistered)
{
    LogViewer viewer;
    XML document;
    // Without validation, schema elements load as ordinary elements: nothing is logged, no
    // definition is stored, and IsKnownType accepts even a null element. A validating document
    // rejects null and any unregistered name.
    EXPECT_FALSE(document.IsValidating());
    ASSERT_TRUE(LoadText(document, "<xs:schema><xs:element name=\"PlainOnly\"/></xs:schema>"));
    EXPECT_TRUE(viewer.Lines().empty());
    EXPECT_EQ(document.GetTypeDefinition("PlainOnly"), nullptr);
    EXPECT_TRUE(document.IsKnownType(nullptr));
    XML validating(true);
    EXPECT_TRUE(validating.IsValidating());
    EXPECT_FALSE(validating.IsKnownType(nullptr));
    XMLElement unknown("PlainOnly");
    EXPECT_FALSE(validating.IsKnownType(&unknown));
}

TEST(XMLSchema, ValidationKnowsNamesFromTheirDefinitionOn)
{
    LogViewer viewer;
    XML first(true);
    // Tile is defined inside Level's definition and is registered as well, so the later
    // <Level><Tile/></Level> loads.
    ASSERT_TRUE(LoadText(first,
                         "<?xml version='1.0'?><xs:schema><xs:element name=\"Level\">"
                         "<xs:simpleType name=\"Tile\"/></xs:element><Level><Tile/></Level></xs:schema>"));
    EXPECT_TRUE(viewer.Contains("AddKnownType Level"));
    EXPECT_TRUE(viewer.Contains("AddKnownType Tile"));
    // The stored definition is the xs:element node itself, not a copy.
    EXPECT_EQ(first.GetTypeDefinition("Level"), first.FindElement("xs:element"));
    EXPECT_EQ(first.GetTypeDefinition("xs:schema"), nullptr);

    viewer.Clear();
    XML early(true);
    // A name is known only from its definition onward, so using Early before its definition fails
    // and logs exactly these two lines.
    EXPECT_FALSE(LoadText(early, "<xs:schema><Early/><xs:element name=\"Early\"/></xs:schema>"));
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"Unknown element type Early\n", "Error parsing tag (Early/)\n"}));

    // The registry is process-wide: a second document knows Level too.
    XML second(true);
    ASSERT_TRUE(LoadText(second, "<Level><Tile/></Level>"));
    std::unique_ptr<XMLElement> made(second.CreateElement("Level"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Level");
    EXPECT_EQ(made->GetContent(), "");

    // Once the defining document is gone the name stays known, but its definition is out of reach.
    first.Clear();
    EXPECT_EQ(second.GetTypeDefinition("Level"), nullptr);
    EXPECT_EQ(second.CreateElement("Level"), nullptr);
    XML third(true);
    EXPECT_TRUE(LoadText(third, "<Level/>"));
}

TEST(XMLSchema, ManyDefinitionsAreForgottenOneByOne)
{
    // Each deleted definition visits only its own registry entries.
    const int count = 40000;
    std::string text = "<xs:schema>";
    for (int i = 0; i < count; ++i)
        text += "<xs:element name=\"Many" + std::to_string(i) + "\"/>";
    text += "</xs:schema>";
    {
        // Leaving this scope destroys the schema, which must remove all 40000 definitions and the
        // alias.
        XML schema(true);
        ASSERT_TRUE(LoadText(schema, text));
        ASSERT_NE(schema.GetTypeDefinition("Many7"), nullptr);
        // A definition entered again under a second name is forgotten under both.
        XMLElement* first = schema.FirstElement()->FirstChild();
        // A second name for the same node; the checks below show it is removed with that node.
        XMLRegisterTypeDefinition("ManyAlias", first);
        EXPECT_EQ(schema.GetTypeDefinition("ManyAlias"), first);
    }
    XML later(true);
    EXPECT_EQ(later.GetTypeDefinition("Many0"), nullptr);
    EXPECT_EQ(later.GetTypeDefinition("ManyAlias"), nullptr);
    EXPECT_EQ(later.GetTypeDefinition("Many39999"), nullptr);
    // The name stays registered after its definition is gone, so the load still succeeds.
    EXPECT_TRUE(LoadText(later, "<Many123/>"));
}

TEST(XMLSchema, CreateElementBuildsChildrenAndDefaultAttributes)
{
    XML schema(true);
    ASSERT_TRUE(LoadText(schema, kUnitSchema));
    std::unique_ptr<XMLElement> unit(schema.CreateElement("Unit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->ToString(2),
              "<Unit Kind=\"Ghost\" Plain=\"\" Free=\"\">\r\n"
              "<Pos />\r\n"
              "<Dir Len=\"\" />\r\n"
              "</Unit>\r\n");
    ASSERT_EQ(unit->GetChildCount(), 2u);
    // Built children get their parent pointer set to the new element.
    EXPECT_EQ(unit->FirstChild()->GetParent(), unit.get());
    EXPECT_EQ(schema.CreateElement("xs:schema"), nullptr);
    EXPECT_EQ(schema.CreateElement("NeverDefined"), nullptr);

    XMLElement target("Target");
    schema.FillFromDefinition(&target, schema.GetTypeDefinition("Unit"));
    EXPECT_EQ(target.GetChildCount(), 2u);
    EXPECT_EQ(target.GetAttribute("Kind"), "Ghost");
    // A null target must be tolerated.
    schema.FillFromDefinition(nullptr, schema.GetTypeDefinition("Unit"));
}

TEST(XMLSchema, IncludeAddsTheSchemaOncePerProcess)
{
    SchemaFile file("once.xsd", "<xs:schema><xs:element name=\"Included\"/></xs:schema>");
    XML document;
    ASSERT_TRUE(LoadText(document, "<Level>" + file.Include() + "</Level>"));
    // The included schema is lifted out of Level and placed before it at the top level.
    EXPECT_EQ(TopLevelNames(document), (std::vector<std::string>{"xs:schema", "Level"}));
    EXPECT_EQ(document.FirstElement()->FirstChild()->GetAttribute("name"), "Included");

    XML again;
    ASSERT_TRUE(LoadText(again, "<Level>" + file.Include() + "</Level>"));
    // The same path was already included in this process, so the second document gets nothing
    // added, and a direct IncludeSchema on it still reports success.
    EXPECT_EQ(TopLevelNames(again), (std::vector<std::string>{"Level"}));
    EXPECT_TRUE(again.IncludeSchema(file.path));
}

TEST(XMLSchema, SchemasThatIncludeThemselvesLoadOnce)
{
    SchemaFile a("cycle_a.xsd", "");
    SchemaFile b("cycle_b.xsd", "");
    SchemaFile self("self.xsd", "");
    // The files are written after construction, because each one needs the other's path. In the
    // expected order, b lands before a: a's include of b completes first, b's include of a is
    // skipped, and then a itself is placed.
    std::ofstream(a.path, std::ios::binary) << "<xs:schema name=\"a\">" + b.Include() + "</xs:schema>";
    std::ofstream(b.path, std::ios::binary) << "<xs:schema name=\"b\">" + a.Include() + "</xs:schema>";
    std::ofstream(self.path, std::ios::binary) << "<xs:schema name=\"self\">" + self.Include() + "</xs:schema>";

    XML document;
    ASSERT_TRUE(LoadText(document, "<Level>" + a.Include() + self.Include() + "</Level>"));
    std::vector<std::string> names;
    for (XMLIterator it = document.Begin(); it != document.End(); it = it.NextSibling())
        names.push_back((*it)->GetName() + ":" + (*it)->GetAttribute("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"xs:schema:b", "xs:schema:a", "xs:schema:self", "Level:"}));
}

TEST(XMLSchema, FailedIncludeFailsTheLoadButIncludedSchemasStay)
{
    SchemaFile good("kept.xsd", "<xs:schema name=\"kept\"/>");
    std::string missing = testing::TempDir() + "qv_schema_missing_" + std::to_string(getpid()) + ".xsd";
    LogViewer viewer;
    XML document;
    std::string text = "<Level>" + good.Include() + "<xs:include schemaLocation=\"" + missing + "\"/></Level>";
    // The good include is kept even though the missing one fails the whole load and logs both
    // lines.
    EXPECT_FALSE(LoadText(document, text));
    EXPECT_TRUE(viewer.Contains("xs::include (" + missing + ") failed"));
    EXPECT_TRUE(viewer.Contains("Error parsing tag (xs:include schemaLocation=\"" + missing + "\"/)"));
    EXPECT_EQ(TopLevelNames(document), (std::vector<std::string>{"xs:schema"}));

    // A failed include may be tried again.
    std::ofstream(missing, std::ios::binary) << "<xs:schema/>";
    // A failed path is not recorded as included, so including it again after the file exists
    // succeeds.
    EXPECT_TRUE(document.IncludeSchema(missing));
    std::remove(missing.c_str());
    // An empty schemaLocation includes nothing.
    EXPECT_TRUE(LoadText(document, "<a><xs:include schemaLocation=\"\"/></a>"));
}

// Offsets are minutes east of UTC: 330 gives +05:30 and -570 gives -09:30.
TEST(XMLDateTime, TextWithZoneOffsets)
{
    struct Case {
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {60, "2024-03-01T14:05:09+01:00"},  {-300, "2024-03-01T14:05:09-05:00"}, {0, "2024-03-01T14:05:09+00:00"},
        {330, "2024-03-01T14:05:09+05:30"}, {-570, "2024-03-01T14:05:09-09:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLDateTimeText(2024, 3, 1, 14, 5, 9, c.offset), c.text);
    // Years are zero-padded to four digits.
    EXPECT_EQ(XMLDateTimeText(987, 12, 31, 0, 0, 0, 0), "0987-12-31T00:00:00+00:00");
}

TEST(XMLDateTime, NowCarriesTheLocalZone)
{
    ScopedEnvironment zone("TZ", nullptr);
    struct Case {
        const char* zone;
        const char* suffix;
    };
    // POSIX TZ offsets count westward, so "EST5" gives -05:00 and "<+0530>-5:30" gives +05:30.
    const Case cases[] = {{"UTC0", "+00:00"}, {"EST5", "-05:00"}, {"<+0530>-5:30", "+05:30"}, {"<+01>-1", "+01:00"}};
    const std::regex form("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{2}:\\d{2}");
    for (const Case& c : cases) {
        // Each case sets TZ before reading the current time, so the offset comes from that zone.
        zone.Set(c.zone);
        std::string text = XMLDateTimeNow();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        // The first 19 characters are "YYYY-MM-DDThh:mm:ss", so only the offset remains.
        EXPECT_EQ(text.substr(19), c.suffix) << c.zone;
    }
}
