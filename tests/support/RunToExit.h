// Runs a program through the platform's process calls and waits for it: its exit code, or
// 0xFFFF when it did not start and 0xFFFE when its code could not be read.
#pragma once

#include "plat/file.h"
#include "plat/message.h"
#include "plat/process.h"

#include <string>
#include <vector>

inline DWORD RunToExit(const std::string& program, const std::string& arguments = "")
{
    std::string line = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back(0);
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return 0xFFFF;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0xFFFE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}
