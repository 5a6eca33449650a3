// Animation: a sequence of sprite-image frames, each with a display time, a current frame and
// mode flags saying how Advance steps: forward, backward or back and forth, once or looping.
// Reads and writes animation files (version 8: mode and per-frame delays, frames as image
// bodies) and reads the older frame-count files of raw button images.
#pragma once

#include "plat/types.h"

#include <cstdint>
#include <vector>

class Image;
struct IIOStream;

namespace QV::Graphic {
class GFXPage;
}

class Animation {
public:
    // Nested: the application frame's animation assets have frames of their own by this name.
    struct tAnimationFrame {
        Image* image;
        float delay;  // seconds
    };

    // Mode flags; Advance looks for forward, back and forth (either leg), backward in that order.
    enum : uint32_t {
        kForward = 1,
        kLoop = 2,
        kPingPongForward = 4,
        kPingPongBackward = 8,
        kBackward = 16,
    };
    static constexpr uint8_t kFileVersion = 8;

    explicit Animation(uint32_t mode = kForward | kLoop);
    explicit Animation(const char* fileName);
    explicit Animation(IIOStream* stream);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Deletes every frame's image; mode and position 0.
    void Clear();
    void Reset(uint32_t mode);

    // The animation owns the images it takes. The insertions answer true also when the index
    // is out of range and nothing was inserted (the image stays the caller's then).
    bool AddFrame(Image* image, float delay);
    bool InsertFrameBefore(uint32_t index, Image* image, float delay);
    bool InsertFrameAfter(uint32_t index, Image* image, float delay);
    // Takes the first frame showing the image out; the image goes back to the caller.
    bool RemoveFrame(Image* image);
    // As RemoveFrame, and the image is deleted when a frame showed it.
    bool DeleteFrame(Image* image);
    void SetFrameImage(uint32_t index, Image* image);

    Image* GetFrameImage(uint32_t index) const;
    float GetFrameDelay(uint32_t index) const;
    Image* GetFirstImage() const;
    uint16_t GetWidth() const;
    uint16_t GetHeight() const;
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(frames.size()); }
    uint32_t GetPosition() const { return position; }
    uint32_t GetMode() const { return mode; }
    void SetMode(uint32_t newMode) { mode = newMode; }

    void SetPosition(uint32_t newPosition);
    void Advance();
    // Draws the current frame with Image::PutImage; false without an image there.
    bool PutAnimation(QV::Graphic::GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* second);
    // Gives every frame the transparent colour (0x00RRGGBB) and rebuilds its run list.
    void SetTransparentColor(uint32_t colour);

    // Loading stops at the end of the data, whatever frame count the file claims.
    bool Load(const char* fileName);
    bool Load(IIOStream* stream);
    // Every frame must have the first frame's depth; false (with a note) when one was not written.
    bool Save(const char* fileName);
    bool LoadAni(const char* fileName, uint8_t depth);
    bool LoadAniAt(HANDLE file, uint8_t depth);

private:
    bool LoadFrom(HANDLE file);

    uint32_t position;
    std::vector<tAnimationFrame> frames;
    uint32_t mode;
};
