// What a GUI component reports to its listeners. The parameters are pointer-sized: some
// carry components, the displayer or the renderer.
#pragma once

#include <cstdint>

class CComponent;

struct COutputEvent {
    int type = 0;
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    intptr_t param3 = 0;
    intptr_t param4 = 0;
    CComponent* component = nullptr;

    COutputEvent() = default;
    COutputEvent(int eventType, int componentId, CComponent* source, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0,
                 intptr_t p4 = 0)
        : type(eventType), id(componentId), param1(p1), param2(p2), param3(p3), param4(p4), component(source)
    {
    }
};
