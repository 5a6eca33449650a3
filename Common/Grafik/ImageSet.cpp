// Image sets, frames and layers: ownership and lookups.
#include "Grafik/ImageSet.h"

tImageLayer::~tImageLayer()
{
    delete image;
    image = nullptr;
    delete mask;
    mask = nullptr;
}

tImageFrame::~tImageFrame()
{
    for (tImageLayer* layer : layers)
        delete layer;
    layers.clear();
}

tImageSet::~tImageSet()
{
    for (tImageFrame* frame : frames)
        delete frame;
    frames.clear();
}

tImageFrame* tImageSet::AddFrame(QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask)
{
    tImageFrame* frame = new tImageFrame();
    frame->layers.push_back(new tImageLayer(image, mask));
    frames.push_back(frame);
    return frame;
}

tImageFrame* tImageSet::GetFrame(uint32_t index) const
{
    return index < frames.size() ? frames[index] : nullptr;
}

tImageLayer* tImageSet::GetLayer(uint32_t frame, uint32_t layer) const
{
    tImageFrame* found = GetFrame(frame);
    if (!found || layer >= found->layers.size())
        return nullptr;
    return found->layers[layer];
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
    found->image = nullptr;
    return image;
}
