// The window wrapper: binding through the creation hook, subclassing and giving windows back,
// unbinding at destruction, the message pump, and the members with their own logic.
#include "win/Wnd.h"
#include "win/WinUtils.h"

#include "support/LogViewer.h"
#include "support/RecordingWindow.h"

#include "plat/environment.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts every call that reaches CustomProcedure, whichever path it came by; the tests reset it
// before use.
int customCalls = 0;

LRESULT CALLBACK CustomProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++customCalls;
    if (message == WM_USER + 3)
        return 33;
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTestClasses()
{
    // The classes are registered once per process; a second RegisterClassA under the same name
    // would fail.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA plain{};
    plain.lpfnWndProc = &DefWindowProcA;
    plain.lpszClassName = "TestWndPlain";
    RegisterClassA(&plain);
    WNDCLASSA custom{};
    custom.lpfnWndProc = &CustomProcedure;
    custom.lpszClassName = "TestWndCustom";
    RegisterClassA(&custom);
}

class TestWnd : public CWnd {
public:
    TestWnd() { RegisterTestClasses(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        // WM_USER + 1 is answered here and never reaches the class procedure, which makes it a
        // probe for whether the object is bound.
        if (message == WM_USER + 1)
            return 11;
        // WM_USER + 2 adds 20 to whatever the previous procedure returns, so the result shows that
        // Default passed the message on.
        if (message == WM_USER + 2)
            return 20 + Default();
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool PreTranslateMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT*) override
    {
        // Only consumeMessage is taken. Returning true stops the pump from dispatching the
        // message, and consumed counts how often that happened.
        if (message != consumeMessage)
            return false;
        ++consumed;
        return true;
    }
    bool OnInitDialog() override
    {
        ++initDialogCalls;
        return true;
    }

    // These accessors expose the base class's protected state to the tests.
    WNDPROC Previous() const { return previousProcedure; }
    bool Owns() const { return ownsWindow; }
    bool Subclassed() const { return subclassed != 0; }
    // Setting modalLoop lets EndModalLoop act, as if a modal loop were running.
    void StartModalLoop() { modalLoop = 1; }

    std::vector<UINT> seen;
    UINT consumeMessage = 0;
    int consumed = 0;
    int initDialogCalls = 0;
};

bool Seen(const TestWnd& wnd, UINT message)
{
    return std::find(wnd.seen.begin(), wnd.seen.end(), message) != wnd.seen.end();
}

WNDPROC SharedProcedure()
{
    // Creates a short-lived bound window only to read the procedure the wrapper installs. The
    // procedure address stays valid after the probe is destroyed.
    TestWnd probe;
    tRect rect(0, 0, 10, 10);
    probe.Create("TestWndPlain", "probe", 0, &rect, nullptr, nullptr, nullptr);
    return reinterpret_cast<WNDPROC>(GetWindowLongA(probe.Handle(), GWL_WNDPROC));
}

}  // namespace

TEST(Wnd, CreationBindsTheObjectBeforeTheFirstMessage)
{
    TestWnd wnd;
    tRect rect(10, 20, 200, 100);
    ASSERT_TRUE(wnd.Create("TestWndPlain", "bound", WS_OVERLAPPEDWINDOW, &rect, nullptr, nullptr, nullptr));
    ASSERT_NE(wnd.Handle(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(wnd.Handle()), &wnd);
    ASSERT_FALSE(wnd.seen.empty());
    // The object must already be bound when WM_NCCREATE arrives, because it sees that very first
    // message.
    EXPECT_EQ(wnd.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_TRUE(wnd.Owns());
    EXPECT_FALSE(wnd.Subclassed());
    // A class procedure of DefWindowProcA is kept as the previous procedure and called directly.
    EXPECT_EQ(wnd.Previous(), &DefWindowProcA);
    // The window's procedure is the wrapper's own, not the class's DefWindowProcA.
    EXPECT_NE(GetWindowLongA(wnd.Handle(), GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 0, 0), 11);
    wnd.SetText("renamed");
    EXPECT_EQ(wnd.GetText(), "renamed");
    tRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.right, 200 - 8);                 // thick frame on both sides
    EXPECT_EQ(*CWnd::CreatingWindowSlot(), nullptr);  // the hook took the object
}

TEST(Wnd, AClassThatAlreadyUsesTheSharedProcedureKeepsNoPrevious)
{
    WNDCLASSA shared{};
    shared.lpfnWndProc = SharedProcedure();
    shared.lpszClassName = "TestWndShared";
    RegisterClassA(&shared);
    TestWnd wnd;
    tRect rect(0, 0, 10, 10);
    ASSERT_TRUE(wnd.Create("TestWndShared", "", 0, &rect, nullptr, nullptr, nullptr));
    // The class procedure is already the wrapper's shared procedure, so it is not stored as the
    // previous one. The object still handles its messages.
    EXPECT_EQ(wnd.Previous(), nullptr);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 0, 0), 11);
}

TEST(Wnd, MessagesGoOnToTheClassProcedureAndDestructionUnbinds)
{
    HWND window = nullptr;
    customCalls = 0;
    {
        TestWnd wnd;
        tRect rect(0, 0, 50, 50);
        ASSERT_TRUE(wnd.Create("TestWndCustom", "custom", 0, &rect, nullptr, nullptr, nullptr));
        window = wnd.Handle();
        EXPECT_EQ(wnd.Previous(), &CustomProcedure);
        // The message reaches CustomProcedure, which answers 33.
        EXPECT_EQ(wnd.SendMessage(WM_USER + 3, 0, 0), 33);       // through CallWindowProcA
        // Sent to the raw handle rather than through the wrapper: the object adds 20 to the 0 that
        // DefWindowProcA returns by way of CustomProcedure.
        EXPECT_EQ(SendMessageA(window, WM_USER + 2, 0, 0), 20);  // Default() passes on: 0 there
        EXPECT_GT(customCalls, 0);

        ASSERT_TRUE(DestroyWindow(window));
        // On destruction the object sees WM_NCDESTROY and then clears its handle, its map entry
        // and its previous procedure.
        EXPECT_TRUE(Seen(wnd, WM_NCDESTROY));
        EXPECT_EQ(wnd.Handle(), nullptr);
        EXPECT_EQ(CWnd::FromHandle(window), nullptr);
        EXPECT_EQ(wnd.Previous(), nullptr);
    }
    EXPECT_FALSE(IsWindow(window));

    // The object's own window goes with the object.
    auto* wnd = new TestWnd;
    tRect rect(0, 0, 50, 50);
    ASSERT_TRUE(wnd->Create("TestWndPlain", "owned", 0, &rect, nullptr, nullptr, nullptr));
    window = wnd->Handle();
    // Deleting the object destroys the window it created and owns.
    delete wnd;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    // The handle is no longer a window, so the send returns 0.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0);  // reaches nobody
}

TEST(Wnd, AttachSubclassesAndDetachGivesTheWindowBack)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("foreign", 0, 0, 0, 40, 40);
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
    {
        TestWnd wnd;
        // Attach subclasses a window it did not create: Subclassed is true and Owns is false.
        ASSERT_TRUE(wnd.Attach(window));
        EXPECT_TRUE(wnd.Subclassed());
        EXPECT_FALSE(wnd.Owns());
        EXPECT_EQ(CWnd::FromHandle(window), &wnd);
        recorder.Clear();
        SetWindowTextA(window, "through both");
        EXPECT_TRUE(Seen(wnd, WM_SETTEXT));
        // The text message passes through the object and then on to the recorder's own procedure,
        // exactly once.
        EXPECT_EQ(recorder.Count(WM_SETTEXT), 1u);

        // A second object finds the window taken: it records the handle but binds nothing.
        {
            TestWnd second;
            EXPECT_TRUE(second.Attach(window));
            EXPECT_EQ(second.Handle(), window);
            EXPECT_FALSE(second.Subclassed());
            EXPECT_EQ(CWnd::FromHandle(window), &wnd);
            EXPECT_EQ(second.Detach(), nullptr);
        }
        EXPECT_TRUE(IsWindow(window));  // not destroyed by an object that does not own it
        EXPECT_EQ(wnd.Detach(), window);
        EXPECT_EQ(wnd.Handle(), nullptr);
    }
    // After Detach, the window's original procedure is back and the map no longer holds the
    // handle.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)), original);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    EXPECT_TRUE(IsWindow(window));

    // An attached window destroyed while attached: unbound, old procedure back before it ends.
    TestWnd wnd;
    ASSERT_TRUE(wnd.Attach(window));
    // Destroying the window while it is attached must unbind it and restore the old procedure
    // before the window is gone.
    DestroyWindow(window);
    EXPECT_EQ(wnd.Handle(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    EXPECT_EQ(recorder.Last(WM_NCDESTROY)->window, window);  // the old procedure saw the end
}

TEST(Wnd, DetachOfACreatedWindowLeavesItBound)
{
    TestWnd wnd;
    tRect rect(0, 0, 10, 10);
    ASSERT_TRUE(wnd.Create("TestWndPlain", "", 0, &rect, nullptr, nullptr, nullptr));
    // Detach gives back nothing for a window the object created, and the binding stays.
    EXPECT_EQ(wnd.Detach(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(wnd.Handle()), &wnd);
}

TEST(Wnd, ASecondBindingLetsGoOfTheFirstWindow)
{
    LogViewer viewer;
    TestWnd wnd;
    tRect rect(0, 0, 10, 10);
    ASSERT_TRUE(wnd.Create("TestWndCustom", "first", 0, &rect, nullptr, nullptr, nullptr));
    HWND first = wnd.Handle();
    // Binding a second window to the same object logs the override and lets go of the first
    // window.
    ASSERT_TRUE(wnd.Create("TestWndPlain", "second", 0, &rect, nullptr, nullptr, nullptr));
    EXPECT_TRUE(viewer.Contains("OVERRIDE HWND!!!!\n"));
    EXPECT_EQ(CWnd::FromHandle(wnd.Handle()), &wnd);
    // The first window is neither in the map nor held by the object's procedure any more.
    EXPECT_EQ(CWnd::FromHandle(first), nullptr);
    // The first window's procedure is back to its class procedure, so it still answers 33 without
    // the object.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(first, GWL_WNDPROC)), &CustomProcedure);
    EXPECT_EQ(SendMessageA(first, WM_USER + 3, 0, 0), 33);
    DestroyWindow(first);
}

TEST(Wnd, FailedCreationLeavesTheSlotEmpty)
{
    TestWnd wnd;
    tRect rect(0, 0, 10, 10);
    // An unknown class makes Create fail, and the creation slot must not keep pointing at the
    // object.
    EXPECT_FALSE(wnd.Create("NoSuchClass", "", 0, &rect, nullptr, nullptr, nullptr));
    EXPECT_EQ(wnd.Handle(), nullptr);
    EXPECT_EQ(*CWnd::CreatingWindowSlot(), nullptr);
}

TEST(Wnd, TheCreatingWindowSlotIsPublishedInTheEnvironment)
{
    CWnd** slot = CWnd::CreatingWindowSlot();
    char text[64] = {};
    ASSERT_GT(GetEnvironmentVariableA("QVCWnd-CreatingWnd", text, sizeof text), 0u);
    // The slot's address is published as a decimal number in the environment, and repeated calls
    // return the same slot.
    EXPECT_EQ(std::strtoll(text, nullptr, 10), static_cast<long long>(reinterpret_cast<intptr_t>(slot)));
    EXPECT_EQ(CWnd::CreatingWindowSlot(), slot);
}

TEST(Wnd, PumpMessageOffersMessagesUpTheParentsFirst)
{
    TestWnd parent;
    tRect rect(0, 0, 100, 100);
    ASSERT_TRUE(parent.Create("TestWndPlain", "parent", WS_OVERLAPPEDWINDOW, &rect, nullptr, nullptr, nullptr));
    MessageRecorder recorder;
    HWND child = recorder.Create("child", WS_CHILD, 0, 0, 10, 10, parent.Handle(), 4);
    // The parent consumes WM_USER + 9 even though the message was posted to the child, because
    // PumpMessage offers each message to the parents first.
    parent.consumeMessage = WM_USER + 9;
    PostMessageA(child, WM_USER + 9, 0, 0);
    PostMessageA(child, WM_USER + 10, 0, 0);
    // PumpMessage returns 1 for each message it handles, 0 when it meets WM_QUIT, and -1
    // afterwards.
    EXPECT_EQ(PumpMessage(), 1);
    EXPECT_EQ(PumpMessage(), 1);
    EXPECT_EQ(parent.consumed, 1);
    EXPECT_EQ(recorder.Count(WM_USER + 9), 0u);  // consumed: never dispatched
    EXPECT_EQ(recorder.Count(WM_USER + 10), 1u);
    PostQuitMessage(0);
    EXPECT_EQ(PumpMessage(), 0);
    EXPECT_EQ(PumpMessage(), -1);  // headless: nothing can arrive any more
}

TEST(Wnd, ChildTextsComeFromStringResourcesExceptControlIdMinusOne)
{
    TestWnd dialog;
    tRect rect(0, 0, 100, 100);
    ASSERT_TRUE(dialog.Create("TestWndPlain", "dialog", WS_OVERLAPPEDWINDOW, &rect, nullptr, nullptr, nullptr));
    MessageRecorder recorder;
    // Control id -1 marks a child whose text stays as it is. Id 1001 gets its text from the string
    // resource with that number.
    HWND label = recorder.Create("static label", WS_CHILD, 0, 0, 10, 10, dialog.Handle(), -1);
    HWND button = recorder.Create("button text", WS_CHILD, 0, 0, 10, 10, dialog.Handle(), 1001);
    dialog.LocaliseChildTexts();
    char text[32];
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, "static label");
    GetWindowTextA(button, text, sizeof text);
    // With no resource, the button's text is replaced by the empty string, not left unchanged.
    EXPECT_STREQ(text, "");  // the program carries no string resources
    EXPECT_EQ(CWinUtils::LoadString(1001), "");
    EXPECT_EQ(CWnd::FindResourceModule(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(6)), nullptr);
}

TEST(Wnd, MembersWithTheirOwnLogic)
{
    plat::test::SetScreenSize(1024, 768);
    TestWnd wnd;
    tRect rect(0, 0, 200, 100);
    ASSERT_TRUE(wnd.Create("TestWndPlain", "members", WS_POPUP, &rect, nullptr, nullptr, nullptr));

    EXPECT_TRUE(wnd.ModifyStyle(WS_POPUP, WS_CAPTION, SWP_FRAMECHANGED));
    EXPECT_EQ(wnd.GetStyle() & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0));
    EXPECT_EQ(wnd.GetExStyle(), static_cast<DWORD>(WS_EX_TOOLWINDOW));

    EXPECT_TRUE(wnd.CenterOnScreen());
    tRect placed;
    wnd.GetWindowRect(&placed);
    // Centred on the 1024 × 768 fake screen: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    EXPECT_EQ(placed.left, (1024 - 200) / 2);
    EXPECT_EQ(placed.top, (768 - 100) / 2);
    EXPECT_EQ(placed.Width(), 200);

    TestWnd around;
    tRect aroundRect(100, 100, 300, 300);
    ASSERT_TRUE(around.Create("TestWndPlain", "around", WS_POPUP, &aroundRect, nullptr, nullptr, nullptr));
    EXPECT_TRUE(wnd.CenterWindow(around.Handle()));
    wnd.GetWindowRect(&placed);
    // Centred on the other window at (100, 100) of size 300: (300 - 200) / 2 + 100 = 150 and (300
    // - 100) / 2 + 100 = 200.
    EXPECT_EQ(placed.left, (300 - 200) / 2 + 100);
    EXPECT_EQ(placed.top, (300 - 100) / 2 + 100);

    tRect corners(0, 0, 10, 10);
    wnd.ClientToScreen(&corners);
    POINT origin{0, 0};
    ::ClientToScreen(wnd.Handle(), &origin);
    EXPECT_EQ(corners.left, origin.x);
    EXPECT_EQ(corners.Width(), 10);
    wnd.ScreenToClient(&corners);
    // Converting back to client coordinates returns the rectangle to its start, keeping its size.
    EXPECT_EQ(corners.left, 0);

    wnd.SetOwner(around.Handle());
    EXPECT_EQ(wnd.GetOwner(), around.Handle());
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    wnd.SetFont(font, false);
    EXPECT_EQ(wnd.GetFont(), font);
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    wnd.SetIcon(icon, true);
    EXPECT_EQ(reinterpret_cast<HICON>(wnd.SendMessage(WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_FALSE(wnd.IsIconic());
    wnd.CloseWindow();  // minimises, does not destroy
    EXPECT_TRUE(wnd.IsIconic());
    EXPECT_TRUE(wnd.IsWindow());

    // No modal loop runs: ending one changes nothing and posts nothing.
    ValidateRect(wnd.Handle(), nullptr);
    wnd.EndModalLoop(5);
    // Without a running loop, EndModalLoop leaves the result at 0.
    EXPECT_EQ(wnd.ModalResult(), 0);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, wnd.Handle(), 0, 0, PM_NOREMOVE));
    wnd.StartModalLoop();
    wnd.EndModalLoop(5);
    EXPECT_EQ(wnd.ModalResult(), 5);
    ASSERT_TRUE(PeekMessageA(&message, wnd.Handle(), 0, 0, PM_REMOVE));
    // Ending a running loop stores the result and posts WM_NULL to the window.
    EXPECT_EQ(message.message, static_cast<UINT>(WM_NULL));
}

TEST(Wnd, DialogsFromTemplatesCallOnInitDialog)
{
    // A DLGTEMPLATE followed by three zero words: no menu, the default dialog class and an empty
    // title, with no controls.
    struct {
        DLGTEMPLATE head;
        WORD menu, windowClass, title;
    } empty{{WS_POPUP | WS_CAPTION, 0, 0, 10, 10, 100, 50}, 0, 0, 0};
    TestWnd dialog;
    ASSERT_TRUE(dialog.CreateDialogIndirect(&empty, nullptr, nullptr));
    // Creating the dialog from the template calls OnInitDialog exactly once and binds the object
    // to the dialog's handle.
    EXPECT_EQ(dialog.initDialogCalls, 1);
    EXPECT_EQ(CWnd::FromHandle(dialog.Handle()), &dialog);
    tRect client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);  // dialog units: two pixels each
}
