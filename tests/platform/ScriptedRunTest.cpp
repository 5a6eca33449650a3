// Headless runs of a real program: a small program with the main loop's shape is started with
// a frame-stamped input script and the fixed-step clock, and prints what each frame received.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The result of one run; exitCode stays -1 when popen fails or the program did not exit normally.
struct RunResult {
    int exitCode = -1;
    int signal = 0;                  // that ended it, 0 when it exited
    std::vector<std::string> lines;  // stdout and stderr, or stderr only

    // Matches whole lines only, so "1 clock 100 100 100" does not match a longer line that begins
    // with it.
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The lines of one frame that start with the word, in order.
    std::vector<std::string> Frame(int frame) const
    {
        // The prefix includes the space, so frame 1 does not pick up lines of frame 10. Clock
        // lines are skipped and the frame number is cut off: "2 keydown 25" gives "keydown 25".
        std::vector<std::string> found;
        std::string prefix = std::to_string(frame) + " ";
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0 && line.find(" clock ") == std::string::npos)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
};

// Runs the program with the script's text (none: no script) and the frame time (null: none),
// and more environment variables ("NAME='value' ..."); its lines are those of stdout and
// stderr, or of stderr only.
RunResult RunScripted(const TempFolder& temp, const char* script, const char* fixedDt, const std::string& more = "",
                      bool stderrOnly = false)
{
    // `env -u NAME` removes a variable, so a value inherited from the test's own environment
    // cannot leak into a run that asks for none.
    std::string command = "env " + more;
    if (script) {
        // Every call overwrites the same input.script, which lets one TempFolder serve a whole
        // loop of cases.
        temp.Write("input.script", script);
        command += " PIMBLE_INPUT_SCRIPT='" + temp.PathOf("input.script") + "'";
    } else {
        command += " -u PIMBLE_INPUT_SCRIPT";
    }
    command += fixedDt ? std::string(" PIMBLE_FIXED_DT='") + fixedDt + "'" : std::string(" -u PIMBLE_FIXED_DT");
    command += " QV_VIDEO_BACKEND=headless '" QV_TEST_DIR "/qvscriptedapp'";
    // The redirections apply left to right: stderr first joins the pipe, then stdout alone goes to
    // /dev/null, so only stderr is read.
    command += stderrOnly ? " 2>&1 >/dev/null" : " 2>&1";
    RunResult result;
    // If popen fails, the result keeps exitCode -1 and no lines.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::string output;
    char buffer[4096];
    // The loop reads until end of file, which comes once the program and the shell have closed
    // their output.
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    // pclose waits for the command to end and returns its wait status.
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    else if (result.exitCode > 128)  // a shell between reports the signal so
        result.signal = result.exitCode - 128;
    // getline drops each newline and yields no empty line after the last newline.
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        result.lines.push_back(line);
    return result;
}

typedef std::vector<std::string> Lines;

}  // namespace

TEST(ScriptedRun, EachCommandArrivesAsWindowMessagesInItsFrame)
{
    TempFolder temp;
    // The script exercises comments, blank lines, trailing comments and a frame range. Frames with
    // no command, such as 1, 4 and 5, must print nothing.
    RunResult run = RunScripted(temp,
                                "# a comment, then a blank line\n"
                                "\n"
                                "2 press P\n"
                                "3-5 hold LEFT   # three frames\n"
                                "6 mouse 30 40\n"
                                "7 lbutton down\n"
                                "8 lbutton up\n"
                                "8 rbutton down\n"
                                "9 wheel -2\n"
                                "10 type a 7\n"
                                "11 press F3\n"
                                "12 hold RCONTROL\n"
                                "13 release RCONTROL\n"
                                "14 press NUMPADENTER\n"
                                "15 size 400 300\n"
                                "20 close\n",
                                "0.05");
    ASSERT_EQ(0, run.exitCode) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(Lines{}, run.Frame(1));
    EXPECT_EQ((Lines{"keydown 25", "char 112", "keyup 25"}), run.Frame(2));
    // A held key goes down in the first frame of its range and comes up in the frame after the
    // range ends, before that frame's own commands.
    EXPECT_EQ((Lines{"keydown 203"}), run.Frame(3));
    EXPECT_EQ(Lines{}, run.Frame(5));
    EXPECT_EQ((Lines{"keyup 203", "move 30 40 0"}), run.Frame(6));
    EXPECT_EQ((Lines{"ldown 30 40 1"}), run.Frame(7));
    // Two commands in one frame arrive in script order.
    EXPECT_EQ((Lines{"lup 30 40 0", "rdown 30 40 2"}), run.Frame(8));
    // Two notches arrive as -240, which is 120 per notch.
    EXPECT_EQ((Lines{"wheel -240"}), run.Frame(9));
    // All of the text after "type", the space included, arrives as three char messages in one
    // frame.
    EXPECT_EQ((Lines{"char 97", "char 32", "char 55"}), run.Frame(10));
    EXPECT_EQ((Lines{"keydown 61", "keyup 61"}), run.Frame(11));
    EXPECT_EQ((Lines{"keydown 157"}), run.Frame(12));
    EXPECT_EQ((Lines{"keyup 157"}), run.Frame(13));
    EXPECT_EQ((Lines{"keydown 156", "char 13", "keyup 156"}), run.Frame(14));
    EXPECT_EQ((Lines{"size 400 300"}), run.Frame(15));
    // The window closes and the loop ends in that same frame.
    EXPECT_EQ((Lines{"close", "quit"}), run.Frame(20));
    // Nothing is printed after the quit, so the loop stops in the frame where the window closes.
    EXPECT_EQ("20 quit", run.lines.back());
}

TEST(ScriptedRun, TheFixedStepIsTheOnlyTimeThatPasses)
{
    TempFolder temp;
    RunResult run = RunScripted(temp, "3 close\n", "0.05");
    ASSERT_EQ(0, run.exitCode) << ::testing::PrintToString(run.lines);
    // Every clock reads one step more each frame, from the end of the first frame's pumping.
    EXPECT_TRUE(run.Has("0 clock 50 50 50"));
    EXPECT_TRUE(run.Has("1 clock 100 100 100"));
    EXPECT_TRUE(run.Has("2 clock 150 150 150"));

    RunResult odd = RunScripted(temp, "2 close\n", "0.0333");
    ASSERT_EQ(0, odd.exitCode);
    // After two steps of 0.0333 s, 66.6 ms have passed; one clock reports 67 and the other two
    // report 66.
    EXPECT_TRUE(odd.Has("1 clock 67 66 66")) << ::testing::PrintToString(odd.lines);
}

TEST(ScriptedRun, ATerminationSignalClosesTheWindowAndASecondEndsTheProgram)
{
    struct Case {
        int signal;
        int count;
    };
    const Case cases[] = {{SIGTERM, 1}, {SIGINT, 1}, {SIGINT, 2}, {SIGTERM, 2}};
    TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " " << c.count << " times");
        // The variable goes in through the extra environment, ahead of the script and frame time.
        // The test expects the window to close in frame 4 after one signal and nothing at all in
        // frame 4 after two.
        std::string raise = "SCRIPTED_APP_RAISE='3 " + std::to_string(c.signal) + " " + std::to_string(c.count) + "'";
        // An empty script, unlike a null one, still sets PIMBLE_INPUT_SCRIPT, pointing it at an
        // empty file.
        RunResult run = RunScripted(temp, "", "0.05", raise);
        if (c.count == 1) {
            EXPECT_EQ(0, run.exitCode) << ::testing::PrintToString(run.lines);
            EXPECT_EQ((Lines{"close", "quit"}), run.Frame(4));
        } else {
            // A second signal ends the program by that signal, whether pclose reports it directly
            // or through the shell's exit code above 128.
            EXPECT_EQ(c.signal, run.signal) << ::testing::PrintToString(run.lines);
            EXPECT_EQ(Lines{}, run.Frame(4));
        }
    }
}

TEST(ScriptedRun, ABadScriptOrStepEndsTheProgramWithOneLine)
{
    struct Case {
        const char* script;
        const char* fixedDt;
        const char* said;
    };
    // Each expected text is searched as a substring; only some cases include the "input.script:N:"
    // prefix, which checks the reported line number.
    const Case cases[] = {
        {"5 jump\n", "0.05", "input.script:1: unknown command \"jump\""},
        {"1 press P\nx press P\n", "0.05", "input.script:2: bad frame \"x\""},
        {"5 press NOSUCH\n", "0.05", "unknown key \"NOSUCH\""},
        {"5 press p\n", "0.05", "unknown key \"p\""},
        {"5-3 hold A\n", "0.05", "bad frame \"5-3\""},
        {"5-8 press A\n", "0.05", "only hold takes a range"},
        {"5 mouse 1\n", "0.05", "mouse takes x and y"},
        {"5 lbutton sideways\n", "0.05", "lbutton takes down or up"},
        {"5 wheel 0\n", "0.05", "wheel takes a number"},
        {"5 type\n", "0.05", "type takes a text"},
        {"5 size 640\n", "0.05", "size takes a width and a height"},
        {"5 size 0 480\n", "0.05", "size takes a width and a height"},
        {"5\n", "0.05", "no command"},
        // Words left over, or missing, are named with what the command takes.
        {"1 press P extra\n", "0.05", "input.script:1: press takes a key name; left over: \"extra\""},
        {"5-9 hold LEFT now please\n", "0.05", "hold takes a key name; left over: \"now please\""},
        {"5 release\n", "0.05", "input.script:1: release takes a key name"},
        {"5 mouse 1 2 3\n", "0.05", "mouse takes x and y; left over: \"3\""},
        {"5 size 640 480 16\n", "0.05", "size takes a width and a height of 1 to 4096; left over: \"16\""},
        {"5 lbutton down up\n", "0.05", "lbutton takes down or up; left over: \"up\""},
        {"5 rbutton\n", "0.05", "rbutton takes down or up"},
        {"5 wheel -1 -1\n", "0.05", "wheel takes a number of notches from -100 to 100, not 0; left over: \"-1\""},
        {"5 wheel 101\n", "0.05", "wheel takes a number of notches from -100 to 100, not 0"},
        {"1 close now\n", "0.05", "input.script:1: close takes nothing; left over: \"now\""},
        {"5-9 jump\n", "0.05", "unknown command \"jump\""},
        {"1 close\n", "fast", "PIMBLE_FIXED_DT=\"fast\" is not a frame time"},
        {"1 close\n", "0", "PIMBLE_FIXED_DT=\"0\" is not a frame time"},
        {"1 close\n", "-0.05", "is not a frame time"},
        {"1 close\n", "1e9", "is not a frame time"},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Reading stderr alone keeps the check to the single error line, and exit code 2 marks a
        // rejected script or frame time.
        RunResult run = RunScripted(temp, c.script, c.fixedDt, "", true);
        EXPECT_EQ(2, run.exitCode);
        ASSERT_EQ(1u, run.lines.size()) << ::testing::PrintToString(run.lines);
        EXPECT_NE(std::string::npos, run.lines[0].find(c.said)) << run.lines[0];
    }
}

TEST(ScriptedRun, AScriptThatCannotBeReadEndsTheProgram)
{
    RunResult run;
    // The command is built by hand because RunScripted would write the script file; this path lies
    // in a directory that does not exist.
    FILE* pipe =
        popen("env PIMBLE_INPUT_SCRIPT=/nonexistent-qvtest/input.script QV_VIDEO_BACKEND=headless '" QV_TEST_DIR
              "/qvscriptedapp' 2>&1",
              "r");
    ASSERT_NE(nullptr, pipe);
    char line[512] = {};
    // Only the first line is read; with 2>&1, the error arrives through the same pipe.
    ASSERT_NE(nullptr, fgets(line, sizeof line, pipe));
    EXPECT_STREQ("platform: PIMBLE_INPUT_SCRIPT: cannot read \"/nonexistent-qvtest/input.script\"\n", line);
    int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}
