// Console: the line store and the command words.
#include "text/Console.h"

#include <cstdarg>
#include <cstdio>

// Each command word is registered with the tokenizer and the id it returns is kept, so a derived
// ProcessCommand can compare token ids against these fields.
Console::Console()
{
    idSet = tokenizer.AddSymbol("set");
    idInc = tokenizer.AddSymbol("inc");
    idDec = tokenizer.AddSymbol("dec");
    idErase = tokenizer.AddSymbol("erase");
    idToggle = tokenizer.AddSymbol("toggle");
    idQuit = tokenizer.AddSymbol("quit");
    idHelp = tokenizer.AddSymbol("help");
    idSound = tokenizer.AddSymbol("sound");
    idPlay = tokenizer.AddSymbol("play");
    idStop = tokenizer.AddSymbol("stop");
    idLoop = tokenizer.AddSymbol("loop");
    idInfo = tokenizer.AddSymbol("info");
}

void Console::ProcessCommandLine(const char* line)
{
    if (!line)
        return;
    // The copy lets the tokens and the untouched line text both be passed on to ProcessCommand.
    std::string text = line;
    ProcessCommand(tokenizer.Tokenize(text), text);
}

void Console::ProcessCommand(const std::list<QV::CToken>&, const std::string&)
{
}

void Console::Print(const char* format, ...)
{
    // One more than LINE_LIMIT leaves room for the terminator, so vsnprintf writes at most 2999
    // characters and cuts the rest.
    char buffer[LINE_LIMIT + 1];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        // A formatting error still appends a line, an empty one.
        if (std::vsnprintf(buffer, sizeof(buffer), format, args) < 0)
            buffer[0] = 0;
        va_end(args);
    }

    lines.push_back(buffer);
    // Printing the 50th line drops the oldest, so the list never holds more than 49.
    if (lines.size() > MAX_LINES)
        lines.pop_front();
}
