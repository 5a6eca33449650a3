// CFormatBMP: the handler for Windows bitmap files with the 40-byte information header.
// Reads uncompressed 1, 4, 8, 16, 24 and 32-bit files and run-length 4 and 8-bit ones;
// writes uncompressed 1, 4, 8, 16 (as 5-5-5), 24 and 32-bit files.
#pragma once

#include "Grafik/AbstractFormat.h"

class CFormatBMP : public CAbstractFormat {
public:
    // Registers itself with the image-format manager as "BMP Image". The one object lives in
    // FormatBMP.cpp; reach it through the manager, as another object would take its place.
    CFormatBMP();

    bool IsFileOfType(const char* fileName) override;
    bool CanSave(QV::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    tImageSet* LoadImageSet(const char* fileName) override;
    // The mask is not used: bitmaps carry no alpha here.
    bool Save(const char* fileName, QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask) override;
};
