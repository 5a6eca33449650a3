// Image-format handlers: the interface the image-format manager asks about files, and the
// handler base with its defaults. Each concrete handler is one static object that registers
// itself with the manager when it is constructed.
#pragma once

#include "Grafik/ImageData.h"
#include "Grafik/ImageSet.h"

#include <cstdint>

class CAbstractFormatInterface {
public:
    // Whether the file is of this handler's format.
    virtual bool IsFileOfType(const char* fileName) = 0;
    virtual bool QueryCapability(int32_t capability) = 0;
    // Whether this format can store the image's pixel format.
    virtual bool CanSave(QV::Graphic::ImageData* image) = 0;
    // The handler's description, also its key in the manager.
    virtual const char* GetDescription() = 0;
    // The file-name pattern of the format.
    virtual const char* GetFilter() = 0;
    // A new image (the caller's) or null.
    virtual QV::Graphic::ImageData* LoadImageData(const char* fileName) = 0;
    // A new set (the caller's) or null.
    virtual tImageSet* LoadImageSet(const char* fileName) = 0;
    virtual bool SaveImageSet(const char* fileName, tImageSet* set) = 0;
    virtual bool Save(const char* fileName, QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask) = 0;
    virtual ~CAbstractFormatInterface() {}
};

class CAbstractFormat : public CAbstractFormatInterface {
public:
    bool QueryCapability(int32_t capability) override;
    const char* GetDescription() override;
    // The image of layer 0 of frame 0 of LoadImageSet, taken out of the set.
    QV::Graphic::ImageData* LoadImageData(const char* fileName) override;
    bool SaveImageSet(const char* fileName, tImageSet* set) override;
};
