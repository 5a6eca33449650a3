// Test helper: the texts of the "App.ChangeState" requests a state queues, as the global event
// queue delivers them.
#pragma once

#include "core/EventQueue.h"

#include <string>
#include <vector>

class Requests : public IGlobalEventListener {
public:
    Requests()
    {
        id = CEventQueue::Instance()->RegisterEvent("App.ChangeState");
        CEventQueue::Instance()->AddListener(this);
    }
    ~Requests() override
    {
        CEventQueue::Instance()->RemoveListener(this);
        CEventQueue::Instance()->UnregisterEvent(id);
    }
    void OnEvent(const tGlobalEvent& event) override
    {
        if (event.id == id)
            texts.push_back(event.text);
    }
    // Delivers what is queued and returns every text so far.
    std::vector<std::string> Delivered()
    {
        CEventQueue::Instance()->ProcessEvents();
        return texts;
    }

    int id = 0;
    std::vector<std::string> texts;
};
