// Image sets: what every image loader returns. A set holds ordered frames, a frame ordered
// layers, a layer an image and an optional alpha mask. Each level owns what it holds.
#pragma once

#include "Grafik/ImageData.h"

#include <cstdint>
#include <memory>
#include <vector>

struct tImageLayer {
    QV::Graphic::ImageData* image = nullptr;
    QV::Graphic::ImageData* mask = nullptr;

    tImageLayer(QV::Graphic::ImageData* layerImage, QV::Graphic::ImageData* layerMask)
        : image(layerImage), mask(layerMask)
    {
    }
    ~tImageLayer();
    tImageLayer(const tImageLayer&) = delete;
    tImageLayer& operator=(const tImageLayer&) = delete;
};

struct tImageFrame {
    std::vector<std::unique_ptr<tImageLayer>> layers;
    uint32_t delay = 0;  // display time in milliseconds
    uint32_t reserved[4] = {0, 0, 0, 0};

    tImageFrame() = default;
    ~tImageFrame();
    tImageFrame(const tImageFrame&) = delete;
    tImageFrame& operator=(const tImageFrame&) = delete;
};

struct tImageSet {
    std::vector<std::unique_ptr<tImageFrame>> frames;
    uint32_t reserved = 0;

    tImageSet() = default;
    ~tImageSet();
    tImageSet(const tImageSet&) = delete;
    tImageSet& operator=(const tImageSet&) = delete;

    // Appends a frame of one layer {image, mask}; the set takes both.
    tImageFrame* AddFrame(QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask);
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(frames.size()); }
    tImageFrame* GetFrame(uint32_t index) const;
    // The layer's image, still the set's; null when either index is out of range.
    QV::Graphic::ImageData* GetImage(uint32_t frame, uint32_t layer) const;
    // The layer's image, detached: the caller owns it from now on.
    QV::Graphic::ImageData* TakeImage(uint32_t frame, uint32_t layer);

private:
    tImageLayer* GetLayer(uint32_t frame, uint32_t layer) const;
};
