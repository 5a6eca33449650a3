// Animation: frames, stepping and drawing.
#include "Grafik/Animation.h"

#include "Grafik/Image.h"
#include "core/Log.h"

Animation::Animation(uint32_t initialMode) : position(0), mode(initialMode)
{
}

Animation::Animation(const char* fileName) : position(0), mode(0)
{
    Load(fileName);
}

Animation::Animation(IIOStream* stream) : position(0), mode(0)
{
    Load(stream);
}

Animation::~Animation()
{
    Clear();
}

void Animation::Clear()
{
    // The animation owns every frame image, so each is deleted here; an image handed in through
    // AddFrame must not be deleted by the caller afterwards.
    for (tAnimationFrame& frame : frames)
        delete frame.image;
    frames.clear();
    mode = 0;
    position = 0;
}

void Animation::Reset(uint32_t newMode)
{
    // Clear sets the mode to 0, so the new mode can only be set after it.
    Clear();
    mode = newMode;
    position = 0;
}

bool Animation::AddFrame(Image* image, float delay)
{
    if (!image)
        return false;
    frames.push_back({image, delay});
    return true;
}

bool Animation::InsertFrameBefore(uint32_t index, Image* image, float delay)
{
    if (!image)
        return false;
    // An index equal to the frame count inserts nothing, so an empty animation takes its first
    // frame only through AddFrame.
    if (index < frames.size())
        frames.insert(frames.begin() + index, {image, delay});
    return true;
}

bool Animation::InsertFrameAfter(uint32_t index, Image* image, float delay)
{
    if (!image)
        return false;
    // The 64-bit sum keeps index 0xFFFFFFFF from wrapping to 0. With 3 frames, index 2 appends
    // after the last frame and index 3 inserts nothing.
    if (static_cast<uint64_t>(index) + 1 <= frames.size())
        frames.insert(frames.begin() + index + 1, {image, delay});
    return true;
}

bool Animation::RemoveFrame(Image* image)
{
    // A null image matches no frame, and later frames showing the same image stay.
    for (auto frame = frames.begin(); image && frame != frames.end(); ++frame)
        if (frame->image == image) {
            frames.erase(frame);
            break;
        }
    return true;
}

bool Animation::DeleteFrame(Image* image)
{
    for (auto frame = frames.begin(); image && frame != frames.end(); ++frame)
        if (frame->image == image) {
            frames.erase(frame);
            // Only an image the animation held is its to delete.
            delete image;
            break;
        }
    return true;
}

void Animation::SetFrameImage(uint32_t index, Image* image)
{
    // Setting the image a frame already holds does nothing, so that image is not deleted out from
    // under the frame. An out-of-range index leaves the new image with the caller.
    if (index >= frames.size() || frames[index].image == image)
        return;
    delete frames[index].image;
    frames[index].image = image;
}

Image* Animation::GetFrameImage(uint32_t index) const
{
    return index < frames.size() ? frames[index].image : nullptr;
}

float Animation::GetFrameDelay(uint32_t index) const
{
    return index < frames.size() ? frames[index].delay : 0.0f;
}

Image* Animation::GetFirstImage() const
{
    return GetFrameImage(0);
}

uint16_t Animation::GetWidth() const
{
    const Image* first = GetFirstImage();
    return first ? first->GetWidth() : 0;
}

uint16_t Animation::GetHeight() const
{
    const Image* first = GetFirstImage();
    return first ? first->GetHeight() : 0;
}

void Animation::SetPosition(uint32_t newPosition)
{
    if (newPosition < frames.size())
        position = newPosition;
    else
        Log("Fehler: Animation.SetPosition Position %lu out of Range.", static_cast<unsigned long>(newPosition));
}

// With 3 frames, forward looping goes 0,1,2,0 and stops at 2 without kLoop. Back and forth goes
// 0,1,2,2,1,0,0,1: the step that switches legs keeps the position, so each end frame shows twice.
void Animation::Advance()
{
    const uint32_t count = GetFrameCount();
    // The flags are tested in order and only the first one set is used.
    if (mode & kForward) {
        if (position + 1 < count)
            ++position;
        else if (mode & kLoop)
            position = 0;
        else if (count)
            position = count - 1;
    } else if (mode & kPingPongForward) {
        if (position + 1 < count) {
            ++position;
        } else {
            // With no frames the position becomes 0 instead of wrapping below it.
            position = count ? count - 1 : 0;
            mode = (mode & ~kPingPongForward) | kPingPongBackward;
        }
    } else if (mode & kPingPongBackward) {
        if (position > 0)
            --position;
        else
            mode = (mode & ~kPingPongBackward) | kPingPongForward;
    } else if (mode & kBackward) {
        // Backward without kLoop stops at frame 0.
        if (position > 0)
            --position;
        else if ((mode & kLoop) && count)
            position = count - 1;
    }
}

bool Animation::PutAnimation(QV::Graphic::GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* second)
{
    // A position at or past the frame count, for example after frames were removed, gives no image
    // here.
    Image* image = GetFrameImage(position);
    if (!image) {
        Log("Fehler: Animation.PutAnimation No Image found.");
        return false;
    }
    image->PutImage(page, x, y, flags, second);
    return true;
}

void Animation::SetTransparentColor(uint32_t colour)
{
    for (tAnimationFrame& frame : frames)
        if (frame.image) {
            frame.image->SetTransparentColor(colour);
            frame.image->Compress(true);
        }
}
