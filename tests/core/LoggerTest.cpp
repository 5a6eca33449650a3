/*
 * Checks DebugService, which keeps two switches for each system name, both off at first: one sends
 * the system's lines to the log viewer, the other appends them to log.txt beside the program with
 * CRLF endings. Log passes its text unchanged and LogFormat formats it first; both cut the text at
 * 4999 characters. Calls from a thread other than the main one write nothing, and the service can
 * be registered and found through the Environment locator as an IDebugService.
 */
#include "core/Environment.h"
#include "core/Logger.h"
#include "win/AppPath.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Reads the whole file in binary mode, so the CRLF endings are compared byte for byte.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(Logger, SwitchesPerSystem)
{
    DebugService logger;
    EXPECT_FALSE(logger.IsChannelEnabled("Renderer"));
    EXPECT_FALSE(logger.IsFileLogEnabled("Renderer"));

    // What "/log:Renderer,Sound" does at start-up.
    logger.EnableChannel("Renderer", true);
    logger.EnableChannel("Sound", true);
    EXPECT_TRUE(logger.IsChannelEnabled("Renderer"));
    EXPECT_TRUE(logger.IsChannelEnabled("Sound"));
    EXPECT_FALSE(logger.IsFileLogEnabled("Sound"));
    // Names are matched case-sensitively, so "sound" is a system of its own.
    EXPECT_FALSE(logger.IsChannelEnabled("sound"));

    // A record made by the file switch starts with the viewer switch on.
    logger.EnableFileLog("Net", true);
    EXPECT_TRUE(logger.IsFileLogEnabled("Net"));
    EXPECT_TRUE(logger.IsChannelEnabled("Net"));
    // Turning the viewer switch off leaves the file switch on; the two are kept apart in one
    // record.
    logger.EnableChannel("Net", false);
    EXPECT_FALSE(logger.IsChannelEnabled("Net"));
    EXPECT_TRUE(logger.IsFileLogEnabled("Net"));
}

TEST(Logger, ViewerLinesPassTextUnchanged)
{
    LogViewer viewer;
    DebugService logger;
    logger.Log("Sound", "never switched on");
    logger.LogFormat("Sound", "%d", 1);
    EXPECT_TRUE(viewer.Lines().empty());

    logger.EnableChannel("Sound", true);
    // Log does not format its text, so "%s" and "%n" reach the viewer unchanged, and a null text
    // gives an empty line.
    logger.Log("Sound", "100% loud %s %n");
    logger.LogFormat("Sound", "volume %d%%", 80);
    logger.Log("Sound", nullptr);
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"100% loud %s %n\n", "volume 80%\n", "\n"}));

    viewer.Clear();
    logger.EnableChannel("Sound", false);
    // The switch is off again, so this line is dropped; the only line recorded is the one for
    // "Long", cut to 4999 characters.
    logger.Log("Sound", "off again");
    std::string longText(6000, 'z');
    logger.EnableChannel("Long", true);
    logger.LogFormat("Long", "%s", longText.c_str());
    ASSERT_EQ(viewer.Lines().size(), 1u);
    EXPECT_EQ(viewer.Lines()[0], std::string(4999, 'z') + "\n");
}

TEST(Logger, FileLinesAreAppendedToLogTxtBesideTheProgram)
{
    const std::string path = AppPath("log.txt");
    // Text written in advance shows that the logger appends to log.txt and does not truncate it.
    std::ofstream(path, std::ios::binary) << "earlier line\r\n";
    LogViewer viewer;
    DebugService logger;
    logger.EnableFileLog("Net", true);
    // Only the file switch is left on, so the viewer must stay empty.
    logger.EnableChannel("Net", false);
    logger.Log("Net", "50% sent");
    logger.LogFormat("Net", "packet %d of %s", 2, "3");
    logger.Log("Quiet", "not written");
    // The "Quiet" line is missing because that system has no switch on.
    EXPECT_EQ(ReadFile(path), "earlier line\r\n50% sent\r\npacket 2 of 3\r\n");
    EXPECT_TRUE(viewer.Lines().empty());

    // Both switches: the viewer gets the same text ended by a line feed only.
    logger.EnableChannel("Net", true);
    logger.Log("Net", "both");
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"both\n"}));
    EXPECT_EQ(ReadFile(path), "earlier line\r\n50% sent\r\npacket 2 of 3\r\nboth\r\n");
    std::remove(path.c_str());

    // A missing file is created.
    logger.Log("Net", "fresh");
    EXPECT_EQ(ReadFile(path), "fresh\r\n");
    std::remove(path.c_str());
}

TEST(Logger, AnotherThreadWritesNothing)
{
    const std::string path = AppPath("log.txt");
    // The file is removed first, so its absence after the thread ends proves that the thread wrote
    // nothing.
    std::remove(path.c_str());
    LogViewer viewer;
    DebugService logger;
    logger.EnableFileLog("Sound", true);
    logger.EnableChannel("Sound", true);
    std::thread other([&] {
        logger.Log("Sound", "buffer underrun");
        logger.LogFormat("Sound", "voice %d", 3);
    });
    other.join();
    EXPECT_TRUE(viewer.Lines().empty());
    EXPECT_FALSE(std::ifstream(path).good());

    logger.Log("Sound", "from main");
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"from main\n"}));
    EXPECT_EQ(ReadFile(path), "from main\r\n");
    std::remove(path.c_str());
}

TEST(Logger, IsFoundAsServiceLogger)
{
    DebugService logger;
    QV::Service::Environment* locator = QV::Service::Environment::Instance();
    // The test name is removed at the end because the Environment instance is shared by the whole
    // process.
    locator->SetService("LoggerUnderTest", &logger);
    // GetService returns the service type, so a dynamic_cast recovers the IDebugService interface.
    IDebugService* found = dynamic_cast<IDebugService*>(locator->GetService("LoggerUnderTest"));
    ASSERT_EQ(found, &logger);
    found->EnableChannel("Plugin", true);
    EXPECT_TRUE(logger.IsChannelEnabled("Plugin"));
    locator->RemoveService("LoggerUnderTest");
}
