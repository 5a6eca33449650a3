/*
 * Loads, swaps and unloads the input, sound and music plug-ins, keeping each one's object pointer,
 * library handle and service-locator entry in step, and splits the program's command line. Each
 * Load call first exits the current plug-in, removes its service and frees its library. It then
 * loads the named library through LoadPlugin, initialises the object with the locator and the main
 * window, registers it and sends a frame event. A failed Init falls back by calling the same Load
 * again with a null name. Volume settings reach the current plug-ins through the listener
 * registered in the constructor.
 */
#include "app/Framework.h"

#include "app/PluginInterface.h"
#include "core/Environment.h"

#include "plat/library.h"
#include "plat/process.h"
#include "plat/window.h"

namespace QV::Gamebase {

namespace {

QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

}  // namespace

Framework::Framework()
{
    // From here on, changes to "FX.Volume" and "Music.Volume" are applied to whatever sound and
    // music are loaded at the time.
    LocalRegistry::AddListener(MakeDelegate(this, &Framework::OnSettingChanged));
}

Framework::~Framework() = default;

void Framework::SendFrameEvent(int type, const std::string& text)
{
    EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(type, text));
}

KInput* Framework::LoadInput(const char* library)
{
    // The service is removed before Exit, so the locator stops handing out an input that is being
    // shut down.
    Locator()->RemoveService("Input");
    if (input)
        input->Exit();
    input = nullptr;
    if (inputLibrary) {
        FreeLibrary(inputLibrary);
        inputLibrary = nullptr;
    }

    tPlugin<KInput> loaded = LoadPlugin<KInput>(library);
    inputLibrary = loaded.library;
    input = loaded.object;
    pluginProblem = loaded.problem;
    // After a failed Init, the null reload exits and frees the plug-in just loaded, so its library
    // is not left held.
    if (input && !input->Init(Locator(), window))
        return LoadInput(nullptr);
    if (!input)
        return nullptr;

    Locator()->SetService("Input", input);
    SendFrameEvent(tKFrameEvent::InputChanged);
    return input;
}

KSound* Framework::LoadSound(const char* library)
{
    Locator()->RemoveService("Sound");
    if (sound)
        sound->Exit();
    sound = nullptr;
    if (soundLibrary) {
        FreeLibrary(soundLibrary);
        soundLibrary = nullptr;
    }

    // Cleared here; only a load that yields no object sets it again. A null name or a failed Init
    // therefore leaves it empty.
    pluginProblem.clear();
    if (!library) {
        sound = KNullSound::Instance();
        // Redraws the main window without erasing it once the silent sound is in place.
        if (window)
            InvalidateRect(window, nullptr, FALSE);
        SendFrameEvent(tKFrameEvent::SoundChanged);
        return nullptr;
    }
    tPlugin<KSound> loaded = LoadPlugin<KSound>(library);
    soundLibrary = loaded.library;
    if (!loaded.object) {
        // The silent sound goes in first because that call clears pluginProblem; the problem is
        // stored afterwards so that it is kept.
        LoadSound(nullptr);
        pluginProblem = loaded.problem;
        return nullptr;
    }
    sound = loaded.object;
    // If Init fails, the null reload frees this library and installs the silent sound, and the
    // caller gets null.
    if (!sound->Init(Locator(), window, 16))
        return LoadSound(nullptr);

    Locator()->SetService("Sound", static_cast<QV::Service::Service*>(sound));
    SendFrameEvent(tKFrameEvent::SoundChanged);
    return sound;
}

KMusic* Framework::LoadMusic(const char* library)
{
    if (music)
        music->Exit();
    Locator()->RemoveService("Music");
    music = nullptr;
    if (musicLibrary) {
        FreeLibrary(musicLibrary);
        musicLibrary = nullptr;
    }

    pluginProblem.clear();
    if (!library) {
        music = KNullMusic::Instance();
        // A null name installs the silent music, registers no "Music" service, sends no event and
        // returns null.
        return nullptr;
    }
    tPlugin<KMusic> loaded = LoadPlugin<KMusic>(library);
    musicLibrary = loaded.library;
    music = loaded.object;
    pluginProblem = loaded.problem;
    if (music) {
        Locator()->SetService("Music", music);
        // The service is registered before Init, so if Init fails the null reload has to remove it
        // again.
        if (!music->Init(Locator(), window))
            return LoadMusic(nullptr);
    }
    SendFrameEvent(tKFrameEvent::MusicChanged);
    return music;
}

// A set plug-in is stopped, unregistered and forgotten, and its library freed.
template <typename T>
void UnloadOne(T*& plugin, HMODULE& library, const char* service)
{
    if (!plugin)
        return;
    plugin->Exit();
    Locator()->RemoveService(service);
    plugin = nullptr;
    if (library) {
        FreeLibrary(library);
        library = nullptr;
    }
}

void Framework::UnloadPlugins()
{
    UnloadOne(sound, soundLibrary, "Sound");
    UnloadOne(music, musicLibrary, "Music");
    UnloadOne(input, inputLibrary, "Input");
}

// Example: `prog "a b" c` gives prog, a b, c. Text before a quote joins it, so `x"y z"` gives the
// single argument xy z.
void Framework::ParseCommandLine()
{
    const char* text = GetCommandLineA();
    commandLine = text ? text : "";
    arguments.clear();
    std::string token;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == '"') {
            size_t close = commandLine.find('"', i + 1);
            // With no closing quote, the rest of the line goes into the token, which is pushed
            // after the loop.
            if (close == std::string::npos) {
                token += commandLine.substr(i + 1);
                break;
            }
            token += commandLine.substr(i + 1, close - i - 1);
            arguments.push_back(token);
            token.clear();
            // Skips past the closing quote. The token is pushed even when empty, so "" becomes an
            // empty argument.
            i = close;
        } else if (c == ' ') {
            if (!token.empty())
                arguments.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        arguments.push_back(token);
}

// The change code is ignored; each volume is read again from the settings store before it is
// applied.
void Framework::OnSettingChanged(int, const std::string& key)
{
    if (key == "FX.Volume") {
        effectsVolume = GetVarI("FX.Volume");
        if (sound)
            sound->SetVolume(effectsVolume, 1);
    } else if (key == "Music.Volume") {
        musicVolume = GetVarI("Music.Volume");
        if (music)
            music->SetVolume(musicVolume);
    }
}

}  // namespace QV::Gamebase
