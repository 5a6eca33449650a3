// Frame animations as the asset project describes them: each frame names an image-section
// asset and how long it is shown. An animation position points at one frame of one animation
// of the application's animation list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tAnimationFrame {
    std::string Section;  // name of an image-section asset
    float Length = 0.0f;  // seconds, as written in the project
};

struct tAnimationFrames {
    uint8_t flag = 0;  // carried along with the frames; nothing reads it
    std::vector<tAnimationFrame> frames;
};

struct tAnimationPos {
    int animation = 0;  // index in the application's animation list
    unsigned frame = 0;
    uint32_t reserved = 0;
};
