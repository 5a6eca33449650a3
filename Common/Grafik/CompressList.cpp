// CompressList: the structural check of a run list read from outside.
#include "Grafik/CompressList.h"

namespace QV::Graphic {

bool CompressListFits(const uint8_t* list, uint32_t size, uint32_t rows)
{
    if (!list)
        return rows == 0 && size == 0;
    uint32_t at = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        if (size - at < 2)
            return false;
        const uint32_t count = list[at] | static_cast<uint32_t>(list[at + 1]) << 8;
        at += 2;
        if (count > size - at)
            return false;
        at += count;
    }
    return true;
}

}  // namespace QV::Graphic
