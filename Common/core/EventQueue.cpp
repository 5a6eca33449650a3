/*
 * A process-wide queue of global events identified by registered names. RegisterEvent maps a name
 * to an integer id. Queue stores events for ProcessEvents, which delivers the whole batch to each
 * listener, while SendNow delivers at once. During ProcessEvents, new listeners, removals and
 * newly queued events are set aside and applied when it ends. The queue listens to itself, so the
 * "Queue.AddListener" and "Queue.RemoveListener" events, with the listener in param1, change the
 * list through ProcessEvents.
 */
#include "core/EventQueue.h"

#include "core/Log.h"

#include <algorithm>
#include <vector>

CEventQueue::CEventQueue()
{
    // The queue's own two events are registered first.
    addListenerId = RegisterEvent("Queue.AddListener");
    removeListenerId = RegisterEvent("Queue.RemoveListener");
    // Adding itself is what lets its own two events reach OnEvent.
    AddListener(this);
}

CEventQueue::~CEventQueue()
{
    // Its own ids are removed first, so any that remain belong to others and are logged.
    UnregisterEvent(addListenerId);
    UnregisterEvent(removeListenerId);
    if (!eventIds.empty()) {
        Log("CEventQueue %d Events not unregistered!", static_cast<int>(eventIds.size()));
        for (auto& entry : eventIds)
            Log("Event %s", entry.first.c_str());
    }
    events.clear();
    listeners.clear();
    eventIds.clear();
}

CEventQueue* CEventQueue::Instance()
{
    static CEventQueue queue;
    return &queue;
}

int CEventQueue::RegisterEvent(const char* name)
{
    if (!name)
        return -1;
    auto it = eventIds.find(name);
    if (it != eventIds.end())
        return it->second;
    // A new name gets the next id. Ids are not reused after UnregisterEvent, so a stale id never
    // matches a later name, and registering a known name again returns its id.
    eventIds[name] = ++lastId;
    return lastId;
}

void CEventQueue::UnregisterEvent(int id)
{
    // Finds the entry by value; an unknown id changes nothing.
    for (auto it = eventIds.begin(); it != eventIds.end(); ++it) {
        if (it->second == id) {
            eventIds.erase(it);
            return;
        }
    }
}

int CEventQueue::GetEventID(const char* name)
{
    if (!name)
        return -1;
    auto it = eventIds.find(name);
    return it == eventIds.end() ? -1 : it->second;
}

void CEventQueue::AddListener(IGlobalEventListener* listener)
{
    if (!listener || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    // A listener added during dispatch waits until ProcessEvents ends, so it receives nothing from
    // the batch in progress.
    if (dispatching)
        pendingAdd.push_back(listener);
    else
        listeners.push_back(listener);
}

void CEventQueue::RemoveListener(IGlobalEventListener* listener)
{
    if (!listener)
        return;
    // A removal during dispatch is deferred. The removed flag lets SendNow skip the listener, and
    // IsPendingRemoval lets ProcessEvents skip it.
    if (dispatching) {
        listenersChanged = true;
        listener->removed = true;
        pendingRemove.insert(listener);
        return;
    }
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

// Events queued during dispatch go to nextEvents and are delivered on the next ProcessEvents call,
// not this one.
void CEventQueue::Queue(const tGlobalEvent& event)
{
    (dispatching ? nextEvents : events).push_back(event);
}

void CEventQueue::Queue(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
                        intptr_t param4)
{
    int id = GetEventID(name);
    // An unknown name is logged and dropped; the other Queue overloads drop it silently.
    if (id == -1) {
        Log("Event %s not found (%d Events registered)", name ? name : "", static_cast<int>(eventIds.size()));
        return;
    }
    Queue(tGlobalEvent(id, text ? text : "", param1, param2, param3, param4));
}

void CEventQueue::Queue(const char* name, intptr_t param1, intptr_t param2, intptr_t param3, intptr_t param4)
{
    int id = GetEventID(name);
    if (id != -1)
        Queue(tGlobalEvent(id, param1, param2, param3, param4));
}

void CEventQueue::Queue(const char* name, const tGlobalEvent& event)
{
    int id = GetEventID(name);
    if (id == -1)
        return;
    // The copy keeps every field of the event but takes the id of the name.
    tGlobalEvent copy = event;
    copy.id = id;
    Queue(copy);
}

void CEventQueue::SendNow(const tGlobalEvent& event)
{
    // Changes made by a handler act at once here; walking a snapshot keeps that safe, and a
    // listener taken out by an earlier one is skipped.
    std::vector<IGlobalEventListener*> snapshot(listeners.begin(), listeners.end());
    for (IGlobalEventListener* listener : snapshot) {
        // The removed flag catches removals still pending from ProcessEvents; the search below
        // catches removals that were applied at once.
        if (listener->removed)
            continue;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            continue;
        listener->OnEvent(event);
    }
}

void CEventQueue::SendNow(const char* name, const tGlobalEvent& event)
{
    int id = GetEventID(name);
    if (id == -1)
        return;
    tGlobalEvent copy = event;
    copy.id = id;
    SendNow(copy);
}

void CEventQueue::SendNow(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
                          intptr_t param4)
{
    int id = GetEventID(name);
    if (id != -1)
        SendNow(tGlobalEvent(id, text ? text : "", param1, param2, param3, param4));
}

void CEventQueue::ProcessEvents()
{
    dispatching = true;
    // Delivery goes listener by listener. With listeners A, B and events e1, e2 the order is A e1,
    // A e2, B e1, B e2.
    for (IGlobalEventListener* listener : listeners) {
        if (IsPendingRemoval(listener))
            continue;
        for (const tGlobalEvent& event : events) {
            listener->OnEvent(event);
            // A listener removed by its own handling gets none of the remaining events.
            if (listenersChanged && IsPendingRemoval(listener))
                break;
        }
    }
    // Delivered events are dropped, and the ones queued by handlers become the next batch.
    events.clear();
    events.splice(events.end(), nextEvents);
    if (!pendingAdd.empty()) {
        listeners.splice(listeners.end(), pendingAdd);
    }
    if (!pendingRemove.empty()) {
        for (IGlobalEventListener* listener : pendingRemove) {
            listeners.remove(listener);
            // The flag is reset so the listener can be added again later and receive events.
            listener->removed = false;
        }
        pendingRemove.clear();
    }
    dispatching = false;
    listenersChanged = false;
}

void CEventQueue::OnEvent(const tGlobalEvent& event)
{
    // param1 carries the listener's address as an integer.
    if (event.id == addListenerId)
        AddListener(reinterpret_cast<IGlobalEventListener*>(event.param1));
    else if (event.id == removeListenerId)
        RemoveListener(reinterpret_cast<IGlobalEventListener*>(event.param1));
}
