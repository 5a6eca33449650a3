// Console: base of the in-game text console. Keeps the most recent printed lines (oldest first)
// and a tokenizer holding the command words. Opening, drawing and the input line belong to the
// class that derives from it.
#pragma once

#include "core/Log.h"
#include "text/Tokenizer.h"

#include <list>
#include <string>

class Console {
public:
    // Lines kept; printing the 50th line drops the oldest.
    static const size_t MAX_LINES = 49;
    // Longest printed line; longer lines are cut.
    static const int LINE_LIMIT = 2999;

    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    virtual ~Console() = default;

    // Tokenizes the line and hands the tokens to ProcessCommand; a null line does nothing.
    virtual void ProcessCommandLine(const char* line);
    // Hook for derived classes to act on the command ids; does nothing here.
    virtual void ProcessCommand(const std::list<QV::CToken>& tokens, const std::string& line);

    // Formats one line printf-style and appends it; a line feed does not split it.
    void Print(const char* format, ...) QV_PRINTF_FORMAT(2, 3);

    const std::list<std::string>& GetLines() const { return lines; }
    const QV::CTokenizer& GetTokenizer() const { return tokenizer; }

protected:
    std::list<std::string> lines;
    QV::CTokenizer tokenizer;

    int idSet = 0;
    int idInc = 0;
    int idDec = 0;
    int idErase = 0;
    int idToggle = 0;
    int idQuit = 0;
    int idHelp = 0;
    int idSound = 0;
    int idPlay = 0;
    int idStop = 0;
    int idLoop = 0;
    int idInfo = 0;
};
