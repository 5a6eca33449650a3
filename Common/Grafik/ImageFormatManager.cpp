// The image-format manager: registration and the four walks over the handlers.
#include "Grafik/ImageFormatManager.h"

ImageFormatManager* ImageFormatManager::Instance()
{
    // A function-local static, so every caller gets the address of the same manager.
    static ImageFormatManager manager;
    return &manager;
}

void ImageFormatManager::RegisterFormat(const char* description, CAbstractFormatInterface* handler)
{
    if (!description || !handler)
        return;
    // operator[] inserts a new entry or overwrites the one stored under the same description.
    formats[description] = handler;
}

std::string ImageFormatManager::GetFormatName(const char* fileName)
{
    // Map order decides ties: among several claiming handlers, the one with the smallest
    // description answers.
    for (auto& entry : formats) {
        if (entry.second->IsFileOfType(fileName))
            return entry.second->GetDescription();
    }
    return "Unknown";
}

QV::Graphic::ImageData* ImageFormatManager::LoadImageData(const char* fileName, CAbstractFormatInterface** handler)
{
    for (auto& entry : formats) {
        // A handler that claims the file but returns null does not end the walk; the next claiming
        // handler is tried. *handler is left untouched when nothing loads.
        if (!entry.second->IsFileOfType(fileName))
            continue;
        QV::Graphic::ImageData* image = entry.second->LoadImageData(fileName);
        if (image) {
            if (handler)
                *handler = entry.second;
            return image;
        }
    }
    return nullptr;
}

tImageSet* ImageFormatManager::LoadImageSet(const char* fileName, CAbstractFormatInterface** handler)
{
    for (auto& entry : formats) {
        if (!entry.second->IsFileOfType(fileName))
            continue;
        tImageSet* set = entry.second->LoadImageSet(fileName);
        if (set) {
            if (handler)
                *handler = entry.second;
            return set;
        }
    }
    return nullptr;
}

bool ImageFormatManager::SaveImageData(const char* fileName, QV::Graphic::ImageData* image)
{
    if (!image)
        return false;
    for (auto& entry : formats) {
        // A handler must both accept the image in CanSave and succeed in Save. The third argument
        // is always null here.
        if (entry.second->CanSave(image) && entry.second->Save(fileName, image, nullptr))
            return true;
    }
    return false;
}
