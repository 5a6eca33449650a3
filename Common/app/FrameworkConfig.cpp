// The framework's configuration: plug-ins named by "kelvra.cfg" and the command-line switches.
#include "app/Framework.h"
#include "app/KelvraConfig.h"
#include "text/XMLElement.h"

namespace QV::Gamebase {

// compare(1, npos, name) matches the whole rest of the argument, so "-fx" does not count as "f",
// and a bare "-" matches only an empty name.
bool Framework::HasSwitch(const char* name) const
{
    if (!name)
        return false;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/') &&
            argument.compare(1, std::string::npos, name) == 0)
            return true;
    }
    return false;
}

// If no configuration loads, nothing is loaded and the current plug-ins stay.
void Framework::LoadPlugins()
{
    KelvraConfig config;
    if (config.Load())
        LoadPluginsFrom(config);
}

// Runs in the order sound, music, input. A missing element leaves that plug-in and its stored
// library name as they were.
void Framework::LoadPluginsFrom(const KelvraConfig& config)
{
    if (QV::Strings::XMLElement* element = config.Find("Sound")) {
        soundLibraryName = KelvraConfig::LibraryName(*element);
        LoadSound(KelvraConfig::LibraryPath(soundLibraryName).c_str());
    }
    if (QV::Strings::XMLElement* element = config.Find("Music")) {
        musicLibraryName = KelvraConfig::LibraryName(*element);
        LoadMusic(KelvraConfig::LibraryPath(musicLibraryName).c_str());
    }
    if (QV::Strings::XMLElement* element = config.Find("Input")) {
        inputLibraryName = KelvraConfig::LibraryName(*element);
        LoadInput(KelvraConfig::LibraryPath(inputLibraryName).c_str());
    }
}

}  // namespace QV::Gamebase
