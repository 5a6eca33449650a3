// Image sets, frames and layers: ownership and lookups.
#include "Grafik/ImageSet.h"

tImageLayer::~tImageLayer()
{
    // A layer owns both its image and its mask, and either may be null.
    delete image;
    image = nullptr;
    delete mask;
    mask = nullptr;
}

// Layers and frames go in order, first first, which a vector's own destruction does not promise.
tImageFrame::~tImageFrame()
{
    for (auto& layer : layers)
        layer.reset();
}

tImageSet::~tImageSet()
{
    for (auto& frame : frames)
        frame.reset();
}

tImageFrame* tImageSet::AddFrame(QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask)
{
    // A new frame always starts with exactly one layer and a delay of 0.
    frames.push_back(std::make_unique<tImageFrame>());
    tImageFrame* frame = frames.back().get();
    frame->layers.push_back(std::make_unique<tImageLayer>(image, mask));
    return frame;
}

tImageFrame* tImageSet::GetFrame(uint32_t index) const
{
    // Returns null for an out-of-range index instead of failing.
    return index < frames.size() ? frames[index].get() : nullptr;
}

tImageLayer* tImageSet::GetLayer(uint32_t frame, uint32_t layer) const
{
    tImageFrame* found = GetFrame(frame);
    if (!found || layer >= found->layers.size())
        return nullptr;
    return found->layers[layer].get();
}

QV::Graphic::ImageData* tImageSet::GetImage(uint32_t frame, uint32_t layer) const
{
    tImageLayer* found = GetLayer(frame, layer);
    return found ? found->image : nullptr;
}

QV::Graphic::ImageData* tImageSet::TakeImage(uint32_t frame, uint32_t layer)
{
    tImageLayer* found = GetLayer(frame, layer);
    if (!found)
        return nullptr;
    QV::Graphic::ImageData* image = found->image;
    // Clearing the field keeps the layer's destructor from deleting an image the caller now owns.
    // The mask stays with the layer.
    found->image = nullptr;
    return image;
}
