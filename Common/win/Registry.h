// Registry and shell-folder helpers: typed reads and writes of registry values, deletion of
// keys and values, a file-type association, an uninstall entry and a use counter, the shell's
// folders as the "Shell Folders" key records them, program groups and shortcut files.
// Functions with a per-user flag use HKEY_CURRENT_USER when it is set, else HKEY_LOCAL_MACHINE.
// Texts are written as REG_SZ without their terminating zero and read into zero-filled
// 260-byte buffers.
#pragma once

#include "plat/registry.h"

#include <cstdint>
#include <string>

// A null text only makes sure the key exists.
bool RegSetString(HKEY root, const char* subKey, const char* valueName, const char* text);
bool RegSetBinary(HKEY root, const char* subKey, const char* valueName, const uint8_t* data, uint32_t size);
// out holds 260 bytes; REG_EXPAND_SZ values come back with their variables expanded. A value
// that does not fit is cut to 259 characters. False and an empty text when it cannot be read.
bool RegGetString(HKEY root, const char* subKey, const char* valueName, char out[260]);
// At most 4 bytes of a value of any type.
bool RegGetDword(HKEY root, const char* subKey, const char* valueName, uint32_t* out);
bool RegGetBinary(HKEY root, const char* subKey, const char* valueName, void* data, uint32_t size);
// Deletes a key without sub-keys.
bool RegDeleteKey(HKEY root, const char* subKey);
bool RegDeleteValue(HKEY root, const char* subKey, const char* valueName);
// True when the key has neither sub-keys nor values, or cannot be opened.
bool RegIsKeyEmpty(HKEY root, const char* subKey);

// extension (".lev") -> "<typeName>.Document" with its icon and open command.
bool RegisterFileType(const char* extension, const char* typeName, const char* iconPath, const char* openCommand);
bool IsFileTypeRegistered(const char* extension, const char* typeName);
bool UnregisterFileType(const char* extension, const char* typeName);
// A counter of installations under "Software\<keyName>": the new count.
int IncrementUseCounter(const char* keyName, const char* valueName, bool perUser);
// True when the program is no longer in use (the counter is gone).
bool DecrementUseCounter(const char* keyName, const char* valueName, bool perUser);
bool RegisterUninstallEntry(const char* keyName, const char* displayName, const char* uninstallCommand);

// The folder recorded under a name ("AppData", "Programs", "Desktop"); all users' folders have
// "Common " in front. Empty when the key cannot be opened or the value read.
std::string GetShellFolder(const char* name, bool perUser);
// A value of the machine's "Software\Microsoft\Windows\CurrentVersion" key, ending in a separator.
std::string GetWindowsCurrentVersionValue(const char* valueName);
std::string GetProgramsFolder(bool perUser);
bool CreateProgramGroup(const char* group, bool perUser);
// Saves the shortcut "<folder>\<linkName>.lnk" to target, working in the target's folder.
bool CreateShortcut(const char* folder, const char* linkName, const char* target, const char* iconPath, int iconIndex,
                    const char* arguments);
bool CreateProgramsShortcut(const char* linkName, const char* target, const char* arguments, const char* iconPath,
                            int iconIndex, bool perUser);
bool CreateDesktopShortcut(const char* linkName, const char* target, const char* iconPath, int iconIndex, bool perUser);
