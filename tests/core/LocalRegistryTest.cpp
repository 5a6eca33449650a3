/*
 * Tests LocalRegistry, a store of string keys and string values kept in key order. The store calls
 * listeners on changes, offers typed reads and writes that convert through text, can merge another
 * store, and saves and loads both a length-prefixed byte form and an XML form. The file also tests
 * RegistryVar, which acts on one key like a number or string variable. Recorder is the listener
 * used throughout: it logs each change code with the key's value at that moment, or "gone" if the
 * key no longer exists. TempPath builds per-process file names, and Bytes keeps embedded zero
 * bytes.
 */
#include "core/LocalRegistry.h"
#include "io/MemoryStream.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Records every change it hears, with the value the key has at that moment.
struct Recorder {
    explicit Recorder(LocalRegistry* store) : store(store) {}
    void OnChange(int code, const std::string& key)
    {
        heard.push_back({code, key + (store->HasVar(key) ? "=" + store->GetVar(key) : " gone")});
    }
    LocalRegistry::Listener Delegate() { return MakeDelegate(this, &Recorder::OnChange); }

    LocalRegistry* store;
    std::vector<std::pair<int, std::string>> heard;
};

typedef std::vector<std::pair<int, std::string>> Heard;

std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "qv_registry_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The bytes of a literal, zeros included.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

std::vector<std::pair<std::string, std::string>> Entries(const LocalRegistry& store)
{
    return {store.GetVars().begin(), store.GetVars().end()};
}

}  // namespace

TEST(LocalRegistry, ListenersHearEveryChangeInOrder)
{
    LocalRegistry store;
    Recorder first(&store), second(&store);
    store.AddListener(first.Delegate());
    store.AddListener(second.Delegate());
    store.AddListener(first.Delegate());  // equal delegates are listed once

    store.SetVar("a", "1");
    store.SetVar("a", "1");
    store.SetVar("b", "2");
    store.RemoveVar("a");
    store.RemoveVar("missing");
    // Code 0 marks a key's first set and code 1 any later set, even to the same value. Code 2
    // marks a removal: RemoveVar calls listeners after the entry is gone, unlike Clear below.
    // Removing a missing key is silent.
    EXPECT_EQ(first.heard, (Heard{{0, "a=1"}, {1, "a=1"}, {0, "b=2"}, {2, "a gone"}}));
    EXPECT_EQ(second.heard, first.heard);

    store.SetVar("a", "3");
    first.heard.clear();
    store.RemoveListener(second.Delegate());
    store.Clear();
    // Key order, each heard while its entry still exists.
    EXPECT_EQ(first.heard, (Heard{{2, "a=3"}, {2, "b=2"}}));
    EXPECT_TRUE(store.IsEmpty());
    // second heard the four changes above plus the set of a to 3, and was removed before Clear.
    EXPECT_EQ(second.heard.size(), 5u);
    EXPECT_EQ(store.GetVar("a"), "");
    EXPECT_FALSE(store.HasVar("a"));
}

TEST(LocalRegistry, TypedAccessWritesAndReadsText)
{
    LocalRegistry store;
    store.SetVarI("i", -42);
    EXPECT_EQ(store.GetVar("i"), "-42");
    EXPECT_EQ(store.GetVarI("i"), -42);
    store.AddVarI("i", 50);
    EXPECT_EQ(store.GetVar("i"), "8");
    store.SetVarI("max", 2147483647);
    store.AddVarI("max", 1);
    // Adding 1 to the int maximum wraps around to the minimum.
    EXPECT_EQ(store.GetVar("max"), "-2147483648");
    store.SetVar("text", "42abc");
    // Reading stops at the first non-digit, and a missing key reads as 0.
    EXPECT_EQ(store.GetVarI("text"), 42);
    EXPECT_EQ(store.GetVarI("absent"), 0);

    store.SetVarL("l", -7);
    EXPECT_EQ(store.GetVar("l"), "-7");
    store.AddVarL("l", 10);
    EXPECT_EQ(store.GetVar("l"), "3");
    store.SetVar("big", "4294967297");
    EXPECT_EQ(store.GetVarL("big"), 4294967297LL);
    store.AddVarL("big", 1);  // the low 32 bits plus 1
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1 and the result is 2.
    EXPECT_EQ(store.GetVar("big"), "2");

    store.SetVarU("u", 4294967295u);
    EXPECT_EQ(store.GetVar("u"), "4294967295");
    EXPECT_EQ(store.GetVarU("u"), 4294967295u);
    store.AddVarU("u", 1);
    // Unsigned addition wraps from the maximum to 0.
    EXPECT_EQ(store.GetVar("u"), "0");
    EXPECT_EQ(store.GetVarU("absent"), 0u);

    for (float value : {0.1f, 1.0f, -3.25f, 1e-7f, 123456.789f}) {
        store.SetVarF("f", value);
        // The text form must keep enough digits for each value, 1e-7 included, to read back as the
        // same float.
        EXPECT_EQ(store.GetVarF("f"), value) << store.GetVar("f");
    }
    store.SetVarF("f", 1.5f);
    store.AddVarF("f", 0.25f);
    EXPECT_EQ(store.GetVarF("f"), 1.75f);
    EXPECT_EQ(store.GetVarF("absent"), 0.0f);
}

TEST(LocalRegistry, MergeCopiesSilently)
{
    LocalRegistry store, other;
    store.SetVar("keep", "mine");
    other.SetVar("keep", "theirs");
    other.SetVar("new", "1");
    Recorder recorder(&store);
    store.AddListener(recorder.Delegate());
    // Without overwrite, existing keys keep their values and only missing keys are added; with
    // overwrite, other's values replace them.
    store.Merge(other, false);
    EXPECT_EQ(Entries(store), (std::vector<std::pair<std::string, std::string>>{{"keep", "mine"}, {"new", "1"}}));
    store.Merge(other, true);
    EXPECT_EQ(store.GetVar("keep"), "theirs");
    // Merging a store into itself is allowed, and no merge calls any listener.
    store.Merge(store, true);
    EXPECT_TRUE(recorder.heard.empty());
}

TEST(LocalRegistry, ByteFormIsExactAndRoundTrips)
{
    LocalRegistry store;
    store.SetVar("k", "v");
    MemoryStream out;
    ASSERT_TRUE(out.Open(2));
    EXPECT_TRUE(store.WriteToStream(&out));
    ByteBuffer bytes = out.GetBuffer();
    // A little-endian 32-bit entry count comes first. Each entry follows as a 32-bit length and
    // the key bytes, then a 32-bit length and the value bytes.
    const unsigned char expected[] = {1, 0, 0, 0, 1, 0, 0, 0, 'k', 1, 0, 0, 0, 'v'};
    ASSERT_EQ(bytes.Size(), sizeof expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()),
              std::string(reinterpret_cast<const char*>(expected), sizeof expected));

    store.SetVar("b.c", "");
    // A value holding a zero byte and a high byte checks that lengths, not terminators, bound each
    // string.
    store.SetVar("a", Bytes("\0\xE4"));
    std::string path = TempPath("store.bin");
    ASSERT_TRUE(store.SaveBinary(path.c_str()));
    LocalRegistry loaded;
    loaded.SetVar("stale", "x");
    Recorder recorder(&loaded);
    loaded.AddListener(recorder.Delegate());
    ASSERT_TRUE(loaded.LoadBinary(path.c_str()));
    EXPECT_EQ(Entries(loaded), Entries(store));
    EXPECT_EQ(recorder.heard, (Heard{{2, "stale=x"}}));  // reading itself calls no listener
    std::remove(path.c_str());

    // A failed load still leaves the store empty, and a save into a missing folder fails.
    EXPECT_FALSE(loaded.LoadBinary(path.c_str()));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_FALSE(store.SaveBinary(TempPath("no/such/folder.bin").c_str()));
    MemoryStream closed;
    EXPECT_FALSE(loaded.ReadFromStream(&closed));
}

TEST(LocalRegistry, ASaveThatCannotBeWrittenWhollyFailsAndKeepsTheOldFile)
{
    std::string path = TempPath("full.bin");
    LocalRegistry old;
    old.SetVar("kept", "1");
    ASSERT_TRUE(old.SaveBinary(path.c_str()));
    std::string before = ReadFile(path);
    // The save needs over 10,000 bytes, 100 values of 100 bytes each, well above the 4096-byte
    // limit. So it must fail, and the earlier file must stay as it was, byte for byte.
    int result = RunWithFileSizeLimit(4096, [&] {
        LocalRegistry big;
        for (int i = 0; i < 100; ++i)
            big.SetVar("key" + std::to_string(i), std::string(100, 'x'));
        return big.SaveBinary(path.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), before);
    std::remove(path.c_str());
}

TEST(LocalRegistry, ShortOrCorruptByteFormsStopAtTheEnd)
{
    struct Case {
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Expected entries are in key order, so an empty key comes first.
    const Case cases[] = {
        // A count of four billion with one entry behind it: one empty entry more, then the end.
        {Bytes("\xFF\xFF\xFF\xFF\x01\0\0\0k\x01\0\0\0v"), {{"", ""}, {"k", "v"}}},
        // The data ends inside the second key: what was read, then one partial entry.
        {Bytes("\x02\0\0\0\x01\0\0\0k\x01\0\0\0v\x05\0\0\0ab"), {{"ab", ""}, {"k", "v"}}},
        // A length prefix far beyond the data.
        {Bytes("\x01\0\0\0\xF0\xFF\xFF\x7Fxyz"), {{"xyz", ""}}},
        {Bytes("\x03\0"), {}},
        {std::string(), {}},
        // Another kind of file: its first bytes taken as a count and a length.
        {"<?xml version='1.0'?><Registry/>", {{"rsion='1.0'?><Registry/>", ""}}},
    };
    for (const Case& c : cases) {
        LocalRegistry store;
        MemoryStream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1);
        // The entries read so far stay, but what ended early was not read.
        EXPECT_FALSE(store.ReadFromStream(&in)) << c.bytes;
        EXPECT_EQ(Entries(store), c.entries);
    }
    // A file with no bytes at all fails to load and leaves the store empty.
    std::string path = TempPath("empty.bin");
    std::ofstream(path, std::ios::binary).close();
    LocalRegistry store;
    EXPECT_FALSE(store.LoadBinary(path.c_str()));
    EXPECT_TRUE(store.IsEmpty());
    std::remove(path.c_str());
}

TEST(LocalRegistry, XMLFormNestsKeyPartsAndReadsPathEntriesBack)
{
    LocalRegistry store;
    store.SetVar("a.b.c", "1");
    store.SetVar("x.b.d", "2");
    store.SetVar("top", "<&>");
    store.SetVar("ends.", "nothing written");
    store.SetVar("..dots..here", "3");
    std::string path = TempPath("store.xml");
    // Keys are split at dots and empty parts are dropped. Elements come in key order, so
    // "..dots..here" leads, and values are escaped. A key ending in a dot is written as an empty
    // element without its value. Lines end with CRLF and use two-space indents.
    ASSERT_TRUE(store.SaveXML(path.c_str()));
    EXPECT_EQ(ReadFile(path),
              "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
              "<Registry>\r\n"
              "  <dots>\r\n"
              "    <here>3</here>\r\n"
              "  </dots>\r\n"
              "  <a>\r\n"
              "    <b>\r\n"
              "      <c>1</c>\r\n"
              "    </b>\r\n"
              "  </a>\r\n"
              "  <ends />\r\n"
              "  <top>&lt;&amp;&gt;</top>\r\n"
              "  <x>\r\n"
              "    <b>\r\n"
              "      <d>2</d>\r\n"
              "    </b>\r\n"
              "  </x>\r\n"
              "</Registry>\r\n");

    LocalRegistry loaded;
    Recorder recorder(&loaded);
    loaded.AddListener(recorder.Delegate());
    ASSERT_TRUE(loaded.LoadXML(path.c_str()));
    // Every element becomes an entry, so each level above a value is loaded as a key with an empty
    // value.
    EXPECT_EQ(Entries(loaded), (std::vector<std::pair<std::string, std::string>>{{"a", ""},
                                                                                 {"a.b", ""},
                                                                                 {"a.b.c", "1"},
                                                                                 {"dots", ""},
                                                                                 {"dots.here", "3"},
                                                                                 {"ends", ""},
                                                                                 {"top", "<&>"},
                                                                                 {"x", ""},
                                                                                 {"x.b", ""},
                                                                                 {"x.b.d", "2"}}));
    // Unlike the byte form, an XML load calls listeners, once per entry in document order,
    // starting with dots.
    EXPECT_EQ(recorder.heard.size(), 10u);
    EXPECT_EQ(recorder.heard.front(), (std::pair<int, std::string>{0, "dots="}));
    std::remove(path.c_str());

    // Loading a removed file fails and leaves the store empty.
    EXPECT_FALSE(loaded.LoadXML(path.c_str()));
    EXPECT_TRUE(loaded.IsEmpty());
    std::ofstream(path, std::ios::binary) << "<Other><Registry><k>v</k></Registry></Other>";
    // The Registry element is found below another top element, and its name is not part of the
    // keys.
    ASSERT_TRUE(loaded.LoadXML(path.c_str()));
    EXPECT_EQ(Entries(loaded), (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
    // The walk goes on to the end of the document, with keys there from the top element down.
    std::ofstream(path, std::ios::binary)
        << "<Other><Registry><k><j>v</j></k></Registry><after><z>1</z></after></Other>";
    ASSERT_TRUE(loaded.LoadXML(path.c_str()));
    EXPECT_EQ(Entries(loaded), (std::vector<std::pair<std::string, std::string>>{
                                   {"Other.after", ""}, {"Other.after.z", "1"}, {"k", ""}, {"k.j", "v"}}));
    std::ofstream(path, std::ios::binary) << "<Other><k>v</k></Other>";
    // Without any Registry element, the load fails.
    EXPECT_FALSE(loaded.LoadXML(path.c_str()));
    std::remove(path.c_str());
}

TEST(LocalRegistry, DeeplyNestedXMLLoadsInTimeWithItsKeys)
{
    // Each level's key is its parent's plus one part: building keys from the root for every
    // element made such a file take minutes.
    const int depth = 6000;
    std::string text = "<Registry>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "v";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "<b>w</b></Registry>";
    std::string path = TempPath("deep.xml");
    std::ofstream(path, std::ios::binary) << text;
    LocalRegistry store;
    ASSERT_TRUE(store.LoadXML(path.c_str()));
    // depth levels of a plus the one b give depth + 1 = 6001 entries.
    EXPECT_EQ(store.GetVars().size(), size_t(depth + 1));
    std::string deepest = "a";
    for (int i = 1; i < depth; ++i)
        deepest += ".a";
    EXPECT_EQ(store.GetVar(deepest), "v");
    EXPECT_EQ(store.GetVar("b"), "w");
    std::remove(path.c_str());
}

TEST(RegistryVar, BehavesLikeAVariableOfTheStore)
{
    LocalRegistry store;
    Recorder recorder(&store);
    store.AddListener(recorder.Delegate());
    // Constructing a RegistryVar with an initial value sets the key, which listeners hear as a
    // first set.
    RegistryVar n(&store, "n", "5");
    EXPECT_EQ(recorder.heard, (Heard{{0, "n=5"}}));

    // Post-increment returns a RegistryVar that still reads 5 while the store holds 6, so the copy
    // keeps the old value.
    RegistryVar before = n++;
    EXPECT_EQ(static_cast<int>(before), 5);
    EXPECT_EQ(static_cast<std::string>(before), "5");
    EXPECT_EQ(store.GetVar("n"), "6");
    EXPECT_EQ(static_cast<int>(n), 6);
    EXPECT_EQ(static_cast<int>(n--), 6);
    EXPECT_EQ(static_cast<int>(--n), 4);
    EXPECT_EQ(static_cast<int>(++n), 5);

    n += 10;
    EXPECT_EQ(store.GetVar("n"), "15");
    n -= 20;
    n *= 3;
    EXPECT_EQ(store.GetVar("n"), "-15");
    n /= 2;
    EXPECT_EQ(store.GetVar("n"), "-7");
    // Dividing by zero leaves -7 in place.
    n /= 0;
    EXPECT_EQ(store.GetVar("n"), "-7");
    n = -2147483647 - 1;
    // Dividing the int minimum by -1 leaves it unchanged.
    n /= -1;
    EXPECT_EQ(store.GetVar("n"), "-2147483648");

    RegistryVar f(&store, "f", "1.5");
    f += 1.0f;
    // Floats are stored as text with six decimals.
    EXPECT_EQ(store.GetVar("f"), "2.500000");
    f *= 2.0f;
    f -= 0.5f;
    f /= 2.0f;
    // 2.5 × 2 = 5, minus 0.5 gives 4.5, and halving gives 2.25.
    EXPECT_EQ(store.GetVar("f"), "2.250000");
    EXPECT_EQ(static_cast<float>(f), 2.25f);
    f = 0.1f;
    EXPECT_EQ(store.GetVar("f"), "0.100000");

    RegistryVar s(&store, "s", "ab");
    // On a string value += appends, and assigning an int later stores its decimal text.
    s += std::string("cd");
    EXPECT_EQ(s.ToString(), "abcd");
    s = std::string("x");
    EXPECT_EQ(store.GetVar("s"), "x");
    s = 7;
    EXPECT_EQ(store.GetVar("s"), "7");
}
