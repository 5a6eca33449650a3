// The registry of the platform layer and the registry and shell-folder helpers: values set,
// read, enumerated and deleted, the file that keeps them across processes, counters, file
// types, uninstall entries, shell folders, program groups and shortcuts.
#include "win/Registry.h"
#include "support/Scoped.h"

#include "support/RunToExit.h"
#include "support/TempFolder.h"
#include "text/StringConversion.h"

#include "plat/directory.h"
#include "plat/environment.h"
#include "plat/message.h"
#include "plat/process.h"
#include "plat/file.h"
#include "plat/shell.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test starts with an empty registry of its own, in its own configuration folder.
class RegistryTest : public ::testing::Test {
protected:
    // The path where this test's registry is kept: the file pimbleland/registry inside the test's
    // own configuration folder.
    std::string RegistryFile() const { return config.PathOf("pimbleland/registry"); }

    // Declared before registry, so the folder exists before the registry is pointed at it. Members
    // are destroyed in reverse order, so the registry lets go of the folder before the folder is
    // removed.
    TempFolder config;
    ScopedRegistryFolder registry{config.Folder()};
};

// Gives "<unread>" when RegGetString fails, so tests can compare a failed read like any other
// text. The 260-byte buffer holds at most 259 characters and the zero; a longer value counts as
// unread, as the Longer case shows.
std::string Text(HKEY root, const char* key, const char* name)
{
    char text[260];
    return RegGetString(root, key, name, text) ? text : "<unread>";
}

// Runs the helper program from the test directory as a separate process and gives its exit code.
// The registry tests use this to check what another process finds in the file.
DWORD RunHelper(const std::string& arguments)
{
    return RunToExit(QV_TEST_DIR "/qvwinhelper", arguments);
}

}  // namespace

TEST_F(RegistryTest, ValuesAreSetReadEnumeratedAndDeleted)
{
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Name", "Pimbly"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Level", "3"));
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(RegSetBinary(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Blob", bytes, sizeof bytes));
    // A null name and value make the key alone, with no value in it.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\QvTest\\Settings\\Zeta", nullptr, nullptr));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\QvTest\\Settings\\alpha", nullptr, nullptr));

    // Texts are stored without their zero and names ignore letter case.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "SOFTWARE\\qvtest\\settings", "name"), "Pimbly");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 6u);
    char small[3];
    size = sizeof small;
    // A 3-byte buffer is too small, so the call fails with ERROR_MORE_DATA and still reports the 6
    // bytes it would need.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // The key was opened with KEY_READ only, so a write through this handle is refused.
    EXPECT_EQ(RegSetValueExA(key, "Other", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);

    // Values in the order made, sub-keys alphabetically.
    std::vector<std::string> values, subKeys;
    char name[64];
    // Enumeration has no count up front: indexes go up from 0 until the first call that does not
    // succeed.
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values.push_back(name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subKeys.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"Name", "Level", "Blob"}));
    EXPECT_EQ(subKeys, (std::vector<std::string>{"alpha", "Zeta"}));
    RegCloseKey(key);

    uint8_t blob[8];
    ASSERT_TRUE(RegGetBinary(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Blob", blob, sizeof blob));
    // The value has 5 bytes and the buffer 8; the expectation shows the bytes past the value come
    // back as zeros.
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    uint32_t number = 99;
    EXPECT_FALSE(RegGetDword(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Blob", &number));  // longer than 4 bytes
    // A failed read still sets the output to 0, so the 99 put there before is gone.
    EXPECT_EQ(number, 0u);
    ASSERT_TRUE(RegGetDword(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Level", &number));  // any type
    // "3" is stored as one byte with no zero, so reading it as a number gives that character's
    // code.
    EXPECT_EQ(number, static_cast<uint32_t>('3'));

    EXPECT_TRUE(RegDeleteValue(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Level"));
    EXPECT_FALSE(RegDeleteValue(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Level"));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest\\Settings", "Level"), "<unread>");
    EXPECT_FALSE(RegDeleteKey(HKEY_CURRENT_USER, "Software\\QvTest\\Settings"));  // has sub-keys
    EXPECT_TRUE(RegDeleteKey(HKEY_CURRENT_USER, "Software\\QvTest\\Settings\\Zeta"));
    // The alpha sub-key and the Name and Blob values are still there, so Settings is not empty.
    EXPECT_FALSE(RegIsKeyEmpty(HKEY_CURRENT_USER, "Software\\QvTest\\Settings"));
    EXPECT_TRUE(RegIsKeyEmpty(HKEY_CURRENT_USER, "Software\\QvTest\\Settings\\alpha"));
    // A key that does not exist counts as empty.
    EXPECT_TRUE(RegIsKeyEmpty(HKEY_CURRENT_USER, "Software\\QvTest\\Missing"));
    EXPECT_FALSE(RegDeleteKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234)), "Software"));  // no such root
}

TEST_F(RegistryTest, ReadsOfMissingOrSpecialValues)
{
    char text[260];
    // The buffer is filled with 'x' so the next check shows that a failed read leaves an empty
    // text.
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(RegGetString(HKEY_CURRENT_USER, "Software\\QvTest", "Nothing", text));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\QvTest\\Made", nullptr, nullptr));
    EXPECT_TRUE(RegIsKeyEmpty(HKEY_CURRENT_USER, "Software\\QvTest\\Made"));  // made, without a value
    // The key was made with no default value, so reading the empty name fails.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest\\Made", ""), "<unread>");

    ScopedEnvironment expanded("QV_TEST_EXPANDED", "/opt/game");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QvTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const char expandable[] = "%QV_TEST_EXPANDED%/data";
    // sizeof counts the closing zero, so the stored value includes it.
    RegSetValueExA(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable), sizeof expandable);
    std::string longText(300, 'a');
    // 259 bytes with no zero: together with the zero that Text needs, this exactly fills its
    // 260-byte buffer.
    RegSetValueExA(key, "Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.data()), 259);
    RegCloseKey(key);
    // A REG_EXPAND_SZ value comes back with the %NAME% reference replaced from the environment.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest", "Path"), "/opt/game/data");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest", "Long"), std::string(259, 'a'));
    RegSetString(HKEY_CURRENT_USER, "Software\\QvTest", "Longer", longText.c_str());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest", "Longer"), "<unread>");  // does not fit 260 bytes
}

TEST_F(RegistryTest, TheFileKeepsTheRegistryForTheNextProcess)
{
    // Points the helper processes at this test's folder, so they share the same registry file.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Folder().c_str());
    // One process writes, another reads, this one finds both through the file.
    EXPECT_EQ(RunHelper("registry-set HKCU Software\\QvTest\\Saved Greeting \"hello; there\""), 0u);
    std::string out = config.PathOf("read.txt");
    // The key and value are named here in other letter cases and are still found.
    EXPECT_EQ(RunHelper("registry-get HKCU SOFTWARE\\qvtest\\saved greeting \"" + out + "\""), 0u);
    EXPECT_EQ(config.Read("read.txt"), "hello; there");
    // Without reloading, this process would not see what the helper wrote.
    registry.Reload();
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvTest\\Saved", "Greeting"), "hello; there");
    ASSERT_TRUE(RegDeleteValue(HKEY_CURRENT_USER, "Software\\QvTest\\Saved", "Greeting"));
    // The helper exits with 1 once the value is deleted, which shows the deletion reached the
    // file.
    EXPECT_EQ(RunHelper("registry-get HKCU Software\\QvTest\\Saved Greeting \"" + out + "\""), 1u);
}

TEST_F(RegistryTest, ADamagedFileGivesWhatCanBeRead)
{
    config.Write("pimbleland/registry",
                 "QVREGISTRY 1\n"
                 "K HKCU Software\\Good\n"
                 "V 1 =Name 6f6b\n"
                 "V 1 =Broken 6f6\n"
                 "V x =Worse 00\n"
                 "K HKXX Nowhere\n"
                 "V 1 =Lost 00\n"
                 "K HKCU Bad%zzKey\n"
                 "garbage line\n"
                 "V 4 =Count 05000000\n");
    registry.Reload();
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Good", "Name"), "ok");
    // This value's hex text has an odd number of digits, so it is dropped while the line before it
    // is kept.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Good", "Broken"), "<unread>");
    uint32_t count = 0;
    EXPECT_FALSE(RegGetDword(HKEY_CURRENT_USER, "Software\\Good", "Count", &count));  // after a bad key line
    config.Write("pimbleland/registry", "not a registry\n");
    // A file without its header line gives an empty registry, so even the value that was read
    // before is gone.
    registry.Reload();
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\Good", "Name"), "<unread>");
}

TEST_F(RegistryTest, UseCounterCountsUpAndDownThenDisappears)
{
    EXPECT_EQ(IncrementUseCounter("QvGame", "Users", true), 1);
    EXPECT_EQ(IncrementUseCounter("QvGame", "Users", true), 2);
    EXPECT_EQ(IncrementUseCounter("QvGame", "Users", true), 3);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "Software\\QvGame", "Users"), "3");
    // Decrement reports false while the count stays above zero, and true once it reaches zero.
    EXPECT_FALSE(DecrementUseCounter("QvGame", "Users", true));
    EXPECT_FALSE(DecrementUseCounter("QvGame", "Users", true));
    EXPECT_TRUE(DecrementUseCounter("QvGame", "Users", true));
    HKEY key = nullptr;
    // When the count reaches zero, the key that held it is removed.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QvGame", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DecrementUseCounter("QvGame", "Users", true));  // nothing to count down

    // A key that holds more than the counter stays.
    IncrementUseCounter("QvOther", "Users", false);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\QvOther", "Keep", "me");
    // The count reaches zero, but the key stays because it still holds Keep.
    EXPECT_TRUE(DecrementUseCounter("QvOther", "Users", false));
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Software\\QvOther", "Keep"), "me");
}

TEST_F(RegistryTest, FileTypesAreRegisteredInAnyLetterCaseAndUnregistered)
{
    ASSERT_TRUE(RegisterFileType(".lev", "Pimbleland", "/games/pimbleland.ico", "pimbleland \"%1\""));
    // The extension's default value is the given name followed by ".Document".
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ".lev", ""), "Pimbleland.Document");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Pimbleland.Document\\shell\\open\\command", ""), "pimbleland \"%1\"");
    EXPECT_TRUE(IsFileTypeRegistered(".lev", "PIMBLELAND"));
    EXPECT_FALSE(IsFileTypeRegistered(".lev", "Other"));
    // Unregistering under a name that does not match fails and leaves the registration in place.
    EXPECT_FALSE(UnregisterFileType(".lev", "Other"));
    EXPECT_TRUE(UnregisterFileType(".lev", "Pimbleland"));
    EXPECT_FALSE(IsFileTypeRegistered(".lev", "Pimbleland"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "Pimbleland.Document", ""), "Pimbleland");  // stays
}

TEST_F(RegistryTest, UninstallEntriesAreMadeAfresh)
{
    const char* entry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QvGame";
    ASSERT_TRUE(RegisterUninstallEntry("QvGame", "Qv Game", "/usr/bin/qv-uninstall"));
    RegSetString(HKEY_LOCAL_MACHINE, entry, "Extra", "old");
    // Registering again makes the key afresh instead of updating it.
    ASSERT_TRUE(RegisterUninstallEntry("QvGame", "Qv Game 2", "/usr/bin/qv-uninstall --all"));
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, entry, "DisplayName"), "Qv Game 2");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, entry, "Extra"), "<unread>");  // a fresh key
    RegSetString(HKEY_LOCAL_MACHINE, (std::string(entry) + "\\Child").c_str(), nullptr, nullptr);
    EXPECT_FALSE(RegisterUninstallEntry("QvGame", "Qv Game 3", "x"));  // a key with sub-keys stays
}

TEST_F(RegistryTest, ShellFoldersComeFromTheXdgFolders)
{
    ScopedEnvironment dataHome("XDG_DATA_HOME", config.PathOf("data").c_str());
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Reloaded after the environment is set, so the shell folders are built from the new XDG
    // values.
    registry.Reload();
    EXPECT_EQ(GetShellFolder("AppData", true), config.PathOf("data"));
    EXPECT_EQ(GetProgramsFolder(true), config.PathOf("data/applications"));
    // The all-users folder uses /usr/share, the second entry of XDG_DATA_DIRS, not the first.
    EXPECT_EQ(GetShellFolder("Programs", false), "/usr/share/applications");  // "Common Programs"
    EXPECT_EQ(GetShellFolder("NoSuchFolder", true), "");
    EXPECT_EQ(GetWindowsCurrentVersionValue("NoSuchValue"), "");
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "/opt");
    // The stored value is given back with a backslash added at the end.
    EXPECT_EQ(GetWindowsCurrentVersionValue("ProgramFilesDir"), "/opt\\");

    // The folders are made from the environment, not saved with the registry.
    EXPECT_EQ(config.Read("pimbleland/registry").find("Shell%20Folders"), std::string::npos);

    std::filesystem::create_directories(config.PathOf("data/applications"));
    char before[260];
    // Kept so the test can restore it: CreateProgramGroup changes into the group's folder, as
    // checked below.
    GetCurrentDirectoryA(sizeof before, before);
    EXPECT_TRUE(CreateProgramGroup("Qv Group", true));
    EXPECT_TRUE(std::filesystem::is_directory(config.PathOf("data/applications/Qv Group")));
    EXPECT_TRUE(CreateProgramGroup("Qv Group", true));  // exists: entered
    char current[260];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(std::string(current), config.PathOf("data/applications/Qv Group"));
    SetCurrentDirectoryA(before);

    EXPECT_TRUE(CreateProgramsShortcut("Play", "/games/pimbleland", "-w", nullptr, 0, true));
    // The shortcut goes into the programs folder built from XDG_DATA_HOME, as a file with the .lnk
    // ending.
    EXPECT_TRUE(config.Exists("data/applications/Play.lnk"));
    EXPECT_FALSE(CreateDesktopShortcut("Play", "/games/pimbleland", nullptr, 0, false));  // no all-users desktop
}

TEST_F(RegistryTest, ShortcutsWorkInTheTargetsFolderAndReplaceOldOnes)
{
    // An existing file of the same name, which the new shortcut must replace.
    config.Write("Game.lnk", "an old link");
    ASSERT_TRUE(
        CreateShortcut(config.Folder().c_str(), "Game", "C:\\Game\\game.exe", "/icons/game.png", 2, "-level 3"));
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    // COM must be initialized before the link object is made, and is uninitialized after both
    // interfaces are released.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    std::wstring path = StringToWString(config.PathOf("Game.lnk"));
    ASSERT_EQ(file->Load(path.c_str(), 0), S_OK);
    char text[260];
    link->GetPath(text, sizeof text, nullptr, 0);
    EXPECT_STREQ(text, "C:\\Game\\game.exe");
    link->GetWorkingDirectory(text, sizeof text);
    // The working directory is the target's own folder, with a backslash at the end.
    EXPECT_STREQ(text, "C:\\Game\\");
    link->GetArguments(text, sizeof text);
    EXPECT_STREQ(text, "-level 3");
    int index = 0;
    link->GetIconLocation(text, sizeof text, &index);
    EXPECT_EQ(index, 2);
    file->Release();
    link->Release();
    CoUninitialize();
    // The .lnk file holds a [Desktop Entry] section as text, not the old contents.
    EXPECT_NE(config.Read("Game.lnk").find("[Desktop Entry]"), std::string::npos);
    // Making a shortcut in a folder that does not exist fails.
    EXPECT_FALSE(CreateShortcut((config.Folder() + "/missing").c_str(), "Game", "/x", nullptr, 0, nullptr));
}
