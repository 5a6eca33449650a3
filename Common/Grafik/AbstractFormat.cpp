// Defaults of the image-format handler base.
#include "Grafik/AbstractFormat.h"

bool CAbstractFormat::QueryCapability(int32_t)
{
    return false;
}

const char* CAbstractFormat::GetDescription()
{
    return "Abstract Plugin Base";
}

QV::Graphic::ImageData* CAbstractFormat::LoadImageData(const char* fileName)
{
    tImageSet* set = LoadImageSet(fileName);
    if (!set)
        return nullptr;
    // The image is taken out before the set is deleted, and the caller owns it; a set with no
    // frames gives null, as a null set does.
    QV::Graphic::ImageData* image = set->GetFrameCount() ? set->TakeImage(0, 0) : nullptr;
    delete set;
    return image;
}

bool CAbstractFormat::SaveImageSet(const char*, tImageSet*)
{
    return false;
}
