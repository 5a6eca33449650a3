// Plug-in loading through real libraries: each failure leaves the program running with the
// silent sound or no input, a working plug-in becomes a service, and unloading exits and
// frees every plug-in in order.
#include "app/AppTestSupport.h"
#include "app/Framework.h"
#include "support/FakeInput.h"
#include "support/FakeSound.h"

#include <gtest/gtest.h>

using QV::Gamebase::tKFrameEvent;

namespace {

class TestFramework : public QV::Gamebase::Framework {
public:
    TestFramework() { EventProducer<tKFrameEvent>::AddListener(&events); }
    ~TestFramework() override { UnloadPlugins(); }
    bool LoadRenderer(const char*) override { return false; }
    FrameEventTrace events;
};

QV::IService* Service(const char* name)
{
    return QV::Service::Environment::Instance()->GetService(name);
}

typedef std::vector<std::string> Lines;

}  // namespace

TEST(Framework, EveryFailedSoundLoadInstallsTheSilentSoundWithOneEvent)
{
    const char* libraries[] = {"no_such_library", "fake_no_interface", "fake_null_interface", "fake_sound_initfails"};
    for (const char* library : libraries) {
        SCOPED_TRACE(library);
        PluginLog log;
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadSound(PluginPath(library).c_str()));
        EXPECT_EQ(KNullSound::Instance(), framework.GetSound());
        EXPECT_EQ(std::vector<int>{tKFrameEvent::SoundChanged}, framework.events.types);
        EXPECT_EQ(nullptr, Service("Sound"));
        if (std::string(library) == "fake_sound_initfails") {
            EXPECT_EQ((Lines{"sound.Init", "sound.Exit", "sound.Unloaded"}), log.lines);
        }
    }
}

TEST(Framework, AWorkingSoundBecomesTheServiceAndHearsTheEffectsVolume)
{
    TestFramework framework;
    framework.SetVar("FX.Volume", "30");  // no sound yet: only stored
    EXPECT_EQ(30, framework.GetEffectsVolume());

    KSound* sound = framework.LoadSound(PluginPath("fake_sound").c_str());
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(sound, framework.GetSound());
    EXPECT_EQ(static_cast<QV::Service::Service*>(sound), Service("Sound"));
    EXPECT_EQ(std::vector<int>{tKFrameEvent::SoundChanged}, framework.events.types);
    FakeSound* fake = static_cast<FakeSound*>(sound);
    EXPECT_EQ(16, fake->lastBits);
    EXPECT_TRUE(fake->volumes.empty());  // the default volumes are not sent

    framework.SetVar("FX.Volume", "60");
    framework.SetVar("FX.Volumes", "70");
    EXPECT_EQ(std::vector<int>{60}, fake->volumes);
}

TEST(Framework, InputFailuresLeaveNoInputServiceOrEvent)
{
    const char* libraries[] = {"no_such_library", "fake_no_interface", "fake_null_interface", "fake_input_initfails"};
    for (const char* library : libraries) {
        SCOPED_TRACE(library);
        PluginLog log;
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadInput(PluginPath(library).c_str()));
        EXPECT_EQ(nullptr, framework.GetInput());
        EXPECT_TRUE(framework.events.types.empty());
        EXPECT_EQ(nullptr, Service("Input"));
        if (std::string(library) == "fake_input_initfails") {
            EXPECT_EQ((Lines{"input.Init", "input.Exit", "input.Unloaded"}), log.lines);
        }
    }
}

TEST(Framework, LoadingInputAgainFreesTheFirstBeforeTheSecondStarts)
{
    PluginLog log;
    TestFramework framework;
    KInput* first = framework.LoadInput(PluginPath("fake_input").c_str());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Service("Input"));
    EXPECT_EQ(std::vector<int>{tKFrameEvent::InputChanged}, framework.events.types);
    log.lines.clear();

    KInput* second = framework.LoadInput(PluginPath("fake_input").c_str());
    ASSERT_NE(nullptr, second);
    // Removing the service and the framework both stop the plug-in; then it is unloaded.
    EXPECT_EQ((Lines{"input.Exit", "input.Exit", "input.Unloaded", "input.Init"}), log.lines);
    EXPECT_EQ(second, Service("Input"));
}

TEST(Framework, MusicIsSilentForNoNameOrAFailedInitAndAbsentForAMissingLibrary)
{
    {
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadMusic(nullptr));
        EXPECT_EQ(KNullMusic::Instance(), framework.GetMusic());
        EXPECT_TRUE(framework.events.types.empty());
    }
    {
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadMusic(PluginPath("no_such_library").c_str()));
        EXPECT_EQ(nullptr, framework.GetMusic());
        EXPECT_EQ(std::vector<int>{tKFrameEvent::MusicChanged}, framework.events.types);
    }
    {
        PluginLog log;
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadMusic(PluginPath("fake_music_initfails").c_str()));
        EXPECT_EQ(KNullMusic::Instance(), framework.GetMusic());
        EXPECT_TRUE(framework.events.types.empty());
        EXPECT_EQ(nullptr, Service("Music"));
        EXPECT_EQ((Lines{"music.Init", "music.Exit", "music.Exit", "music.Unloaded"}), log.lines);
    }
    {
        PluginLog log;
        TestFramework framework;
        ASSERT_NE(nullptr, framework.LoadMusic(PluginPath("fake_music").c_str()));
        EXPECT_EQ(std::vector<int>{tKFrameEvent::MusicChanged}, framework.events.types);
        framework.SetVar("Music.Volume", "50");
        EXPECT_EQ(50, framework.GetMusicVolume());
        EXPECT_EQ((Lines{"music.Init", "music.SetVolume 50"}), log.lines);
    }
}

TEST(Framework, UnloadPluginsStopsAndFreesSoundThenMusicThenInput)
{
    PluginLog log;
    TestFramework framework;
    framework.LoadInput(PluginPath("fake_input").c_str());
    framework.LoadMusic(PluginPath("fake_music").c_str());
    framework.LoadSound(PluginPath("fake_sound").c_str());
    log.lines.clear();

    framework.UnloadPlugins();
    EXPECT_EQ((Lines{"sound.Exit", "sound.Exit", "sound.Unloaded", "music.Exit", "music.Exit", "music.Unloaded",
                     "input.Exit", "input.Exit", "input.Unloaded"}),
              log.lines);
    EXPECT_EQ(nullptr, framework.GetSound());
    EXPECT_EQ(nullptr, framework.GetInput());
    EXPECT_EQ(nullptr, Service("Sound"));
    EXPECT_EQ(nullptr, Service("Input"));
    EXPECT_EQ(nullptr, Service("Music"));
    log.lines.clear();
    framework.UnloadPlugins();
    EXPECT_TRUE(log.lines.empty());
}
