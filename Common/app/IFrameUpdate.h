// The per-frame update face of a plug-in: called once a frame by the main loop.
#pragma once

class IFrameUpdate {
public:
    virtual ~IFrameUpdate() {}
    virtual void Update(float elapsedSeconds) = 0;
};
