// CFormatTGA: the handler for Truevision TGA files. Reads raw and run-length 8, 15/16, 24
// and 32-bit images; writes raw 8, 16, 24 and 32-bit images, merging an optional 8-bit
// alpha mask into 24-bit ones.
#pragma once

#include "Grafik/AbstractFormat.h"

class CFormatTGA : public CAbstractFormat {
public:
    // Registers itself with the image-format manager as "TGA Image". The one object lives in
    // FormatTGA.cpp; reach it through the manager, as another object would take its place.
    CFormatTGA();

    // By the TGA 2.0 footer, else by a name ending in "tga" in any letter case.
    bool IsFileOfType(const char* fileName) override;
    bool CanSave(QV::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    tImageSet* LoadImageSet(const char* fileName) override;
    bool Save(const char* fileName, QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask) override;
};
