// Typed producer: hands each event to all its listeners at once, or queues a copy in each.
// List changes made while a send or a queued-event pass runs are recorded and applied when
// the send ends (a pass applies them when it ends and no send is running).
#pragma once

#include "core/EventListener.h"

#include <algorithm>
#include <list>
#include <vector>

template <typename T>
class IEventProducer {
public:
    virtual ~IEventProducer() {}
    virtual void AddListener(IEventListener<T>* listener) = 0;
    virtual void RemoveListener(IEventListener<T>* listener) = 0;
    virtual void RemoveAllListeners() = 0;
    virtual void QueueEvent(const T& event) = 0;
    virtual bool SendEvent(const T& event) = 0;
    virtual void ProcessQueuedEvents() = 0;
};

template <typename T>
class EventProducer : public IEventProducer<T> {
public:
    typedef IEventListener<T> Listener;

    void AddListener(Listener* listener) override
    {
        if (Contains(listener))
            return;
        if (depth > 0) {
            pendingAdd.push_back(listener);
            changed = true;
        } else {
            listeners.push_back(listener);
        }
    }

    void RemoveListener(Listener* listener) override
    {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it == listeners.end())
            return;
        if (depth > 0) {
            pendingRemove.push_back(listener);
            changed = true;
        } else {
            listeners.erase(it);
            ++erasures;
        }
    }

    void RemoveAllListeners() override
    {
        if (depth == 0) {
            listeners.clear();
            ++erasures;
            return;
        }
        pendingRemove.assign(listeners.begin(), listeners.end());
        changed = true;
        stop = true;
    }

    void QueueEvent(const T& event) override
    {
        for (Listener* listener : listeners)
            listener->QueueEvent(event);
    }

    bool SendEvent(const T& event) override
    {
        bool handled = false;
        changed = false;
        ++depth;
        for (auto it = listeners.begin(); it != listeners.end();) {
            Listener* listener = *it;
            unsigned erasuresBefore = erasures;
            if (listener->ProcessEvent(event))
                handled = true;
            if (stop)
                break;
            if (erasures != erasuresBefore) {
                // A nested send applied removals: step on only from where this listener stands now.
                it = std::find(listeners.begin(), listeners.end(), listener);
                if (it == listeners.end())
                    break;
            } else if (changed && !Contains(listener)) {
                break;
            }
            ++it;
        }
        stop = false;
        --depth;
        // Pending changes recorded before a nested send started are applied here too.
        if (changed || !pendingAdd.empty() || !pendingRemove.empty())
            ApplyPending();
        return handled;
    }

    void ProcessQueuedEvents() override
    {
        ++depth;
        std::vector<Listener*> snapshot(listeners.begin(), listeners.end());
        for (Listener* listener : snapshot) {
            changed = false;
            // Skip listeners whose removal is pending or already applied: they may be gone.
            if (!Contains(listener) || IsPendingRemoval(listener))
                continue;
            listener->ProcessQueuedEvents();
        }
        --depth;
        if (depth == 0 && (!pendingAdd.empty() || !pendingRemove.empty()))
            ApplyPending();
    }

    const std::list<Listener*>& GetListeners() const { return listeners; }

private:
    bool Contains(Listener* listener) const
    {
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    bool IsPendingRemoval(Listener* listener) const
    {
        return std::find(pendingRemove.begin(), pendingRemove.end(), listener) != pendingRemove.end();
    }

    void ApplyPending()
    {
        listeners.insert(listeners.end(), pendingAdd.begin(), pendingAdd.end());
        pendingAdd.clear();
        for (Listener* listener : pendingRemove)
            listeners.remove(listener);
        if (!pendingRemove.empty())
            ++erasures;
        pendingRemove.clear();
        changed = false;
    }

    std::list<Listener*> listeners;
    std::list<Listener*> pendingAdd;
    std::list<Listener*> pendingRemove;
    bool changed = false;
    bool stop = false;
    int depth = 0;
    unsigned erasures = 0;  // counts list erasures so a running send notices nested ones
};
