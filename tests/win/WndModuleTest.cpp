// The window wrapper across modules: a library with its own copy of the engine, loaded with
// LoadLibraryA, finds the program's helper through the named mapping and the program's slot
// through the environment, so windows bound in one module are found from the other.
#include "win/Wnd.h"

#include "plat/environment.h"
#include "plat/library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Module {
    HMODULE handle = nullptr;
    CWnd* (*fromHandle)(HWND) = nullptr;
    CWndHelper* (*helper)() = nullptr;
    CWnd** (*slot)() = nullptr;
    CWnd* (*createWindow)(const char*) = nullptr;
    void (*destroy)(CWnd*) = nullptr;

    template <typename F>
    void Bind(F*& function, const char* name)
    {
        FARPROC address = GetProcAddress(handle, name);
        std::memcpy(&function, &address, sizeof function);
    }

    Module()
    {
        handle = CWnd::LoadModule(QV_TEST_DIR "/qvwndmodule.dll");
        if (!handle)
            return;
        Bind(fromHandle, "QvWndModuleFromHandle");
        Bind(helper, "QvWndModuleHelper");
        Bind(slot, "QvWndModuleCreatingWindowSlot");
        Bind(createWindow, "QvWndModuleCreateWindow");
        Bind(destroy, "QvWndModuleDelete");
    }
    ~Module()
    {
        if (handle)
            CWnd::FreeModule(handle);
    }
};

void RegisterPlainClass()
{
    WNDCLASSA plain{};
    plain.lpfnWndProc = &DefWindowProcA;
    plain.lpszClassName = "TestModulePlain";
    RegisterClassA(&plain);
}

}  // namespace

TEST(WndModule, BothModulesShareTheMapAndTheSlot)
{
    RegisterPlainClass();
    CWndHelper* helper = CWndHelper::Instance();  // the program's helper exists before the library loads
    ASSERT_NE(helper, nullptr);
    Module module;
    ASSERT_NE(module.handle, nullptr);
    ASSERT_NE(module.fromHandle, nullptr);
    EXPECT_EQ(GetProcAddress(module.handle, "_ZN4CWnd10FromHandleEP6HWND__"), nullptr);  // engine symbols stay inside

    // Its statics are its own: with no slot published, each module publishes its own one.
    SetEnvironmentVariableA("QVCWnd-CreatingWnd", nullptr);
    CWnd** moduleSlot = module.slot();
    SetEnvironmentVariableA("QVCWnd-CreatingWnd", nullptr);
    CWnd** programSlot = CWnd::CreatingWindowSlot();
    EXPECT_NE(moduleSlot, programSlot);
    EXPECT_EQ(module.slot(), programSlot);  // now the published one

    EXPECT_EQ(module.helper(), helper);

    // Bound in the program, found from the library.
    {
        CWnd wnd;
        tRect rect(0, 0, 20, 20);
        ASSERT_TRUE(wnd.Create("TestModulePlain", "program's", 0, &rect, nullptr, nullptr, nullptr));
        EXPECT_EQ(module.fromHandle(wnd.Handle()), &wnd);
    }

    // Made in the library by its own class, found and reached from the program.
    CWnd* made = module.createWindow("TestModulePlain");
    ASSERT_NE(made, nullptr);
    HWND window = made->Handle();
    EXPECT_EQ(CWnd::FromHandle(window), made);
    EXPECT_EQ(SendMessageA(window, WM_USER + 5, 0, 0), 55);
    module.destroy(made);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

TEST(WndModule, LoadedLibrariesJoinTheListUntilFreed)
{
    RegisterPlainClass();
    CWndHelper* helper = CWndHelper::Instance();
    ASSERT_NE(helper, nullptr);
    HMODULE module = CWnd::LoadModule(QV_TEST_DIR "/QVWNDMODULE.DLL");  // found ignoring case
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(helper->Libraries().Lookup(module), module);
    EXPECT_TRUE(CWnd::FreeModule(module));
    EXPECT_EQ(helper->Libraries().Lookup(module), nullptr);
    EXPECT_EQ(CWnd::LoadModule(QV_TEST_DIR "/nothing-here.dll"), nullptr);
}
