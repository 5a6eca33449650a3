// The sound plug-in as the program loads it: the real library through the framework, SDL's
// dummy audio driver for a device, and the sounds of a small asset project.
#include "app/AssetLoader.h"
#include "app/Framework.h"
#include "app/KSound.h"
#include "core/Environment.h"
#include "plugins/ThreadSignals.h"
#include "plugins/WavBuilder.h"
#include "support/LogViewer.h"
#include "support/Scoped.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using Kelvra::Asset::ASSET_SOUND;
using Kelvra::Asset::KAsset;

namespace {

// Refuses every renderer and unloads the plug-ins when destroyed, so these tests load the sound
// library alone.
class SoundFramework : public QV::Gamebase::Framework {
public:
    ~SoundFramework() override { UnloadPlugins(); }
    bool LoadRenderer(const char*) override { return false; }
};

// The process-wide environment where the plug-in registers its Sound service and where the fixture
// registers the asset loader.
QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

const std::string kLibrary = std::string(QV_PROGRAM_DIR) + "/dx8sound.dll";

class Dx8SoundTest : public ::testing::Test {
protected:
    // program is built from a path inside temp, which is declared before it and so already exists.
    Dx8SoundTest() : program(temp.PathOf("qvtests").c_str()) {}

    void SetUp() override
    {
        std::vector<uint8_t> beep = ConstantWav(44100, 4410, 8000);
        temp.Write("sfx/beep.wav", std::string(beep.begin(), beep.end()));
        // One readable sound and three faulty entries: a cut-off RIFF header, a file that does not
        // exist, and an entry with no File.
        temp.Write("sfx/broken.wav", "RIFF\x04\x00\x00\x00WAVEfmt ");
        temp.Write("sounds.assetproject",
                   "<AssetProject>\r\n"
                   "<AssetGroup Type=\"Sound\">\r\n"
                   "<Sound Name=\"Beep\" File=\"sfx/beep.wav\"/>\r\n"
                   "<Sound Name=\"Broken\" File=\"sfx/broken.wav\"/>\r\n"
                   "<Sound Name=\"Missing\" File=\"sfx/none.wav\"/>\r\n"
                   "<Sound Name=\"Nameless\"/>\r\n"
                   "</AssetGroup>\r\n"
                   "</AssetProject>\r\n");
        ASSERT_TRUE(loader.LoadProject(temp.PathOf("sounds.assetproject").c_str()));
        // Registered before any test loads the plug-in, which attaches its sounds to the loader's
        // assets.
        Locator()->SetService("AssetLoader", &loader);
    }

    void TearDown() override
    {
        // The plug-in goes before the loader service is removed and the assets are released.
        framework.UnloadPlugins();
        Locator()->RemoveService("AssetLoader");
        loader.ReleaseAll();
    }

    tSoundHandle Handle(const char* name)
    {
        KAsset* asset = loader.GetAsset(ASSET_SOUND, name);
        // The handle the plug-in stored in the asset's Sound property; 0 once the asset is gone.
        return asset ? reinterpret_cast<tSoundHandle>(asset->GetProperty("Sound")) : 0;
    }

    TempFolder temp;
    ScopedProgramPath program;
    // SDL's dummy driver gives an audio device without sound hardware; one test switches it to a
    // driver that does not exist.
    ScopedEnvironment driver{"SDL_AUDIODRIVER", "dummy"};
    // Unset by default; one test points it at a file that then lists each sound played.
    ScopedEnvironment playLog{"PIMBLE_SOUND_LOG", nullptr};
    Kelvra::Asset::KAssetLoader loader;
    LogViewer viewer;
    // Declared last so it is destroyed first, unloading the plug-in while the loader and the
    // environment settings still exist.
    SoundFramework framework;
};

}  // namespace

TEST_F(Dx8SoundTest, InitAttachesTheSoundsThatReadAndLogsTheOthers)
{
    KSound* sound = framework.LoadSound(kLibrary.c_str());
    ASSERT_NE(nullptr, sound) << ::testing::PrintToString(viewer.Lines());
    EXPECT_EQ(static_cast<QV::Service::Service*>(sound), Locator()->GetService("Sound"));
    EXPECT_NE(0, Handle("Beep"));
    // Only Beep keeps an asset; each faulty entry can't be fetched afterwards and leaves its own
    // log line.
    EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Broken"));
    EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Missing"));
    EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Nameless"));
    EXPECT_TRUE(viewer.Contains("DX8Sound: sound Broken: sfx/broken.wav: "))
        << ::testing::PrintToString(viewer.Lines());
    EXPECT_TRUE(viewer.Contains("DX8Sound: sound Missing: cannot open "));
    EXPECT_TRUE(viewer.Contains("DX8Sound: sound Nameless has no File"));

    // The second Init of start-up changes nothing.
    tSoundHandle beep = Handle("Beep");
    EXPECT_TRUE(sound->Init(Locator(), nullptr, 16));
    EXPECT_EQ(beep, Handle("Beep"));
}

TEST_F(Dx8SoundTest, PlayLogsEachSoundPlayedAndRefusesForeignHandles)
{
    playLog.Set(temp.PathOf("played.txt").c_str());
    KSound* sound = framework.LoadSound(kLibrary.c_str());
    ASSERT_NE(nullptr, sound);
    tSoundHandle beep = Handle("Beep");
    EXPECT_TRUE(sound->Play(beep, 0));
    EXPECT_TRUE(sound->Play(beep, 0));
    // Handle 0 and, below, the address of a plain int are both refused.
    EXPECT_FALSE(sound->Play(0, 0));
    int notASound = 0;
    EXPECT_FALSE(sound->Play(reinterpret_cast<tSoundHandle>(&notASound), 0));
    EXPECT_TRUE(sound->SetVolume(20, 1));
    EXPECT_TRUE(sound->StopAll());
    EXPECT_EQ("Beep\nBeep\n", temp.Read("played.txt"));

    // Stopped, the sound is gone from its asset and plays no more.
    sound->Exit();
    EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Beep"));
    EXPECT_FALSE(sound->Play(beep, 0));
    EXPECT_EQ("Beep\nBeep\n", temp.Read("played.txt"));
}

TEST_F(Dx8SoundTest, LoadAndUnloadCyclesAttachAndDetachTheSounds)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Loading three times over shows that each unload detaches what the load attached.
        ASSERT_NE(nullptr, framework.LoadSound(kLibrary.c_str()));
        EXPECT_NE(0, Handle("Beep"));
        framework.UnloadPlugins();
        EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Beep"));
        EXPECT_EQ(nullptr, Locator()->GetService("Sound"));
    }
}

TEST_F(Dx8SoundTest, WithoutAnAudioDriverTheSilentSoundStandsIn)
{
    driver.Set("no-such-driver");
    // No output opens, so LoadSound gives null and the framework falls back to the null sound.
    EXPECT_EQ(nullptr, framework.LoadSound(kLibrary.c_str()));
    EXPECT_EQ(KNullSound::Instance(), framework.GetSound());
    EXPECT_EQ(nullptr, Locator()->GetService("Sound"));
    EXPECT_EQ(nullptr, loader.GetAsset(ASSET_SOUND, "Beep"));
    EXPECT_TRUE(viewer.Contains("DX8Sound: no audio output")) << ::testing::PrintToString(viewer.Lines());
}

// The audio threads SDL starts leave Ctrl+C and SIGTERM to the main thread, which turns them
// into a close.
TEST_F(Dx8SoundTest, ItsThreadsLeaveTerminationSignalsToTheMainThread)
{
    // Counted and captured before loading: afterwards there must be more threads, but the same set
    // taking the termination signals.
    size_t before = ThreadCount();
    std::set<pid_t> taking = ThreadsTakingTermination();
    ASSERT_NE(nullptr, framework.LoadSound(kLibrary.c_str()));
    EXPECT_GT(ThreadCount(), before) << "no audio thread";
    EXPECT_EQ(ThreadsTakingTermination(), taking);
}
