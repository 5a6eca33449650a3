// Plug-in loading through real libraries: each failure leaves the program running with the
// silent sound or no input and says which file is wrong and how, a working plug-in becomes a
// service, and unloading exits and frees every plug-in in order.
#include "app/AppTestSupport.h"
#include "app/Framework.h"
#include "support/FakeInput.h"
#include "support/ChildProcess.h"
#include "support/FakeSound.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

using QV::Gamebase::tKFrameEvent;

namespace {

// Framework whose frame events are recorded from construction, so events raised during a load are
// seen; the destructor unloads plug-ins so no service outlives the case that made it, and
// LoadRenderer always fails.
class TestFramework : public QV::Gamebase::Framework {
public:
    TestFramework() { EventProducer<tKFrameEvent>::AddListener(&events); }
    ~TestFramework() override { UnloadPlugins(); }
    bool LoadRenderer(const char*) override { return false; }
    FrameEventTrace events;
};

// Looks a service up by name in the process-wide environment, where loaded plug-ins are
// registered.
QV::IService* Service(const char* name)
{
    return QV::Service::Environment::Instance()->GetService(name);
}

typedef std::vector<std::string> Lines;

}  // namespace

TEST(Framework, EveryFailedSoundLoadInstallsTheSilentSoundWithOneEvent)
{
    // A missing file, a library without the plug-in interface, one whose interface is null, and a
    // sound plug-in whose Init fails.
    const char* libraries[] = {"no_such_library", "fake_no_interface", "fake_null_interface", "fake_sound_initfails"};
    for (const char* library : libraries) {
        SCOPED_TRACE(library);
        PluginLog log;
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadSound(PluginPath(library).c_str()));
        // Every failure still installs the silent sound and raises exactly one SoundChanged event,
        // yet registers no Sound service.
        EXPECT_EQ(KNullSound::Instance(), framework.GetSound());
        EXPECT_EQ(std::vector<int>{tKFrameEvent::SoundChanged}, framework.events.types);
        EXPECT_EQ(nullptr, Service("Sound"));
        // A sound plug-in whose Init fails is exited once and then unloaded.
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
    // The loaded sound is the registered Sound service, compared through its service base.
    EXPECT_EQ(static_cast<QV::Service::Service*>(sound), Service("Sound"));
    EXPECT_EQ(std::vector<int>{tKFrameEvent::SoundChanged}, framework.events.types);
    FakeSound* fake = static_cast<FakeSound*>(sound);
    // lastBits records the value the framework starts the sound with, here 16.
    EXPECT_EQ(16, fake->lastBits);
    EXPECT_TRUE(fake->volumes.empty());  // the default volumes are not sent

    framework.SetVar("FX.Volume", "60");
    // Only the exact variable name reaches the sound: FX.Volumes is not forwarded, so just 60
    // arrives.
    framework.SetVar("FX.Volumes", "70");
    EXPECT_EQ(std::vector<int>{60}, fake->volumes);
}

TEST(Framework, InputFailuresLeaveNoInputServiceOrEvent)
{
    // The same failures as for sound, but input has no silent fallback: nothing is installed and
    // no event is raised.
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

TEST(Framework, AnInputLoadThatFindsNoInputPluginNamesItsFileAndWhatIsWrong)
{
    // Builds broken candidates in a temporary folder: a whole copy of a real library, its first
    // 200 bytes, a folder and a symlink to /dev/null, each with the .so ending.
    TempFolder folder;
    std::filesystem::copy_file(QV_TEST_DIR "/qvrelocplugin.so", folder.PathOf("whole.so"));
    folder.Write("cut.so", folder.Read("whole.so").substr(0, 200));
    std::filesystem::create_directory(folder.PathOf("folder.so"));
    std::filesystem::create_symlink("/dev/null", folder.PathOf("device.so"));
    struct Case {
        std::string library;
        std::string problem;
    } cases[] = {
        {PluginPath("no_such_library"), PluginFile("no_such_library") + " is missing"},
        {folder.PathOf("cut.dll"), folder.PathOf("cut.so") + " is damaged or cut short"},
        {folder.PathOf("folder.dll"), folder.PathOf("folder.so") + " is a folder, not a library"},
        {folder.PathOf("device.dll"), folder.PathOf("device.so") + " is a device, not a library"},
        // Whole libraries that the dynamic loader refuses, with its reason.
        {PluginPath("qvneedsgone"), PluginFile("qvneedsgone") + " cannot be loaded: libqvgone.so.1 is missing"},
        {PluginPath("qvundefined"),
         PluginFile("qvundefined") + " cannot be loaded: the symbol qvtest::Missing(int) is undefined"},
        {PluginPath("fake_sound"), PluginFile("fake_sound") + " is a sound plug-in, not an input plug-in"},
        {PluginPath("fake_renderer"), PluginFile("fake_renderer") + " is a renderer plug-in, not an input plug-in"},
        {PluginPath("fake_music"), PluginFile("fake_music") + " is a music plug-in, not an input plug-in"},
        {PluginPath("fake_no_interface"), PluginFile("fake_no_interface") + " is not an input plug-in"},
        {folder.PathOf("whole.dll"), folder.PathOf("whole.so") + " is not an input plug-in"},
        {PluginPath("fake_input_no_interface"), PluginFile("fake_input_no_interface") + " has no input interface"},
        {PluginPath("fake_input_null_interface"), PluginFile("fake_input_null_interface") + " has no input interface"},
        // A plug-in that does not start says why itself.
        {PluginPath("fake_input_initfails"), ""},
    };
    // Each case passes a .dll name while the problem text names the .so file beside it; the texts
    // tell apart a missing file, a short or damaged one, a folder, a device, a loader refusal with
    // its reason, a plug-in of another kind, a library with no plug-in interface and an input
    // plug-in without an input interface.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        PluginLog log;
        TestFramework framework;
        EXPECT_EQ(nullptr, framework.LoadInput(c.library.c_str()));
        EXPECT_EQ(c.problem, framework.GetPluginProblem());
        EXPECT_EQ(nullptr, Service("Input"));
        EXPECT_TRUE(framework.events.types.empty());
    }
    TestFramework framework;
    // A successful load leaves the problem text empty.
    ASSERT_NE(nullptr, framework.LoadInput(PluginPath("fake_input").c_str()));
    EXPECT_EQ("", framework.GetPluginProblem());
}

TEST(Framework, APluginTheUserMayNotReadIsSaidToBeUnreadable)
{
    // The test needs a folder that the user nobody can reach, and is skipped when there is none.
    TempFolder folder(TempFolder::Reach::Nobody);
    if (!folder.NobodyReaches())
        GTEST_SKIP() << "no temporary folder that the user nobody can reach";
    // Mode 0755 lets nobody into the folder, so only the file's own mode decides the result.
    ASSERT_EQ(0, chmod(folder.Folder().c_str(), 0755));
    std::filesystem::copy_file(PluginFile("fake_input"), folder.PathOf("private.so"));
    // Root reads anything: the load is made as nobody then, of root's file.
    ASSERT_EQ(0, chmod(folder.PathOf("private.so").c_str(), geteuid() == 0 ? 0600 : 0));
    std::string expected = folder.PathOf("private.so") + " cannot be read";
    // The lambda runs as nobody and reports only through its return value, so a wrong problem text
    // is printed to stderr where the failure output shows it.
    int result = RunAsNobody([&] {
        TestFramework framework;
        bool refused = framework.LoadInput(folder.PathOf("private.dll").c_str()) == nullptr;
        if (framework.GetPluginProblem() != expected)
            std::fprintf(stderr, "problem: \"%s\"\n", framework.GetPluginProblem().c_str());
        return refused && framework.GetPluginProblem() == expected ? 0 : 1;
    });
    EXPECT_EQ(0, result) << "expected \"" << expected << "\"";
}

TEST(Framework, PluginsOfAnotherKindAreNeverCalledAndCountAsMissing)
{
    PluginLog log;
    TestFramework framework;
    // Each mismatched kind is refused before the plug-in is made: input stays absent, sound falls
    // back to the silent sound, and music becomes null rather than silent music, the last two each
    // raising one change event.
    EXPECT_EQ(nullptr, framework.LoadInput(PluginPath("fake_sound").c_str()));
    EXPECT_EQ(nullptr, framework.GetInput());
    EXPECT_EQ(nullptr, framework.LoadSound(PluginPath("fake_input").c_str()));
    EXPECT_EQ(KNullSound::Instance(), framework.GetSound());
    EXPECT_EQ(PluginFile("fake_input") + " is an input plug-in, not a sound plug-in", framework.GetPluginProblem());
    EXPECT_EQ(nullptr, framework.LoadMusic(PluginPath("fake_sound").c_str()));
    EXPECT_EQ(nullptr, framework.GetMusic());
    EXPECT_EQ(PluginFile("fake_sound") + " is a sound plug-in, not a music plug-in", framework.GetPluginProblem());
    EXPECT_EQ((std::vector<int>{tKFrameEvent::SoundChanged, tKFrameEvent::MusicChanged}), framework.events.types);
    EXPECT_EQ(nullptr, Service("Input"));
    EXPECT_EQ(nullptr, Service("Sound"));
    EXPECT_EQ(nullptr, Service("Music"));
    // Not one of them was made, let alone started.
    EXPECT_TRUE(log.lines.empty());
}

TEST(Framework, LoadingInputAgainFreesTheFirstBeforeTheSecondStarts)
{
    PluginLog log;
    TestFramework framework;
    KInput* first = framework.LoadInput(PluginPath("fake_input").c_str());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Service("Input"));
    EXPECT_EQ(std::vector<int>{tKFrameEvent::InputChanged}, framework.events.types);
    // Clears the log so only what the second load does is compared.
    log.lines.clear();

    KInput* second = framework.LoadInput(PluginPath("fake_input").c_str());
    ASSERT_NE(nullptr, second);
    // Removing the service and the framework both stop the plug-in; then it is unloaded.
    EXPECT_EQ((Lines{"input.Exit", "input.Exit", "input.Unloaded", "input.Init"}), log.lines);
    // The first plug-in is exited and unloaded before the second's Init, and the Input service
    // then points at the second.
    EXPECT_EQ(second, Service("Input"));
}

TEST(Framework, MusicIsSilentForNoNameOrAFailedInitAndAbsentForAMissingLibrary)
{
    {
        TestFramework framework;
        // No name gives silent music and no event, while a missing library leaves no music at all
        // and one MusicChanged event.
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
        // A music plug-in whose Init fails is exited twice before unloading, and silent music is
        // installed without an event.
        EXPECT_EQ((Lines{"music.Init", "music.Exit", "music.Exit", "music.Unloaded"}), log.lines);
    }
    {
        PluginLog log;
        TestFramework framework;
        ASSERT_NE(nullptr, framework.LoadMusic(PluginPath("fake_music").c_str()));
        EXPECT_EQ(std::vector<int>{tKFrameEvent::MusicChanged}, framework.events.types);
        // Music.Volume reaches the loaded plug-in as SetVolume with the same number.
        framework.SetVar("Music.Volume", "50");
        EXPECT_EQ(50, framework.GetMusicVolume());
        EXPECT_EQ((Lines{"music.Init", "music.SetVolume 50"}), log.lines);
    }
}

TEST(Framework, UnloadPluginsStopsAndFreesSoundThenMusicThenInput)
{
    PluginLog log;
    TestFramework framework;
    // Loaded as input, music, sound; unloading below goes sound, music, input whatever the load
    // order.
    framework.LoadInput(PluginPath("fake_input").c_str());
    framework.LoadMusic(PluginPath("fake_music").c_str());
    framework.LoadSound(PluginPath("fake_sound").c_str());
    log.lines.clear();

    framework.UnloadPlugins();
    EXPECT_EQ((Lines{"sound.Exit", "sound.Exit", "sound.Unloaded", "music.Exit", "music.Exit", "music.Unloaded",
                     "input.Exit", "input.Exit", "input.Unloaded"}),
              log.lines);
    // After unloading, the sound getter returns null, not the silent sound.
    EXPECT_EQ(nullptr, framework.GetSound());
    EXPECT_EQ(nullptr, framework.GetInput());
    EXPECT_EQ(nullptr, Service("Sound"));
    EXPECT_EQ(nullptr, Service("Input"));
    EXPECT_EQ(nullptr, Service("Music"));
    log.lines.clear();
    // A second unload finds nothing loaded and logs nothing.
    framework.UnloadPlugins();
    EXPECT_TRUE(log.lines.empty());
}
