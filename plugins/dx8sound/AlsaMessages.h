// ALSA's own error messages, kept off stderr while the sound plug-in holds audio: looking for a
// device on a machine without one, ALSA writes half a page there, and the plug-in's one line
// says what failed. The library is reached at run time, when it is there at all (SDL loads it
// the same way). ALSA's own printer is back before the plug-in can be unloaded.
#pragma once

class CAlsaMessages {
public:
    ~CAlsaMessages() { Restore(); }
    void Silence();
    void Restore();

private:
    void* library = nullptr;
};
