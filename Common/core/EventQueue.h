// The global named-event queue: names map to ids once; events are queued and delivered to
// every listener once per frame, or sent at once.
#pragma once

#include "core/GlobalEvent.h"
#include "core/GlobalHeapAllocator.h"
#include "core/Service.h"

#include <list>
#include <map>
#include <set>
#include <string>

// The queue's interface as a service. Overloads that take a name refer to the event by its
// registered name; those without one use the id already held in the tGlobalEvent.
class IEventQueue : public QV::Service::Service {
public:
    virtual int RegisterEvent(const char* name) = 0;
    virtual void UnregisterEvent(int id) = 0;
    virtual int GetEventID(const char* name) = 0;  // -1 when unknown
    virtual void AddListener(IGlobalEventListener* listener) = 0;
    virtual void RemoveListener(IGlobalEventListener* listener) = 0;
    virtual void Queue(const char* name, intptr_t param1, intptr_t param2, intptr_t param3, intptr_t param4) = 0;
    virtual void Queue(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
                       intptr_t param4) = 0;
    virtual void Queue(const char* name, const tGlobalEvent& event) = 0;
    virtual void Queue(const tGlobalEvent& event) = 0;
    virtual void SendNow(const char* name, const tGlobalEvent& event) = 0;
    virtual void SendNow(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
                         intptr_t param4) = 0;
    virtual void SendNow(const tGlobalEvent& event) = 0;
    virtual void ProcessEvents() = 0;
};

// CEventQueue is an IGlobalEventListener as well as the queue, so its own OnEvent can receive
// events.
class CEventQueue : public IGlobalEventListener, public IEventQueue {
public:
    CEventQueue();
    ~CEventQueue() override;

    static CEventQueue* Instance();

    int RegisterEvent(const char* name) override;
    void UnregisterEvent(int id) override;
    int GetEventID(const char* name) override;
    void AddListener(IGlobalEventListener* listener) override;
    void RemoveListener(IGlobalEventListener* listener) override;
    void Queue(const char* name, intptr_t param1, intptr_t param2, intptr_t param3, intptr_t param4) override;
    void Queue(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
               intptr_t param4) override;
    void Queue(const char* name, const tGlobalEvent& event) override;
    void Queue(const tGlobalEvent& event) override;
    void SendNow(const char* name, const tGlobalEvent& event) override;
    void SendNow(const char* name, const char* text, intptr_t param1, intptr_t param2, intptr_t param3,
                 intptr_t param4) override;
    void SendNow(const tGlobalEvent& event) override;
    void ProcessEvents() override;

    void OnEvent(const tGlobalEvent& event) override;

private:
    // The lists, the set and the map below get their nodes from the platform's global heap through
    // GlobalHeapAllocator. The std::string keys of eventIds still allocate their own text with the
    // default allocator.
    template <typename T>
    using List = std::list<T, GlobalHeapAllocator<T>>;

    // This is a set lookup, so a listener asked to be removed several times is held only once.
    bool IsPendingRemoval(IGlobalEventListener* listener) const { return pendingRemove.count(listener) != 0; }

    // Starts at 0, which is also the id a default-constructed tGlobalEvent carries.
    int lastId = 0;
    int addListenerId = 0;
    int removeListenerId = 0;
    // std::list never moves existing elements when others are inserted, so a reference to a
    // listener or an event stays valid while entries are appended.
    List<IGlobalEventListener*> listeners;
    List<IGlobalEventListener*> pendingAdd;
    std::set<IGlobalEventListener*, std::less<IGlobalEventListener*>, GlobalHeapAllocator<IGlobalEventListener*>>
        pendingRemove;
    List<tGlobalEvent> events;
    List<tGlobalEvent> nextEvents;
    // Names are ordered by std::less on the string bytes; the map holds each name at most once.
    std::map<std::string, int, std::less<std::string>, GlobalHeapAllocator<std::pair<const std::string, int>>> eventIds;
    bool dispatching = false;
    bool listenersChanged = false;
};
