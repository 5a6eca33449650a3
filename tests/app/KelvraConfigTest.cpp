// The configuration file "kelvra.cfg" in the program folder: the renderer's display settings
// with the -f and -w switches, library names made into program-folder "dll" names, and the
// defaults with one warning when the file is missing or not a configuration. Every test of the
// file stands in this one suite, as they share the program folder's file.
#include "app/AppTestSupport.h"
#include "app/KelvraConfig.h"
#include "app/TestApp.h"
#include "support/LogViewer.h"
#include "win/AppPath.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using QV::Gamebase::tKFrameEvent;

namespace {

// Writes "kelvra.cfg" beside the program for the scope (null: makes sure there is none).
class ScopedConfig {
public:
    explicit ScopedConfig(const char* text) : path(AppPath("kelvra.cfg"))
    {
        std::remove(path.c_str());
        if (text)
            std::ofstream(path, std::ios::binary) << text;
    }
    ~ScopedConfig() { std::remove(path.c_str()); }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

private:
    std::string path;
};

// The command line for the scope.
class ScopedCommandLine {
public:
    explicit ScopedCommandLine(const char* text) { plat::test::SetCommandLine(text); }
    ~ScopedCommandLine() { plat::test::SetCommandLine(nullptr); }
};

class ConfigApp : public TestApp {
public:
    ~ConfigApp() override { UnloadPlugins(); }
    using CKFrameApp::displayDepth;
    using CKFrameApp::rendererLibraryName;
    using CKFrameApp::windowed;
    using Framework::inputLibraryName;
    using Framework::musicLibraryName;
    using Framework::soundLibraryName;
};

// The test plug-ins, named from the program folder.
const char* const TESTS = "../tests/";

}  // namespace

TEST(KelvraConfig, CommandLineSplitsAtBlanksAndGroupsInQuotes)
{
    struct Case {
        const char* line;
        std::list<std::string> arguments;
    } cases[] = {
        {"a.exe \"x y\" \"\" -w", {"a.exe", "x y", "", "-w"}},
        {"a.exe \"unclosed text", {"a.exe", "unclosed text"}},
        {"  a.exe   b\tc  ", {"a.exe", "b\tc"}},
        {"pre\"fix\"post", {"prefix", "post"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ScopedCommandLine line(c.line);
        ConfigApp app;
        app.ParseCommandLine();
        EXPECT_EQ(c.arguments, app.GetArguments()) << c.line;
    }

    ScopedCommandLine line("a.exe -f /w -fast - /");
    ConfigApp app;
    app.ParseCommandLine();
    for (const char* on : {"f", "w", "fast", ""})
        EXPECT_TRUE(app.HasSwitch(on)) << on;
    for (const char* off : {"F", "a.exe", "fas", "-f"})
        EXPECT_FALSE(app.HasSwitch(off)) << off;
}

TEST(KelvraConfig, RendererElementSetsTheDisplayModeAndTheSwitchesOverrideIt)
{
    struct Case {
        const char* attributes;
        const char* commandLine;
        bool windowed;
        int depth;
    } cases[] = {
        {"Depth=\"16\"", "a.exe", false, 16},  // no Windowed: full screen
        {"Windowed=\"Yes\" Depth=\"32\"", "a.exe", true, 32},
        {"Windowed=\"yes\"", "a.exe", false, 0},  // exactly "Yes"; no depth reads as 0
        {"Windowed=\"Yes\" Depth=\"24\"", "a.exe -f", false, 24},
        {"Depth=\"16\"", "a.exe -w", true, 16},
        {"Depth=\"16\"", "a.exe -w /f", true, 16},  // -w wins
        {"Depth=\"16\"", "a.exe -fast -W", false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " / " + c.commandLine);
        std::string text = std::string("<KelvraConfig><Renderer ") + c.attributes + ">" + TESTS +
                           "fake_renderer.xyz</Renderer></KelvraConfig>";
        ScopedConfig config(text.c_str());
        ScopedCommandLine line(c.commandLine);
        PluginLog log;
        ConfigApp app;
        app.ParseCommandLine();
        app.LoadPlugins();
        EXPECT_EQ(c.windowed, app.windowed);
        EXPECT_EQ(c.depth, app.displayDepth);
        EXPECT_EQ(std::string(TESTS) + "fake_renderer.dll", app.rendererLibraryName);
        EXPECT_NE(nullptr, app.GetRenderer());
        EXPECT_TRUE(log.lines.empty());      // loaded, not initialised
        EXPECT_EQ(nullptr, app.GetSound());  // nothing named, nothing loaded
    }
}

TEST(KelvraConfig, LibrariesAreDllNamesInTheProgramFolder)
{
    ScopedConfig config(
        "<?xml version=\"1.0\"?>\r\n<Root><KelvraConfig>\r\n"
        "<Sound>../tests/fake_sound</Sound>\r\n<Input>../tests/fake_input.so</Input>\r\n"
        "<Music>fake_music</Music>\r\n<Renderer/></KelvraConfig></Root>\r\n");
    FrameEventTrace events;
    ConfigApp app;
    app.EventProducer<tKFrameEvent>::AddListener(&events);
    app.LoadPlugins();
    EXPECT_EQ("../tests/fake_sound.dll", app.soundLibraryName);
    EXPECT_EQ("../tests/fake_input.dll", app.inputLibraryName);
    EXPECT_EQ("fake_music.dll", app.musicLibraryName);
    EXPECT_NE(KNullSound::Instance(), app.GetSound());
    EXPECT_NE(nullptr, app.GetSound());
    EXPECT_NE(nullptr, app.GetInput());
    // A bare name is not looked for beyond the program folder.
    EXPECT_EQ(nullptr, app.GetMusic());
    EXPECT_EQ(std::string(AppPath("fake_music.dll")), QV::Gamebase::KelvraConfig::LibraryPath("fake_music.dll"));
    // An empty renderer name loads nothing.
    EXPECT_EQ(".dll", app.rendererLibraryName);
    EXPECT_EQ(nullptr, app.GetRenderer());
    EXPECT_EQ((std::vector<int>{tKFrameEvent::RendererChanged, tKFrameEvent::SoundChanged, tKFrameEvent::MusicChanged,
                                tKFrameEvent::InputChanged}),
              events.types);
}

TEST(KelvraConfig, AMissingOrForeignFileGivesTheDefaultsAndOneWarning)
{
    struct Case {
        const char* text;
        const char* warning;
    } cases[] = {
        {nullptr, "KelvraConfig::Load  Could not read "},
        {"<KelvraConfig><Renderer>x", "KelvraConfig::Load  Could not read "},
        {"<Config><Renderer Windowed=\"Yes\">x</Renderer></Config>", "KelvraConfig::Load  No KelvraConfig element in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        ScopedConfig config(c.text);
        ScopedCommandLine line("a.exe -w");
        LogViewer viewer;
        ConfigApp app;
        app.ParseCommandLine();
        app.LoadPlugins();
        ASSERT_EQ(1u, viewer.Lines().size());
        EXPECT_EQ("[Warning]" + std::string(c.warning) + AppPath("kelvra.cfg") + ", using the defaults\n",
                  viewer.Lines()[0]);
        EXPECT_TRUE(app.windowed);
        EXPECT_EQ(16, app.displayDepth);
        EXPECT_EQ("", app.rendererLibraryName);
        EXPECT_EQ(nullptr, app.GetSound());
        EXPECT_EQ(nullptr, app.GetInput());
    }
}
