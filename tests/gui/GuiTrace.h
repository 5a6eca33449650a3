// Test helpers for the GUI tree: an output-event recorder and a component that logs what it
// receives, so routing can be asserted as whole sequences.
#pragma once

#include "gui/Component.h"

#include <algorithm>
#include <string>
#include <vector>

struct tTraceEntry {
    int type;
    CComponent* source;
    intptr_t p1, p2, p3, p4;
    bool operator==(const tTraceEntry& o) const
    {
        return type == o.type && source == o.source && p1 == o.p1 && p2 == o.p2 && p3 == o.p3 && p4 == o.p4;
    }
};

// Records output events as a listener or as a handler; optionally only some types.
class CEventTrace : public EventListener<COutputEvent> {
public:
    using EventListener<COutputEvent>::ProcessEvent;
    bool ProcessEvent(const COutputEvent& e) override
    {
        Record(e);
        return false;
    }
    void Record(const COutputEvent& e)
    {
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), e.type) != wanted.end())
            entries.push_back({e.type, e.component, e.param1, e.param2, e.param3, e.param4});
    }
    tEventHandler Handler() { return MakeDelegate(this, &CEventTrace::Record); }
    // (type, source) pairs only.
    std::vector<std::pair<int, CComponent*>> Types() const
    {
        std::vector<std::pair<int, CComponent*>> out;
        for (const tTraceEntry& e : entries)
            out.push_back({e.type, e.source});
        return out;
    }
    std::vector<int> wanted;
    std::vector<tTraceEntry> entries;
};

struct tReceived {
    uint32_t type;
    tPoint point;
    bool operator==(const tReceived& o) const { return type == o.type && point == o.point; }
};

// A component that logs the component events reaching it and counts its destruction.
class CProbe : public CComponent {
public:
    CProbe(int x, int y, int w, int h, int id = 0, int* destroyed = nullptr)
        : CComponent(x, y, w, h, id), destroyedCounter(destroyed)
    {
    }
    ~CProbe() override
    {
        if (destroyedCounter)
            ++*destroyedCounter;
    }
    using CComponent::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        all.push_back({e.type, e.point});
        if (e.type < CE_Resize)
            received.push_back({e.type, e.point});
        return CComponent::ProcessEvent(e);
    }
    // Only the events of the given type.
    std::vector<tReceived> Of(uint32_t type) const
    {
        std::vector<tReceived> out;
        for (const tReceived& r : all)
            if (r.type == type)
                out.push_back(r);
        return out;
    }
    std::vector<tReceived> all;
    std::vector<tReceived> received;  // input, focus and drawing-free events only: no commands
    int* destroyedCounter;
};

inline CComponentEvent MouseEvent(uint32_t type, int x, int y, uint32_t buttons = 0, intptr_t value = 0)
{
    CComponentEvent e;
    e.type = type;
    e.point = tPoint(x, y);
    e.flags = buttons;
    e.value = value;
    return e;
}
