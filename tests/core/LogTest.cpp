/*
 * Checks the engine's plain, warning and error log calls and SendToViewer, with and without a
 * LogViewer present. A call's return value tells whether its line reached a viewer. Without a
 * viewer, warnings and errors go to stderr behind the program's name, and a repeated line is
 * folded into a count that the next different line flushes. With a viewer, each line gets its
 * channel prefix and a line feed and is cut at 4999 characters. The process-wide LogSettings mask
 * and prefix filter and mark lines, and any line sent from a thread other than the main one is
 * dropped.
 */
#include "core/Log.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <thread>

TEST(Log, WithoutViewerNothingIsSent)
{
    // With no viewer every call returns false, even the warning and error that are still printed
    // on stderr.
    EXPECT_FALSE(Log("plain %d", 1));
    EXPECT_FALSE(LogWarning("warning"));
    EXPECT_FALSE(LogError("error"));
}

// Without a viewer a person still sees warnings and errors: on stderr, behind the program's name.
TEST(Log, WithoutViewerWarningsAndErrorsReachStderr)
{
    // "qvtests" is the name of this test binary, which stderr lines carry in front of the channel
    // prefix.
    const std::string program = "qvtests: ";
    testing::internal::CaptureStderr();
    Log("plain %d", 1);
    LogWarning("Missing %s", "font");
    LogError("Component already has parent!");
    // An empty text still prints the program name, the prefix and the line feed.
    LogError("%s", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), program + "[Warning]Missing font\n" + program +
                                                          "[Error]Component already has parent!\n" + program +
                                                          "[Error]\n");

    // Once a viewer exists, errors go only to it, so the captured stderr stays empty.
    LogViewer viewer;
    testing::internal::CaptureStderr();
    LogError("seen by the viewer");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"[Error]seen by the viewer\n"}));
}

TEST(Log, RepeatedStderrLinesPrintOnceWithACount)
{
    const std::string program = "qvtests: ";
    testing::internal::CaptureStderr();
    // The repeat counter keeps its state across calls and tests, so a different line first closes
    // any run still open.
    LogWarning("between tests");  // ends any run left by an earlier test
    for (int i = 0; i < 4; ++i)
        LogError("Colour %d out of range", 7);
    // Trace: four equal "Colour 7" lines print once, and this different line flushes "repeated 3
    // more times"; its second copy becomes "once more", which the "done" warning flushes.
    LogError("Colour %d out of range", 8);
    LogError("Colour %d out of range", 8);
    LogWarning("done");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              program + "[Warning]between tests\n" + program + "[Error]Colour 7 out of range\n" + program +
                  "(last line repeated 3 more times)\n" + program + "[Error]Colour 8 out of range\n" + program +
                  "(last line repeated once more)\n" + program + "[Warning]done\n");
}

TEST(Log, ChannelsReachViewerWithPrefixAndLineFeed)
{
    LogViewer viewer;
    EXPECT_TRUE(LogWarning("Component %s", "x"));
    EXPECT_TRUE(LogError("Component already has parent!"));
    EXPECT_TRUE(Log("Event %s", "App.ShutDown"));
    // An empty format still reaches the viewer as a lone line feed.
    EXPECT_TRUE(Log("%s", ""));
    ASSERT_EQ(viewer.Lines().size(), 4u);
    EXPECT_EQ(viewer.Lines()[0], "[Warning]Component x\n");
    EXPECT_EQ(viewer.Lines()[1], "[Error]Component already has parent!\n");
    EXPECT_EQ(viewer.Lines()[2], "Event App.ShutDown\n");
    EXPECT_EQ(viewer.Lines()[3], "\n");
    // cbData counts the terminating zero: "[Warning]" + n + "\n" + 1 = n + 11.
    EXPECT_EQ(viewer.ByteCounts()[0], std::string("Component x").size() + 11);
}

TEST(Log, LongTextsAreCutAt4999CharactersOnEveryChannel)
{
    LogViewer viewer;
    std::string longText(7000, 'a');
    // The 7000 characters are cut to 4999 before the prefix and line feed are added, so the prefix
    // never counts against the limit.
    LogWarning("%s", longText.c_str());
    LogError("%s", longText.c_str());
    Log("%s", longText.c_str());
    ASSERT_EQ(viewer.Lines().size(), 3u);
    EXPECT_EQ(viewer.Lines()[0], "[Warning]" + std::string(4999, 'a') + "\n");
    EXPECT_EQ(viewer.Lines()[1], "[Error]" + std::string(4999, 'a') + "\n");
    EXPECT_EQ(viewer.Lines()[2], std::string(4999, 'a') + "\n");
}

TEST(Log, MaskAndPrefixOfTheSettings)
{
    LogViewer viewer;
    LogSettings* settings = LogSettings::Instance();
    // The default mask lets all three channels through; with only LOG_CHANNEL_ERROR set, the plain
    // and warning calls return false.
    EXPECT_EQ(settings->mask, 11u);
    settings->mask = LOG_CHANNEL_ERROR;
    EXPECT_FALSE(Log("off"));
    EXPECT_FALSE(LogWarning("off"));
    EXPECT_TRUE(LogError("on"));
    // The settings object is process-wide, so the mask and prefix are put back for later tests.
    settings->mask = 11;
    settings->prefix = "P:";
    Log("x");
    settings->prefix.clear();
    ASSERT_EQ(viewer.Lines().size(), 2u);
    EXPECT_EQ(viewer.Lines()[0], "[Error]on\n");
    EXPECT_EQ(viewer.Lines()[1], "P:x\n");
}

TEST(Log, SendToViewerNeedsATitleAndAWindow)
{
    // A null title fails and an unknown title fails; the viewer's title with a null class
    // succeeds, but the same title with a different class name fails.
    EXPECT_FALSE(SendToViewer("x\n", 0, nullptr, nullptr));
    EXPECT_FALSE(SendToViewer("x\n", 0, "No Such Window", nullptr));
    LogViewer viewer;
    EXPECT_TRUE(SendToViewer("x\n", 0, "Lognook V2", nullptr));
    EXPECT_FALSE(SendToViewer("x\n", 0, "Lognook V2", "OtherClass"));
    EXPECT_EQ(viewer.Lines().size(), 1u);
}

TEST(Log, LinesFromAnotherThreadAreDropped)
{
    LogViewer viewer;
    // Every flag starts true, so a false value afterwards proves the call itself returned false.
    bool sent[4] = {true, true, true, true};
    std::thread other([&] {
        sent[0] = Log("from the audio thread");
        sent[1] = LogWarning("warning %d", 1);
        sent[2] = LogError("error");
        sent[3] = SendToViewer("direct\n", 0, LOG_VIEWER_TITLE, nullptr);
    });
    other.join();
    for (bool one : sent)
        EXPECT_FALSE(one);
    EXPECT_TRUE(viewer.Lines().empty());
    // The main thread can still log after the other thread ends, and only its line is recorded.
    EXPECT_TRUE(Log("main again"));
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"main again\n"}));
}

// A plug-in logs with its own copy of the log: the count of a line it repeated is printed when
// it is unloaded, and the program still ends cleanly once it is gone.
TEST(Log, AModuleCountsItsRepeatsWhenUnloadedAndTheProgramEndsCleanly)
{
    // Runs the helper program under the headless video backend with stderr merged into the pipe.
    // The module's error appears once, its repeat count is flushed at unload, and "unloaded"
    // follows.
    FILE* run = popen("QV_VIDEO_BACKEND=headless '" QV_TEST_DIR "/qvloggingapp' 2>&1", "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[1024];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, run)) > 0;)
        output.append(buffer, got);
    int status = pclose(run);
    // Passes only on a normal exit with status 0; the status and the full output are printed
    // otherwise.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << output;
    EXPECT_EQ(output,
              "qvloggingapp: [Error]from the module\n"
              "qvloggingapp: (last line repeated 2 more times)\n"
              "unloaded\n");
}
