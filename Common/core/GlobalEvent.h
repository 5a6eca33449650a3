// A named event of the global queue and the queue's listener interface. The four integers are
// pointer-sized: the queue's own events carry a listener in param1.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct tGlobalEvent {
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    intptr_t param3 = 0;
    intptr_t param4 = 0;
    std::string text;
    std::map<std::string, std::string> params;

    tGlobalEvent() = default;
    tGlobalEvent(int eventId, const std::string& eventText, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0,
                 intptr_t p4 = 0)
        : id(eventId), param1(p1), param2(p2), param3(p3), param4(p4), text(eventText)
    {
    }
    tGlobalEvent(int eventId, intptr_t p1, intptr_t p2 = 0, intptr_t p3 = 0, intptr_t p4 = 0)
        : id(eventId), param1(p1), param2(p2), param3(p3), param4(p4)
    {
    }
};

class IGlobalEventListener {
public:
    virtual ~IGlobalEventListener() {}
    virtual void OnEvent(const tGlobalEvent& event) = 0;

    bool removed = false;  // a removal requested during a delivery is pending
};
