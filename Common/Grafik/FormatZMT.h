// CFormatZMT: the handler for the engine's own ZMT image files (one image at 8, 15, 16, 24 or
// 32 bits, optionally with a run list and a palette). Image sets of several frames are saved
// as animation files instead.
#pragma once

#include "Grafik/AbstractFormat.h"

class CFormatZMT : public CAbstractFormat {
public:
    // Registers itself with the image-format manager as "ZMT Image".
    CFormatZMT();

    // By the first byte: a kind of 1, 5, 6 or 7.
    bool IsFileOfType(const char* fileName) override;
    bool QueryCapability(int32_t capability) override;
    bool CanSave(QV::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    // Only names ending in "zmt" in any letter case; null for an unknown kind or depth.
    tImageSet* LoadImageSet(const char* fileName) override;
    // Kind 6 with a palette, else kind 1; the mask is ignored.
    bool Save(const char* fileName, QV::Graphic::ImageData* image, QV::Graphic::ImageData* mask) override;
    bool SaveImageSet(const char* fileName, tImageSet* set) override;
};
