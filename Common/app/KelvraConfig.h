// KelvraConfig: the configuration file "kelvra.cfg" beside the program, an XML document whose
// first "KelvraConfig" element names the plug-in libraries ("Renderer", "Sound", "Music",
// "Input", each by its text) and the display settings (the "Renderer" attributes "Windowed"
// and "Depth"). Library names always get the extension "dll" and are looked for in the
// program folder only.
#pragma once

#include "text/XML.h"

#include <string>

namespace QV::Gamebase {

class KelvraConfig {
public:
    // The file in the program folder.
    bool Load();
    // False, with one warning, when the file cannot be read or has no "KelvraConfig" element.
    bool Load(const char* path);
    // The first element of that name below the configuration element; null when none.
    QV::Strings::XMLElement* Find(const char* name) const;

    // The element's text with the file's extension replaced by "dll" ("dx8sound",
    // "dx8sound.xyz" -> "dx8sound.dll").
    static std::string LibraryName(const QV::Strings::XMLElement& element);
    // Where a library of that name is loaded from: the program folder.
    static std::string LibraryPath(const std::string& name);

private:
    XML document;
    QV::Strings::XMLElement* config = nullptr;
};

}  // namespace QV::Gamebase
