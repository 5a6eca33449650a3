// CompressList: the run list of a sprite image. Per row, top to bottom, a u16 count of the run
// bytes that follow, then the run bytes: bit 7 set for a transparent run, bits 0-6 its length
// (0: the whole row). Lists come from files, so every walk is held to the list's byte size.
#pragma once

#include <cstdint>

namespace QV::Graphic {

// Whether the list holds `rows` row records, each 2 + count bytes, inside its size.
bool CompressListFits(const uint8_t* list, uint32_t size, uint32_t rows);

// Walks the drawn (opaque) runs of the visible part of an image: rows clipY .. clipY +
// visibleHeight - 1, columns clipX .. clipX + visibleWidth - 1. For each drawn piece calls
// draw(row, column, length) with row and column counted from the first visible pixel. Stops
// where a row record would read past the list.
template <class Draw>
void ForEachDrawnRun(const uint8_t* list, uint32_t size, uint32_t imageWidth, uint32_t clipX, uint32_t clipY,
                     uint32_t visibleWidth, uint32_t visibleHeight, Draw draw)
{
    if (!list)
        return;
    uint32_t at = 0;
    for (uint32_t row = 0; row < clipY + visibleHeight; ++row) {
        if (size - at < 2)
            return;
        const uint32_t count = list[at] | static_cast<uint32_t>(list[at + 1]) << 8;
        at += 2;
        if (count > size - at)
            return;
        const uint8_t* runs = list + at;
        at += count;
        if (row < clipY)
            continue;
        uint32_t skip = clipX;  // pixels of the row left of the visible part
        uint32_t column = 0;    // visible pixels passed so far
        for (uint32_t i = 0; i < count && column < visibleWidth; ++i) {
            uint32_t length = runs[i] & 0x7F;
            if (length == 0)
                length = imageWidth;
            if (skip >= length) {
                skip -= length;
                continue;
            }
            length -= skip;
            skip = 0;
            if (length > visibleWidth - column)
                length = visibleWidth - column;
            if (!(runs[i] & 0x80))
                draw(row - clipY, column, length);
            column += length;
        }
    }
}

}  // namespace QV::Graphic
