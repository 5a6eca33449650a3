// The program's command line, rebuilt from the arguments the kernel keeps for the process.
#include "plat/process.h"
#include "plat/testhooks_process.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

// Guards the three values below, which GetCommandLineA and the test hook both read and change.
std::mutex commandLineLock;
std::string commandLine;
bool overridden = false;
// Set once the process's own line is built, so /proc is read at most once until a test resets the
// state.
bool read = false;

std::string OwnCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    // The kernel keeps the arguments one after another, each ended by a NUL byte.
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        std::string argument = raw.substr(start, end - start);
        if (!line.empty())
            line += ' ';
        // Quoting keeps an empty argument or one with spaces whole: arguments {prog, "a b", ""}
        // become prog "a b" "".
        if (argument.empty() || argument.find(' ') != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
        // Steps past the NUL; the last argument's NUL puts start at the end, so no empty argument
        // follows it.
        start = end + 1;
    }
    return line;
}

}  // namespace

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> guard(commandLineLock);
    if (!overridden && !read) {
        commandLine = OwnCommandLine();
        read = true;
    }
    // Points into commandLine, so the text stays valid only until SetCommandLine or a fresh read
    // replaces it.
    return &commandLine[0];
}

namespace plat::test {

void SetCommandLine(const char* text)
{
    std::lock_guard<std::mutex> guard(commandLineLock);
    // A null text drops the override, and the next GetCommandLineA reads /proc again.
    overridden = text != nullptr;
    read = false;
    commandLine = text ? text : "";
}

}  // namespace plat::test
