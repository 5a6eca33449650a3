// QV::Gamebase::Framework: base of the application class that owns the input, sound and music
// plug-ins. It loads each plug-in library, asks it for its interface (GetInterface),
// initialises it with the service locator and the main window, registers it as a service and
// announces the change with a framework event. Where no sound or music can be had, the silent
// KNullSound and KNullMusic stand in. It is also the producer of the framework events, the
// window frame holding the main window, and the settings store ("GlobalRegistry"), whose
// "FX.Volume" and "Music.Volume" it applies to the plug-ins. Beside that it reads plug-in
// names from the configuration file "kelvra.cfg", splits the command line, keeps a key map
// that is stored with both volumes as one settings chunk, and steps through a language list.
#pragma once

#include "app/KFrameEvent.h"
#include "app/KInput.h"
#include "app/KMusic.h"
#include "app/KSound.h"
#include "app/RenderFrame.h"
#include "core/EventProducer.h"
#include "core/LocalRegistry.h"

#include "plat/types.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

struct IIOStream;

namespace QV::Gamebase {

class ILanguageList;
class KelvraConfig;

class Framework : public EventProducer<tKFrameEvent>, public QV::IRenderFrame, public LocalRegistry {
public:
    Framework();
    ~Framework() override;
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // The renderer is the application class's (CKFrameApp::LoadRenderer).
    virtual bool LoadRenderer(const char* library) = 0;
    // Sound, music and input named by "kelvra.cfg" in the program folder; nothing without it.
    virtual void LoadPlugins();
    // Exits, unregisters and frees sound, music and input, in this order.
    virtual void UnloadPlugins();

    // The input plug-in, or null (no input) when the library cannot be loaded, is no input
    // plug-in, has no GetInterface or fails Init. Loading exits and frees the previous one first.
    KInput* LoadInput(const char* library);
    // The sound plug-in, or null when the silent sound was installed instead (null name or
    // any failure, such as a library that is no sound plug-in). Afterwards the framework
    // always holds a sound.
    KSound* LoadSound(const char* library);
    // The music plug-in, or null: the silent music for a null name or a failed Init, no music
    // at all for a library that does not load, is no music plug-in or has no GetInterface.
    KMusic* LoadMusic(const char* library);

    // Why the latest load of a plug-in (renderer, input, sound or music) gave none: its file
    // and what is wrong with it ("/.../dxinput.so is missing"). Empty after a load that worked,
    // a load without a name, and a plug-in whose initialisation failed: such a plug-in says
    // why itself.
    const std::string& GetPluginProblem() const { return pluginProblem; }

    KInput* GetInput() const { return input; }
    KSound* GetSound() const { return sound; }
    KMusic* GetMusic() const { return music; }

    // Splits the program's command line (GetCommandLineA) into the arguments: blanks separate,
    // double quotes group (an empty pair is an argument); the first is the program.
    void ParseCommandLine();
    const std::list<std::string>& GetArguments() const { return arguments; }
    // True when an argument is '-' or '/' followed by exactly the name ("-f", "/f" for "f").
    bool HasSwitch(const char* name) const;

    // The key map: 0 for a key without a value.
    int GetKeyMapping(int key) const;
    void SetKeyMapping(int key, int value);
    bool RemoveKeyMapping(int key);
    // Empty key map, music volume 80, effects volume 100.
    void ResetSettings();
    // The key map and both volumes as one settings chunk (id 0xF100).
    bool WriteSettings(IIOStream* stream);
    // Resets, then reads one settings chunk; false (reset values kept) for a failed read,
    // another chunk or a payload too short for its fields. The volumes are only stored.
    bool ReadSettings(IIOStream* stream);

    // Languages of the language list, by primary language id.
    void SetLanguageList(ILanguageList* list) { languageList = list; }
    int GetDefaultLanguage() const;
    bool SetLanguage(int id);
    int NextLanguage(int id) const;
    int PreviousLanguage(int id) const;

    // The settings listener: applies "FX.Volume" and "Music.Volume".
    void OnSettingChanged(int changeCode, const std::string& key);

    int GetMusicVolume() const { return musicVolume; }
    int GetEffectsVolume() const { return effectsVolume; }

    static const uint16_t SETTINGS_CHUNK_ID = 0xF100;

protected:
    void SendFrameEvent(int type, const std::string& text = std::string());
    // Loads sound, music and input named in a configuration that was read.
    void LoadPluginsFrom(const KelvraConfig& config);

    std::map<int, int> keyMap;
    HMODULE soundLibrary = nullptr;
    HMODULE inputLibrary = nullptr;
    HMODULE musicLibrary = nullptr;
    std::string soundLibraryName;
    std::string musicLibraryName;
    std::string inputLibraryName;
    std::string commandLine;
    HMODULE rendererLibrary = nullptr;
    KSound* sound = nullptr;
    KMusic* music = nullptr;
    KInput* input = nullptr;
    std::list<std::string> arguments;
    ILanguageList* languageList = nullptr;
    int musicVolume = 80;
    int effectsVolume = 100;
    std::string pluginProblem;
};

}  // namespace QV::Gamebase
