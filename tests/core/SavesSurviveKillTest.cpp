// A process killed at any point while it saves loses nothing it had saved before: the settings
// store's byte and XML forms and the registry file are replaced in one step, never cut.
#include "core/LocalRegistry.h"
#include "support/TempFolder.h"
#include "support/ChildProcess.h"

#include "plat/error.h"
#include "plat/registry.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <random>
#include <string>

namespace {

// Creates the key under HKEY_CURRENT_USER if needed and stores the number as a DWORD value named
// "v" plus the number; it returns the first failing status.
LSTATUS SetRegistryNumber(int number)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QvKill", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                     &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    std::string name = "v" + std::to_string(number);
    status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    return status;
}

// True only when the key opens and the value "v<number>" reads back as the number itself; a
// missing key or value gives false.
bool RegistryHasNumber(int number)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QvKill", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    int value = -1;
    DWORD size = sizeof value;
    std::string name = "v" + std::to_string(number);
    LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && value == number;
}

// Every round up to `last` is in the store.
bool HoldsRounds(const LocalRegistry& store, int last)
{
    // Round i is the key "k<i>" holding the text of i.
    for (int i = 0; i <= last; ++i)
        if (store.GetVar("k" + std::to_string(i)) != std::to_string(i))
            return false;
    return true;
}

}  // namespace

TEST(SavesSurviveKill, NoCommittedValueIsLostAndEveryFileLoads)
{
    TempFolder folder;
    // The registry calls in this test use files in the temporary folder.
    plat::test::UseRegistryIn(folder.Folder().c_str());
    std::string binary = folder.PathOf("settings.bin");
    std::string xml = folder.PathOf("settings.xml");
    // The fixed seed makes the kill points the same on every run.
    std::mt19937 random(20261215);
    int committed = -1;  // the last round whose saves all returned success
    for (int attempt = 0; attempt < 30; ++attempt) {
        // The child writes each round number into this pipe only after all three saves of that
        // round succeeded.
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        // Each child first puts every earlier committed round back into its store, so its saves
        // hold all rounds from 0 on.
        int first = committed + 1;
        pid_t child = StartChild([&] {
            close(report[0]);
            LocalRegistry store;
            for (int i = 0; i < first; ++i)
                store.SetVar("k" + std::to_string(i), std::to_string(i));
            // The loop runs until the kill; a failed save returns 1 and a failed report returns 2.
            for (int i = first;; ++i) {
                store.SetVar("k" + std::to_string(i), std::to_string(i));
                if (!store.SaveBinary(binary.c_str()) || !store.SaveXML(xml.c_str()) ||
                    SetRegistryNumber(i) != ERROR_SUCCESS)
                    return 1;
                if (write(report[1], &i, sizeof i) != sizeof i)
                    return 2;
            }
        });
        ASSERT_GT(child, 0);
        close(report[1]);
        // Let a few rounds through, then kill the child somewhere inside one of its saves.
        int rounds = static_cast<int>(random() % 3);
        int done = 0;
        while (rounds-- >= 0 && read(report[0], &done, sizeof done) == sizeof done)
            committed = done;
        // Up to 3999 yields place the kill at varying points inside the next round's saves.
        for (unsigned spin = random() % 4000; spin > 0; --spin)
            sched_yield();
        kill(child, SIGKILL);
        EXPECT_EQ(WaitForChild(child), -1) << "the child stopped by itself";
        close(report[0]);
        // Without at least one new report, this attempt would have tested nothing.
        ASSERT_GE(committed, first) << "no round was saved in attempt " << attempt;

        // Each form must still load and hold every committed round; a round that was cut off may
        // or may not be present.
        LocalRegistry fromBinary;
        ASSERT_TRUE(fromBinary.LoadBinary(binary.c_str())) << "after kill " << attempt;
        EXPECT_TRUE(HoldsRounds(fromBinary, committed)) << "after kill " << attempt;
        LocalRegistry fromXml;
        ASSERT_TRUE(fromXml.LoadXML(xml.c_str())) << "after kill " << attempt;
        EXPECT_TRUE(HoldsRounds(fromXml, committed)) << "after kill " << attempt;
        plat::test::UseRegistryIn(folder.Folder().c_str());
        for (int i = 0; i <= committed; ++i)
            ASSERT_TRUE(RegistryHasNumber(i)) << "round " << i << " after kill " << attempt;
    }
    plat::test::UseRegistryIn(nullptr);
}
