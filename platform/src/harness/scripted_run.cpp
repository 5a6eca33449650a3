// Scripted input for headless runs of a real program. PIMBLE_INPUT_SCRIPT=<file> names a
// script of frame-stamped commands; each is turned, at the start of its frame, into the input
// a person would cause, so the program's whole input path sees real window messages. A frame
// ends when an unfiltered PeekMessageA finds no message (the main loop then runs the frame);
// frame 0 begins with the program's first PeekMessageA. With PIMBLE_FIXED_DT=<seconds> the
// clocks also step by exactly that much per frame (harness/fixed_step_clock.cpp).
//
// One command a line; '#' starts a comment, blank lines are skipped:
//   10 press P          key down and up in frame 10
//   20-80 hold LEFT     key down in frame 20, up in frame 81
//   20 hold SHIFT       key down in frame 20 ...
//   90 release SHIFT    ... and up in frame 90
//   100 mouse 320 240   the mouse to (320, 240) of the main window's client area
//   101 lbutton down    left button down (or up) where the mouse is; rbutton likewise
//   105 wheel -1        wheel notches, negative towards the user
//   120 type 7 up       WM_CHAR for each byte of the rest of the line ("7 up")
//   130 size 1000 600   the main window's client area to 1000 x 600, as by dragging its border
//   300 close           the window's close button (WM_CLOSE follows)
// Key names: A-Z, 0-9, ESCAPE, SPACE, RETURN, BACK, TAB, LEFT, RIGHT, UP, DOWN, HOME, END,
// PRIOR, NEXT, INSERT, DELETE, SHIFT (LSHIFT), RSHIFT, CONTROL (LCONTROL), RCONTROL, ALT,
// F1-F12, ADD, SUBTRACT, MULTIPLY, DIVIDE, DECIMAL, NUMPAD0-NUMPAD9, NUMPADENTER.
// The main window is the active top-level window, else the topmost visible one.
// A script that cannot be read or has a line it does not understand ends the program with
// exit code 2 and one line on stderr: a run never goes on silently without its input. The line
// names the unknown command or key, or what the command takes and the words left over.
#include "harness/scripted_run.h"

#include "backend/headless/headless_backend.h"
#include "harness/fixed_step_clock.h"
#include "window/input.h"
#include "window/window_model.h"

#include "plat/message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

enum class Action { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Wheel, Type, Resize, Close };

struct Command {
    Action action = Action::Close;
    const KeyInfo* key = nullptr;
    int x = 0;
    int y = 0;  // also the button (0 left, 1 right) or the wheel notches in x
    std::string text;
};

struct KeyName {
    const char* name;
    int scan;
    bool extended;
};

const KeyName kKeyNames[] = {
    {"ESCAPE", 0x01, false},   {"SPACE", 0x39, false},      {"RETURN", 0x1C, false},  {"BACK", 0x0E, false},
    {"TAB", 0x0F, false},      {"LEFT", 0x4B, true},        {"RIGHT", 0x4D, true},    {"UP", 0x48, true},
    {"DOWN", 0x50, true},      {"HOME", 0x47, true},        {"END", 0x4F, true},      {"PRIOR", 0x49, true},
    {"NEXT", 0x51, true},      {"INSERT", 0x52, true},      {"DELETE", 0x53, true},   {"SHIFT", 0x2A, false},
    {"LSHIFT", 0x2A, false},   {"RSHIFT", 0x36, false},     {"CONTROL", 0x1D, false}, {"LCONTROL", 0x1D, false},
    {"RCONTROL", 0x1D, true},  {"ALT", 0x38, false},        {"F1", 0x3B, false},      {"F2", 0x3C, false},
    {"F3", 0x3D, false},       {"F4", 0x3E, false},         {"F5", 0x3F, false},      {"F6", 0x40, false},
    {"F7", 0x41, false},       {"F8", 0x42, false},         {"F9", 0x43, false},      {"F10", 0x44, false},
    {"F11", 0x57, false},      {"F12", 0x58, false},        {"ADD", 0x4E, false},     {"SUBTRACT", 0x4A, false},
    {"MULTIPLY", 0x37, false}, {"DIVIDE", 0x35, true},      {"DECIMAL", 0x53, false}, {"NUMPAD0", 0x52, false},
    {"NUMPAD1", 0x4F, false},  {"NUMPAD2", 0x50, false},    {"NUMPAD3", 0x51, false}, {"NUMPAD4", 0x4B, false},
    {"NUMPAD5", 0x4C, false},  {"NUMPAD6", 0x4D, false},    {"NUMPAD7", 0x47, false}, {"NUMPAD8", 0x48, false},
    {"NUMPAD9", 0x49, false},  {"NUMPADENTER", 0x1C, true},
};

const KeyInfo* KeyNamed(const std::string& name)
{
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return KeyByVirtualKey(name[0]);
    for (const KeyName& key : kKeyNames)
        if (name == key.name)
            return KeyByScan(key.scan, key.extended);
    return nullptr;
}

// A frame number: digits only, and small enough for an int.
bool ParseFrame(const std::string& text, long* out)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

bool ParseInt(const std::string& text, int* out)
{
    if (text.empty() || text.size() > 7)
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != 0)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// What each command takes after its verb, as its messages say it; type takes the rest of
// the line, however many words.
const size_t kRestOfLine = size_t(-1);
struct Syntax {
    const char* verb;
    size_t words;
    const char* takes;
};

const Syntax kSyntax[] = {
    {"press", 1, "a key name"},
    {"hold", 1, "a key name"},
    {"release", 1, "a key name"},
    {"mouse", 2, "x and y"},
    {"size", 2, "a width and a height of 1 to 4096"},
    {"lbutton", 1, "down or up"},
    {"rbutton", 1, "down or up"},
    {"wheel", 1, "a number of notches from -100 to 100, not 0"},
    {"type", kRestOfLine, "a text"},
    {"close", 0, "nothing"},
};

const Syntax* SyntaxOf(const std::string& verb)
{
    for (const Syntax& syntax : kSyntax)
        if (verb == syntax.verb)
            return &syntax;
    return nullptr;
}

class Script {
public:
    // False with the reason in `error` for a line it does not understand.
    bool ParseLine(const std::string& raw, std::string* error)
    {
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string stamp, verb;
        if (!(words >> stamp))
            return true;
        if (!(words >> verb)) {
            *error = "no command";
            return false;
        }
        long first = 0, last = -1;
        size_t dash = stamp.find('-');
        if (!ParseFrame(stamp.substr(0, dash), &first) ||
            (dash != std::string::npos && (!ParseFrame(stamp.substr(dash + 1), &last) || last < first))) {
            *error = "bad frame \"" + stamp + "\"";
            return false;
        }
        const Syntax* syntax = SyntaxOf(verb);
        if (!syntax) {
            *error = "unknown command \"" + verb + "\"";
            return false;
        }
        bool range = dash != std::string::npos;
        if (range && verb != "hold") {
            *error = "only hold takes a range of frames";
            return false;
        }

        std::vector<std::string> args;
        for (std::string word; words >> word;)
            args.push_back(word);
        const std::string takes = verb + " takes " + syntax->takes;
        if (syntax->words != kRestOfLine && args.size() > syntax->words) {
            std::string over;
            for (size_t i = syntax->words; i < args.size(); ++i)
                over += (over.empty() ? "" : " ") + args[i];
            *error = takes + "; left over: \"" + over + "\"";
            return false;
        }
        // Too few words, or words the command cannot use.
        auto refuse = [&] {
            *error = takes;
            return false;
        };
        if (syntax->words != kRestOfLine && args.size() < syntax->words)
            return refuse();
        Command command;
        command.action = Action::Close;
        if (verb == "press" || verb == "hold" || verb == "release") {
            if (!(command.key = KeyNamed(args[0]))) {
                *error = "unknown key \"" + args[0] + "\"";
                return false;
            }
            command.action = verb == "release" ? Action::KeyUp : Action::KeyDown;
            Add(first, command);
            if (verb == "press" || range) {
                command.action = Action::KeyUp;
                Add(verb == "press" ? first : last + 1, command);
            }
        } else if (verb == "mouse") {
            command.action = Action::MouseMove;
            if (!ParseInt(args[0], &command.x) || !ParseInt(args[1], &command.y))
                return refuse();
            Add(first, command);
        } else if (verb == "size") {
            command.action = Action::Resize;
            if (!ParseInt(args[0], &command.x) || !ParseInt(args[1], &command.y) || command.x < 1 || command.y < 1 ||
                command.x > 4096 || command.y > 4096)
                return refuse();
            Add(first, command);
        } else if (verb == "lbutton" || verb == "rbutton") {
            if (args[0] != "down" && args[0] != "up")
                return refuse();
            command.action = args[0] == "down" ? Action::ButtonDown : Action::ButtonUp;
            command.y = verb == "lbutton" ? 0 : 1;
            Add(first, command);
        } else if (verb == "wheel") {
            command.action = Action::Wheel;
            if (!ParseInt(args[0], &command.x) || command.x == 0 || std::abs(command.x) > 100)
                return refuse();
            Add(first, command);
        } else if (verb == "type") {
            command.action = Action::Type;
            size_t at = line.find("type");
            size_t start = line.find_first_not_of(" \t", at + 4);
            size_t end = line.find_last_not_of(" \t\r");
            if (start == std::string::npos || end == std::string::npos || end < start)
                return refuse();
            command.text = line.substr(start, end - start + 1);
            Add(first, command);
        } else {
            Add(first, command);  // close
        }
        return true;
    }

    const std::vector<Command>* At(long frame) const
    {
        auto it = byFrame.find(frame);
        return it == byFrame.end() ? nullptr : &it->second;
    }

private:
    void Add(long frame, const Command& command) { byFrame[frame].push_back(command); }

    std::map<long, std::vector<Command>> byFrame;
};

struct Driver {
    bool started = false;
    bool scripted = false;
    Script script;
    long frame = 0;
    bool frameFed = false;
    POINT mouse{0, 0};
};

Driver& TheDriver()
{
    static Driver* driver = new Driver;  // immortal, as the message queue is
    return *driver;
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "platform: PIMBLE_INPUT_SCRIPT: %s\n", why.c_str());
    std::fflush(stderr);
    _exit(2);
}

void Load(Driver& driver)
{
    driver.started = true;
    const char* path = std::getenv("PIMBLE_INPUT_SCRIPT");
    if (!path || !*path)
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        Fail(std::string("cannot read \"") + path + "\"");
    driver.scripted = true;
    std::string line, error;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.size() > 4096)
            Fail(std::string(path) + ":" + std::to_string(number) + ": line too long");
        if (!driver.script.ParseLine(line, &error))
            Fail(std::string(path) + ":" + std::to_string(number) + ": " + error);
    }
    if (file.bad())
        Fail(std::string("cannot read \"") + path + "\"");
}

HWND MainWindow()
{
    WindowModel& model = WindowModel::Instance();
    if (model.activeWindow && model.Find(model.activeWindow))
        return model.activeWindow;
    for (HWND handle : model.zOrder) {
        Window* window = model.Find(handle);
        if (window && !window->parent && (window->style & WS_VISIBLE))
            return handle;
    }
    return nullptr;
}

// Where the mouse is on the screen, for the headless backend's cursor.
void PlaceCursor(HWND topLevel, POINT client)
{
    if (HeadlessBackend* headless = Headless()) {
        ClientToScreen(topLevel, &client);
        headless->cursor = client;
    }
}

void Carry(Driver& driver, const Command& command)
{
    HWND window = MainWindow();
    switch (command.action) {
    case Action::KeyDown:
    case Action::KeyUp: InputKey(*command.key, command.action == Action::KeyDown, false); break;
    case Action::MouseMove:
        driver.mouse = POINT{command.x, command.y};
        if (window) {
            PlaceCursor(window, driver.mouse);
            InputMouseMove(window, command.x, command.y);
        }
        break;
    case Action::ButtonDown:
    case Action::ButtonUp:
        if (window)
            InputMouseButton(window, command.y, command.action == Action::ButtonDown, driver.mouse.x, driver.mouse.y);
        break;
    case Action::Wheel:
        if (window)
            InputMouseWheel(window, command.x);
        break;
    case Action::Type: {
        WindowModel& model = WindowModel::Instance();
        HWND target = model.focusWindow ? model.focusWindow : window;
        if (target)
            for (unsigned char byte : command.text)
                QueueInputMessage(target, WM_CHAR, byte, 1);
        break;
    }
    case Action::Resize:
        if (window)
            InputClientResized(window, command.x, command.y);
        break;
    case Action::Close:
        if (window)
            InputCloseRequest(window);
        break;
    }
}

}  // namespace

void ScriptedFrameBegins()
{
    Driver& driver = TheDriver();
    if (!driver.started)
        Load(driver);
    if (driver.frameFed)
        return;
    driver.frameFed = true;
    if (!driver.scripted)
        return;
    if (const std::vector<Command>* commands = driver.script.At(driver.frame))
        for (const Command& command : *commands)
            Carry(driver, command);
}

void ScriptedFrameEnded()
{
    Driver& driver = TheDriver();
    if (!driver.frameFed)
        return;  // a frame ends only after it began
    driver.frameFed = false;
    ++driver.frame;
    AdvanceFixedFrameClock();
}

}  // namespace plat
