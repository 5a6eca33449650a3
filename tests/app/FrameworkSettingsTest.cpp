// The framework's stored settings: the settings chunk byte for byte, what a damaged chunk
// leaves, the key map, and stepping through a language list.
#include "app/Framework.h"
#include "app/LanguageList.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "support/LogViewer.h"
#include "support/Scoped.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test double whose LoadRenderer always fails, with KeyMap exposing the framework's key map so
// whole maps can be compared after a read.
class SettingsFramework : public QV::Gamebase::Framework {
public:
    bool LoadRenderer(const char*) override { return false; }
    const std::map<int, int>& KeyMap() const { return keyMap; }
};

// Writes the settings into a fresh memory stream and returns its bytes; a failed write is recorded
// as a test failure but the bytes are still returned.
ByteBuffer Written(SettingsFramework& framework)
{
    MemoryStream out;
    out.Open(STREAM_WRITE);
    EXPECT_TRUE(framework.WriteSettings(&out));
    return out.GetBuffer();
}

// Turns the hex text into bytes and returns what ReadSettings makes of them.
bool ReadFrom(SettingsFramework& framework, const std::string& hex)
{
    ByteBuffer bytes(hex);
    MemoryStream in(bytes, STREAM_READ);
    return framework.ReadSettings(&in);
}

}  // namespace

// Hex strings are grouped by field, one literal a field.
// clang-format off
TEST(FrameworkSettings, AnEmptyKeyMapWritesEighteenBytesEffectsVolumeFirst)
{
    SettingsFramework framework;
    // Traced layout: two leading bytes, a 4-byte little-endian payload length 0x0C = 12, then
    // entry count 0, effects volume 0x64 = 100 and music volume 0x50 = 80; 12 = 4 + 4 + 4 with no
    // entries, so 2 + 4 + 12 = 18 bytes in all.
    EXPECT_EQ("00F1" "0C000000" "00000000" "64000000" "50000000", Written(framework).ToHexString());
}

TEST(FrameworkSettings, KeyMapAndVolumesGoThroughTheChunkUnchanged)
{
    SettingsFramework framework;
    // INT_MAX as a value and a negative key check that both keep the full signed 32-bit range.
    framework.SetKeyMapping(3, 0x7FFFFFFF);
    framework.SetKeyMapping(-5, 7);
    framework.SetKeyMapping(1, 2);
    framework.SetKeyMapping(1, -1);  // replaces
    framework.SetVarI("FX.Volume", 60);
    framework.SetVarI("Music.Volume", 30);
    // Three entries make the payload 4 + 3 × 8 + 8 = 36 = 0x24 bytes; the key -5 is FBFFFFFF and
    // the value -1 is FFFFFFFF in two's complement.
    ByteBuffer bytes = Written(framework);
    // Entries in ascending key order, then effects and music volume.
    EXPECT_EQ("00F1" "24000000" "03000000" "FBFFFFFF07000000" "01000000FFFFFFFF" "03000000FFFFFF7F" "3C000000"
              "1E000000",
              bytes.ToHexString());

    SettingsFramework reader;
    reader.SetKeyMapping(99, 1);  // gone after the read
    MemoryStream in(bytes, STREAM_READ);
    // ReadSettings replaces the whole map rather than merging into the one already there.
    EXPECT_TRUE(reader.ReadSettings(&in));
    EXPECT_EQ(framework.KeyMap(), reader.KeyMap());
    EXPECT_EQ(60, reader.GetEffectsVolume());
    EXPECT_EQ(30, reader.GetMusicVolume());
    EXPECT_EQ(-1, reader.GetKeyMapping(1));
    // An absent key reads back as 0, so 0 cannot tell a missing key from one mapped to 0.
    EXPECT_EQ(0, reader.GetKeyMapping(99));
    // Only stored: the settings store keeps its own volumes.
    EXPECT_FALSE(reader.HasVar("FX.Volume"));

    // Removal reports whether a mapping existed: true the first time, false once it is gone.
    EXPECT_TRUE(reader.RemoveKeyMapping(3));
    EXPECT_FALSE(reader.RemoveKeyMapping(3));
    EXPECT_EQ(0, reader.GetKeyMapping(3));
}

TEST(FrameworkSettings, ADamagedOrForeignChunkLeavesTheResetValues)
{
    struct Case {
        const char* what;
        const char* hex;
    } cases[] = {
        {"nothing", ""},
        {"a header cut short", "00F10C00"},
        {"another chunk", "01F1" "0C000000" "00000000" "01000000" "02000000"},
        {"a payload too short for its fields", "00F1" "08000000" "00000000" "01000000"},
        {"a payload cut short", "00F1" "14000000" "01000000" "0500000006000000" "0100"},
    };
    // Each case starts from a mapping and a changed effects volume, so the checks show that a
    // failed read resets to an empty map and volumes 100 and 80; a declared length of 8 is below
    // the 12 that count and volumes need, and a declared 0x14 = 20 is followed by only 14 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFramework framework;
        framework.SetKeyMapping(4, 4);
        framework.SetVarI("FX.Volume", 10);
        EXPECT_FALSE(ReadFrom(framework, c.hex));
        EXPECT_TRUE(framework.KeyMap().empty());
        EXPECT_EQ(100, framework.GetEffectsVolume());
        EXPECT_EQ(80, framework.GetMusicVolume());
    }
    SettingsFramework framework;
    // A null stream fails in both directions.
    EXPECT_FALSE(framework.ReadSettings(nullptr));
    EXPECT_FALSE(framework.WriteSettings(nullptr));
}

TEST(FrameworkSettings, ACorruptCountReadsOnlyTheEntriesThePayloadHolds)
{
    LogViewer viewer;
    SettingsFramework framework;
    // Four billion entries announced, one present.
    EXPECT_TRUE(ReadFrom(framework, "00F1" "14000000" "FFFFFFFF" "0200000009000000" "2A000000" "0B000000"));
    EXPECT_EQ((std::map<int, int>{{2, 9}}), framework.KeyMap());
    EXPECT_EQ(42, framework.GetEffectsVolume());
    EXPECT_EQ(11, framework.GetMusicVolume());
    // The count is logged as unsigned, FFFFFFFF being 4294967295.
    EXPECT_TRUE(viewer.Contains("Framework::ReadSettings  Key count 4294967295 exceeds the 1 entries"));
}
// clang-format on

namespace {

// Language list fake: ids are served by index, GetLanguage throws std::out_of_range past the end,
// and SelectLanguage records every id asked for and refuses only 0x0C.
class FakeLanguages : public QV::Gamebase::ILanguageList {
public:
    explicit FakeLanguages(std::vector<int> list) : ids(std::move(list)) {}
    int GetLanguageCount() const override { return static_cast<int>(ids.size()); }
    int GetLanguage(int index) const override { return ids.at(static_cast<size_t>(index)); }
    bool SelectLanguage(int id) override
    {
        selected.push_back(id);
        return id != 0x0C;
    }
    std::vector<int> ids;
    std::vector<int> selected;
};

}  // namespace

TEST(FrameworkSettings, LanguagesStepRoundTheListAndFallBackToTheUsersLanguage)
{
    // Pins the user's locale through LC_ALL for the scope, so the default language does not depend
    // on the machine running the test.
    ScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
    SettingsFramework framework;
    EXPECT_EQ(0x07, framework.GetDefaultLanguage());  // no list: the user's language
    EXPECT_EQ(0x07, framework.NextLanguage(0x07));
    // Without a list no language can be selected.
    EXPECT_FALSE(framework.SetLanguage(0x07));

    FakeLanguages empty({});
    framework.SetLanguageList(&empty);
    EXPECT_EQ(0x07, framework.GetDefaultLanguage());
    // An empty list behaves as no list: stepping returns the id it was given.
    EXPECT_EQ(0x09, framework.PreviousLanguage(0x09));

    FakeLanguages languages({0x09, 0x07, 0x0C});
    framework.SetLanguageList(&languages);
    struct Step {
        int from, next, previous;
    } steps[] = {{0x09, 0x07, 0x0C}, {0x07, 0x0C, 0x09}, {0x0C, 0x09, 0x07}, {0x05, 0x05, 0x05}};
    // Stepping wraps at both ends, e.g. next after the last entry 0x0C is the first 0x09 and
    // previous before 0x09 is 0x0C, while an id not in the list, 0x05, comes back unchanged.
    for (const Step& s : steps) {
        EXPECT_EQ(s.next, framework.NextLanguage(s.from)) << s.from;
        EXPECT_EQ(s.previous, framework.PreviousLanguage(s.from)) << s.from;
    }
    EXPECT_EQ(0x07, framework.GetDefaultLanguage());
    // Changing LC_ALL mid-test shows the default is worked out from the locale on each call, not
    // kept from an earlier one.
    all.Set("fi_FI");
    EXPECT_EQ(0x0B, framework.GetDefaultLanguage());  // not in the list
    // SetLanguage passes on the list's answer: the fake accepts 0x07 and refuses 0x0C, and both
    // ids reach SelectLanguage.
    EXPECT_TRUE(framework.SetLanguage(0x07));
    EXPECT_FALSE(framework.SetLanguage(0x0C));
    EXPECT_EQ((std::vector<int>{0x07, 0x0C}), languages.selected);
}
