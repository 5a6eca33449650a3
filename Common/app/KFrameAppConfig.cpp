// CKFrameApp's part of the configuration file: the renderer library and the display mode.
#include "app/KFrameApp.h"
#include "app/KelvraConfig.h"
#include "text/StringConversion.h"
#include "text/XMLElement.h"

void CKFrameApp::LoadPlugins()
{
    QV::Gamebase::KelvraConfig config;
    // A configuration that fails to load leaves every plug-in unloaded, the framework's included.
    if (!config.Load())
        return;
    if (QV::Strings::XMLElement* element = config.Find("Renderer")) {
        rendererLibraryName = QV::Gamebase::KelvraConfig::LibraryName(*element);
        windowed = element->GetAttribute("Windowed") == "Yes";
        // The switches are read after the file's Windowed value, and -w comes last, so it wins
        // over both.
        if (HasSwitch("f"))
            windowed = false;
        if (HasSwitch("w"))
            windowed = true;
        displayDepth = StringToInt(element->GetAttribute("Depth"), 10);
        LoadRenderer(QV::Gamebase::KelvraConfig::LibraryPath(rendererLibraryName).c_str());
    }
    LoadPluginsFrom(config);
}
