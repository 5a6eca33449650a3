// Test fixture: an in-process window titled "Lognook V2" that records every line sent to it.
#pragma once

#include "plat/window.h"

#include <string>
#include <vector>

class LogViewer {
public:
    LogViewer();
    ~LogViewer();
    LogViewer(const LogViewer&) = delete;
    LogViewer& operator=(const LogViewer&) = delete;

    // Every text received, as sent: prefix, text and line feed, without the terminating zero.
    const std::vector<std::string>& Lines() const { return lines; }
    // The byte counts announced with each line (cbData).
    const std::vector<unsigned>& ByteCounts() const { return byteCounts; }
    void Clear();
    // True when some line contains the given part.
    bool Contains(const std::string& part) const;
    // Number of lines equal to text + "\n".
    size_t Count(const std::string& text) const;
    // The last line without its line feed, or "" when none.
    std::string Last() const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    std::vector<std::string> lines;
    std::vector<unsigned> byteCounts;
};
