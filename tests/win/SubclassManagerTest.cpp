// The message-handler chain: handlers in front, replacement by name, the call order through
// CallNext, DefWindowProcA behind the last handler, and the guard messages.
#include "win/SubclassManager.h"

#include "support/LogViewer.h"
#include "support/RecordingWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A handler object: records its name, optionally passes messages on (once or twice).
struct Handler {
    // Holds references to the chain and the log, so both must outlive the handler; the tests keep
    // all three in the same scope.
    Handler(CSubclassManager& chain, std::vector<std::string>& log, const char* name)
        : chain(chain), log(log), name(name)
    {
    }

    // Logs the handler's name first, then calls CallNext passOn times and returns the result of
    // the last call; with passOn at 0 it returns answer, and the handlers behind it are never
    // reached.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        log.push_back(name);
        LRESULT result = answer;
        for (int i = 0; i < passOn; ++i)
            result = chain.CallNext(window, message, wParam, lParam);
        return result;
    }

    tMessageHandler Delegate() { return MakeDelegate(this, &Handler::Handle); }

    CSubclassManager& chain;
    std::vector<std::string>& log;
    std::string name;
    // One pass means each handler hands the message on exactly once, so a chain of these ends at
    // DefWindowProcA.
    int passOn = 1;
    LRESULT answer = 0;
};

}  // namespace

// With no handlers, CallHandlers must give the same results DefWindowProcA would: the text "text"
// has length 4, and WM_NCCREATE returns TRUE.
TEST(SubclassManager, AnEmptyChainAnswersAsDefWindowProcA)
{
    CSubclassManager chain;
    EXPECT_TRUE(chain.IsEmpty());
    MessageRecorder recorder;
    HWND window = recorder.Create("text", 0, 0, 0, 10, 10);
    EXPECT_EQ(chain.CallHandlers(window, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(chain.CallHandlers(window, WM_NCCREATE, 0, 0), TRUE);
}

TEST(SubclassManager, NewestHandlerFirstEachPassingToTheOneBehind)
{
    CSubclassManager chain;
    std::vector<std::string> log;
    Handler a(chain, log, "A"), b(chain, log, "B"), c(chain, log, "C");
    EXPECT_TRUE(chain.AddHandler("A", a.Delegate()));
    EXPECT_TRUE(chain.AddHandler("B", b.Delegate()));
    EXPECT_TRUE(chain.AddHandler("C", c.Delegate()));
    EXPECT_FALSE(chain.IsEmpty());
    MessageRecorder recorder;
    HWND window = recorder.Create("abc", 0, 0, 0, 10, 10);
    // A, the last, passes to DefWindowProcA: the window's text length comes back through all three.
    EXPECT_EQ(chain.CallHandlers(window, WM_GETTEXTLENGTH, 0, 0), 3);
    // The handlers were added as A, B, C, and they run newest first, so the log reads C, B, A.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));

    // A handler that answers itself ends the chain there.
    log.clear();
    b.passOn = 0;
    b.answer = 42;
    // B now answers 42 without calling CallNext, so A and DefWindowProcA are skipped and 42 is the
    // result.
    EXPECT_EQ(chain.CallHandlers(window, WM_USER, 0, 0), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B"}));
}

TEST(SubclassManager, ReplacingByNameKeepsThePlaceAndRemovingByNameIsAlwaysTrue)
{
    CSubclassManager chain;
    std::vector<std::string> log;
    Handler a(chain, log, "A"), b(chain, log, "B"), replacement(chain, log, "A2");
    chain.AddHandler("A", a.Delegate());
    chain.AddHandler("B", b.Delegate());
    chain.AddHandler("A", replacement.Delegate());  // A stays behind B
    chain.AddHandler("a", b.Delegate());            // names are case-sensitive: a new front handler
    chain.RemoveHandler("a");
    // RemoveHandler reports true even for a name that was never added.
    EXPECT_TRUE(chain.RemoveHandler("unknown"));
    replacement.passOn = 0;
    // A null window is allowed here because A2 answers on its own, so no call ever reaches
    // DefWindowProcA with it.
    chain.CallHandlers(nullptr, WM_USER, 0, 0);
    // Only B and A2 run: "a" was removed, B is in front, and A2 answers without passing on.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A2"}));
    chain.RemoveHandler("B");
    chain.RemoveHandler("A");
    EXPECT_TRUE(chain.IsEmpty());
}

TEST(SubclassManager, CallingNextTwiceGoesOnFromWhereTheFirstCallLeft)
{
    CSubclassManager chain;
    std::vector<std::string> log;
    Handler a(chain, log, "A"), b(chain, log, "B"), c(chain, log, "C");
    a.passOn = 0;
    b.passOn = 0;
    // C calls CallNext twice. The first call reaches B, which answers. The second call must go on
    // to A and must not run B again, which gives the log C, B, A.
    c.passOn = 2;
    chain.AddHandler("A", a.Delegate());
    chain.AddHandler("B", b.Delegate());
    chain.AddHandler("C", c.Delegate());
    LogViewer viewer;
    chain.CallHandlers(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    // Calling the next handler twice must not leave the chain's position inconsistent; an
    // inconsistent position would show up as a "corrupted" log line.
    EXPECT_FALSE(viewer.Contains("corrupted"));
    // The chain is usable again afterwards.
    log.clear();
    chain.CallHandlers(nullptr, WM_USER, 0, 0);
    // After the previous dispatch the position is reset, so a new CallHandlers again starts at the
    // newest handler, C.
    EXPECT_EQ(log.front(), "C");
}

TEST(SubclassManager, CallNextOutsideAHandlerLogsAndAnswersZero)
{
    CSubclassManager chain;
    LogViewer viewer;
    MessageRecorder recorder;
    HWND window = recorder.Create("lonely", 0, 0, 0, 10, 10);
    // CallNext outside any CallHandlers on an empty chain returns 0 and logs an error; it does not
    // fall back to DefWindowProcA, which would have returned 6 for "lonely".
    EXPECT_EQ(chain.CallNext(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(viewer.Last(), "[Error]SubclassManager: Callnext - List is empty! This should never happen!");
    std::vector<std::string> log;
    Handler a(chain, log, "A");
    chain.AddHandler("A", a.Delegate());
    // A non-empty chain does not help when no dispatch is in progress: a different error is
    // logged, the result is still 0 and the handler is not called.
    EXPECT_EQ(chain.CallNext(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(viewer.Last(), "[Error]SubclassManager: Ran out of current handlers! This should never happen!");
    EXPECT_TRUE(log.empty());
}

TEST(SubclassManager, AHandlerMayRemoveItselfWhileItRuns)
{
    CSubclassManager chain;
    std::vector<std::string> log;
    struct SelfRemover {
        CSubclassManager* chain;
        int calls = 0;
        LRESULT Handle(HWND, UINT, WPARAM, LPARAM)
        {
            ++calls;
            chain->RemoveHandler("self");
            return 7;
        }
    } remover{&chain};
    // The handler removes its own entry while the chain is dispatching to it.
    chain.AddHandler("self", MakeDelegate(&remover, &SelfRemover::Handle));
    LogViewer viewer;
    EXPECT_EQ(chain.CallHandlers(nullptr, WM_USER, 0, 0), 7);
    EXPECT_TRUE(chain.IsEmpty());
    // Removing the running handler must leave the result (7) intact and produce no log lines at
    // all, errors included.
    EXPECT_TRUE(viewer.Lines().empty());
}
