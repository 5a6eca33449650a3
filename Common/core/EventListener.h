// Typed listener: owns a queue of pending event copies and leaves the handler to its subclass.
#pragma once

#include <cstddef>
#include <list>

template <typename T>
class IEventListener {
public:
    virtual ~IEventListener() {}
    virtual void QueueEvent(const T& event) = 0;
    virtual bool ProcessEvent(const T& event) = 0;
    virtual void ProcessQueuedEvents() = 0;
};

template <typename T>
class EventListener : public IEventListener<T> {
public:
    void QueueEvent(const T& event) override { queue.push_back(event); }

    // Handles queued events from the front until one is handled; the rest wait.
    void ProcessQueuedEvents() override
    {
        while (!queue.empty()) {
            T event = queue.front();
            queue.pop_front();
            if (this->ProcessEvent(event))
                break;
        }
    }

    std::size_t QueuedCount() const { return queue.size(); }

protected:
    std::list<T> queue;
};
