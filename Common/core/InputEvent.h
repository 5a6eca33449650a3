// Events of the input plug-in and their small owned text.
#pragma once

#include <cstdint>
#include <cstring>

namespace Kelvra {

// A small owned, zero-terminated text.
struct tInputText {
    char* data = nullptr;
    uint32_t length = 0;

    tInputText() = default;
    tInputText(const char* text) { Set(text); }
    // Starts from the default null data, so the delete[] in operator= has nothing to free.
    tInputText(const tInputText& other) { *this = other; }
    ~tInputText() { delete[] data; }

    tInputText& operator=(const tInputText& other)
    {
        // Without this check, data would be freed before it is copied from itself.
        if (this == &other)
            return *this;
        delete[] data;
        length = other.length;
        // Always allocates length + 1 bytes, so copying a text that was never set still yields a
        // one-byte buffer holding only the zero.
        data = new char[length + 1];
        if (other.data)
            std::memcpy(data, other.data, length + 1);
        else
            data[0] = 0;
        return *this;
    }

    void Set(const char* text)
    {
        delete[] data;
        // A null text counts as empty.
        length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
        data = new char[length + 1];
        if (text)
            std::memcpy(data, text, length);
        data[length] = 0;
    }

    // Leaves an allocated one-byte buffer holding only the zero.
    void Clear() { Set(nullptr); }

    // Never returns null: a text that was never set reads as an empty string.
    const char* c_str() const { return data ? data : ""; }
};

enum eInputEventType {
    INPUT_MOUSE_MOVE = 1,
    INPUT_CHAR = 2,
    INPUT_WHEEL_DOWN = 3,
    INPUT_WHEEL_UP = 4,
    INPUT_KEY_DOWN = 7,
    INPUT_KEY_UP = 8,
};

// Copying an event copies its text into a fresh buffer through tInputText's copy constructor.
struct tInputEvent {
    int type = 0;
    int value1 = 0;
    int value2 = 0;
    tInputText text;

    tInputEvent() = default;
    tInputEvent(int eventType, int a, int b) : type(eventType), value1(a), value2(b) {}
};

}  // namespace Kelvra
