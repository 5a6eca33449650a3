// Device-independent bitmaps in global memory blocks (a 40-byte bitmap-information header, the
// colour table and the rows, as the clipboard holds them) to and from image buffers.
#pragma once

#include "Grafik/ImageData.h"
#include "plat/types.h"

// A new buffer of the block's pixels: 1, 4 and 8 bits indexed, 16 bits as 5-5-5 (5-6-5 bit
// fields converted), 24 and 32 bits as they are. Empty, with a log line, for a null handle, a
// header that is no 40-byte one, a size or depth it cannot hold, or a block too small for what
// its header claims. The block stays the caller's.
QV::Graphic::ImageData CreateImageFromHDIB(HGLOBAL dib);
// A new block (the caller's, released with GlobalFree) holding the buffer bottom-up with
// rows padded to 4 bytes; null for depths without a DIB form or when memory runs out.
HGLOBAL CreateHDIBFromImage(const QV::Graphic::ImageData& image);
