// Intrusive reference counting: CRefCountObject carries the count of its holders and deletes
// itself when the last one releases it; CRefCountPtr is such a holder.
#pragma once

#include <cstdint>

namespace QV {

class CRefCountObject {
public:
    CRefCountObject() = default;
    // A copy does not inherit the holders of the original.
    CRefCountObject(const CRefCountObject&) {}
    CRefCountObject& operator=(const CRefCountObject&) { return *this; }
    virtual ~CRefCountObject() = default;

    void AddRef() { ++count; }
    // Decrements and returns the new count; never deletes.
    int32_t DecRef() { return --count; }
    // Decrements and deletes the object when no holder is left.
    void Release()
    {
        if (--count <= 0)
            delete this;
    }

private:
    int32_t count = 0;
};

template <class T>
class CRefCountPtr {
public:
    explicit CRefCountPtr(T* object = nullptr) : pointer(object)
    {
        if (pointer)
            pointer->AddRef();
    }
    CRefCountPtr(const CRefCountPtr& other) : pointer(other.pointer)
    {
        if (pointer)
            pointer->AddRef();
    }
    CRefCountPtr& operator=(const CRefCountPtr& other)
    {
        // AddRef first, so that assigning a holder to itself keeps the object alive.
        if (other.pointer)
            other.pointer->AddRef();
        if (pointer)
            pointer->Release();
        pointer = other.pointer;
        return *this;
    }
    CRefCountPtr& operator=(T* object) { return *this = CRefCountPtr(object); }
    ~CRefCountPtr()
    {
        if (pointer)
            pointer->Release();
    }

    T* Get() const { return pointer; }

private:
    T* pointer;
};

}  // namespace QV
