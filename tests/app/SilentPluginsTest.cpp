// The silent sound and music stand in for missing plug-ins: every call the program makes
// succeeds and nothing else happens.
#include "app/KFrameEvent.h"
#include "app/KInput.h"
#include "app/KMusic.h"
#include "app/KRenderer.h"
#include "app/KSound.h"
#include "app/RenderFrame.h"
#include "core/Environment.h"

#include <gtest/gtest.h>

TEST(SilentPlugins, AnswerSuccessToEveryCallTheProgramMakes)
{
    KSound* sound = KNullSound::Instance();
    QV::IEnvironment* locator = QV::Service::Environment::Instance();
    EXPECT_TRUE(sound->Init(locator, nullptr, 16));
    EXPECT_TRUE(sound->Init(locator, nullptr, 16));  // the game initialises it twice
    EXPECT_TRUE(sound->SetVolume(20, 1));
    EXPECT_TRUE(sound->Play(0, 0));
    EXPECT_TRUE(sound->Play(12345, 0));
    EXPECT_TRUE(sound->StopAll());
    sound->OnEvent(tGlobalEvent(1, "anything"));
    sound->Exit();
    sound->Exit();

    KMusic* music = KNullMusic::Instance();
    EXPECT_TRUE(music->Init(locator, nullptr));
    EXPECT_TRUE(music->SetVolume(80));
    music->Exit();
}
