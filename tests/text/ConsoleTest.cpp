/*
 * Tests of Console: the history keeps only the newest 49 lines, Print stores each formatted text
 * as one line cut to 2999 characters, the twelve command words are tokenizer symbols with fixed
 * ids, and ProcessCommandLine hands both the raw line and its tokens to the overridable
 * ProcessCommand.
 */
#include "text/Console.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what reaches the command hook.
class RecordingConsole : public Console {
public:
    // Copies the tokens so the test can inspect them after the call has returned.
    void ProcessCommand(const std::list<QV::CToken>& tokens, const std::string& line) override
    {
        ++calls;
        lastLine = line;
        lastTokens.assign(tokens.begin(), tokens.end());
    }

    // Exposes idQuit, a member of Console, to the assertions.
    int QuitId() const { return idQuit; }

    int calls = 0;
    std::string lastLine;
    std::vector<QV::CToken> lastTokens;
};

}  // namespace

TEST(Console, KeepsTheLast49Lines)
{
    Console console;
    for (int i = 1; i <= 60; ++i)
        console.Print("line %d", i);
    const std::list<std::string>& lines = console.GetLines();
    ASSERT_EQ(lines.size(), 49u);
    int expected = 12;
    for (const std::string& line : lines)
        EXPECT_EQ(line, "line " + std::to_string(expected++));
}

TEST(Console, PrintStoresTheFormattedLineWhole)
{
    Console console;
    // The newline inside the first argument does not split it into two lines, and the 5000
    // characters of the second line are cut to 2999.
    console.Print("%s=%d%%", "a\nb", 5);
    console.Print("%s", std::string(5000, 'x').c_str());
    ASSERT_EQ(console.GetLines().size(), 2u);
    EXPECT_EQ(console.GetLines().front(), "a\nb=5%");
    EXPECT_EQ(console.GetLines().back(), std::string(2999, 'x'));  // long lines are cut
}

TEST(Console, CommandWordsHaveFixedIds)
{
    Console console;
    const char* words[] = {"set",  "inc",   "dec",  "erase", "toggle", "quit",
                           "help", "sound", "play", "stop",  "loop",   "info"};
    // The words are checked in this order with consecutive ids, from set as 28 to info as 39, so
    // quit is 33.
    int id = 28;
    for (const char* word : words) {
        EXPECT_TRUE(console.GetTokenizer().IsSingleToken(word, id)) << word;
        ++id;
    }
    EXPECT_TRUE(console.GetTokenizer().IsSingleToken("Set", 1));  // symbols are case-sensitive
}

TEST(Console, CommandLineReachesTheHook)
{
    RecordingConsole console;
    // A null line must not reach the hook at all.
    console.ProcessCommandLine(nullptr);
    EXPECT_EQ(console.calls, 0);

    console.ProcessCommandLine("quit now");
    ASSERT_EQ(console.calls, 1);
    EXPECT_EQ(console.lastLine, "quit now");
    ASSERT_EQ(console.lastTokens.size(), 2u);
    EXPECT_EQ(console.lastTokens[0].GetType(), console.QuitId());
    EXPECT_EQ(console.QuitId(), 33);
    // The second word, not a command word, gets type 1, the same as "Set" in the test above.
    EXPECT_EQ(console.lastTokens[1].GetType(), 1);

    // The base hook does nothing.
    Console plain;
    plain.ProcessCommandLine("set a 1");
    EXPECT_TRUE(plain.GetLines().empty());
}
