// The framework's own events, sent at once through the framework's producer.
#pragma once

#include <string>

namespace QV::Gamebase {

struct tKFrameEvent {
    enum eType {
        RendererChanged = 1,
        SoundChanged = 2,
        InputChanged = 3,
        WindowResized = 4,
        ConsoleLine = 6,  // text: the typed line
        AppExiting = 8,
        MusicChanged = 9,
    };

    int type = 0;
    int param1 = 0;
    int param2 = 0;
    std::string text;

    tKFrameEvent() = default;
    explicit tKFrameEvent(int eventType, const std::string& eventText = std::string())
        : type(eventType), text(eventText)
    {
    }
};

}  // namespace QV::Gamebase
