// Fuzz target: random drawing operations with random rectangles, zooms and run lists on small
// drawing contexts of every depth. Nothing may be written outside a buffer or read outside a
// source; the sanitizers watch.
#include "Grafik/ContextDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace QV::Graphic;

namespace {

// Hands out the fuzz input one byte at a time, turning bytes into the coordinates, sizes, colours
// and zooms the drawing calls take.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool More() const { return pos < size; }
    // Past the end every read gives 0, so a short input still drives every call with defined
    // values.
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    // Coordinates round the small contexts, including well outside them.
    int32_t Coordinate() { return static_cast<int32_t>(static_cast<int8_t>(Byte())) / 4; }
    // A signed byte divided by 3, giving -42 to 42, so negative and zero sizes occur.
    int32_t Size() { return static_cast<int32_t>(static_cast<int8_t>(Byte())) / 3; }
    // Big-endian: the bytes 12 34 56 78 give 0x12345678.
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    // A signed byte over 16, from -8.0 up to 7.9375, so zero and negative zooms occur.
    float Zoom() { return static_cast<float>(static_cast<int8_t>(Byte())) / 16.0f; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Seven depths, picked with a byte modulo 7.
const int32_t kDepths[] = {1, 4, 8, 15, 16, 24, 32};

std::unique_ptr<ContextDescriptor> MakeContext(Input& in)
{
    auto cd = std::make_unique<ContextDescriptor>();
    int32_t depth = kDepths[in.Byte() % 7];
    // Width 0 to 19 and height 0 to 11, so empty contexts are made as well.
    int32_t w = in.Byte() % 20, h = in.Byte() % 12;
    ePixelFormat format = ImageData::FormatFromDepth(depth);
    // On an odd byte, depth 32 takes A8R8G8B8 and depth 8 takes A8; other depths keep the format
    // that FormatFromDepth gave.
    if (in.Byte() & 1)
        format = depth == 32 ? A8R8G8B8 : (depth == 8 ? A8 : format);
    // Three times in four the last argument is 0; otherwise it is w * 4 + 3, for example 43 when w
    // is 10.
    cd->CreateData(w, h, format, (in.Byte() & 3) ? 0 : w * 4 + 3);
    if (in.Byte() & 1)
        cd->SetClipRect(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
    // Fills every pixel with a pattern so copies move varied values; for i = 1, j = 2 the value is
    // 45 * 0x01010101 = 0x2D2D2D2D.
    for (int i = 0; i < cd->GetHeight(); ++i)
        for (int j = 0; j < cd->GetWidth(); ++j)
            cd->PutDirectPixel(j, i, static_cast<uint32_t>(i * 31 + j * 7) * 0x01010101u);
    return cd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    auto a = MakeContext(in);
    auto b = MakeContext(in);
    // The third context serves only as the mask for the masked operations.
    auto mask = MakeContext(in);
    std::vector<uint8_t> list;
    // At most 64 operations, and fewer when the input runs out first.
    for (int steps = 0; in.More() && steps < 64; ++steps) {
        ContextDescriptor* source = (in.Byte() & 1) ? a.get() : b.get();
        // The second byte is read only when the first is even, so a is chosen half the time, b
        // three times in eight and no destination once in eight.
        ContextDescriptor* dest = (in.Byte() & 1) ? a.get() : ((in.Byte() & 3) ? b.get() : nullptr);
        int32_t x = in.Coordinate(), y = in.Coordinate(), w = in.Size(), h = in.Size();
        int32_t dx = in.Coordinate(), dy = in.Coordinate();
        tColor colour = in.Word();
        int32_t alpha = in.Byte();
        // Cases 0 to 30 each name one operation; 31 falls to the default.
        switch (in.Byte() % 32) {
        case 0: source->PutPixel(x, y, colour); break;
        case 1: source->HLine(x, dx, y, colour); break;
        case 2: source->Line(x, y, dx, dy, colour); break;
        case 3: source->LineAA(x, y, dx, dy, colour); break;
        case 4: source->FillBox(x, y, w, h, colour); break;
        case 5: source->Box(x, y, w, h, colour); break;
        case 6: source->Ellipse(x, y, w, h, colour); break;
        case 7: source->FillEllipse(x, y, w, h, colour); break;
        case 8: source->BlendPixel(x, y, colour, alpha); break;
        case 9: source->FillBoxAlpha(x, y, w, h, colour, alpha); break;
        case 10: source->CopyArea(x, y, w, h, dx, dy, dest); break;
        case 11: source->CopyAreaPlain(x, y, w, h, dx, dy, dest); break;
        case 12: source->CopyAreaKey(x, y, w, h, dx, dy, colour, dest); break;
        case 13: source->CopyAreaAddKeyTint(x, y, w, h, dx, dy, colour, dest, in.Word()); break;
        case 14: source->CopyAreaTint(x, y, w, h, dx, dy, colour, dest); break;
        case 15: source->CopyAreaMirrorH(x, y, w, h, dx, dy, dest); break;
        case 16: source->CopyAreaMirrorV(x, y, w, h, dx, dy, dest); break;
        case 17: source->CopyRow(x, y, w, dx, dy, dest); break;
        case 18: source->CopyRowKey(x, y, w, dx, dy, colour, dest); break;
        // The angle is a zoom value times 30, from -240 to about 238.
        case 19: source->CopyAreaRotated(x, y, in.Zoom() * 30, in.Zoom(), in.Zoom(), dest); break;
        case 20:
            source->CopyAreaRotatedAlphaMaskTint(x, y, in.Zoom() * 30, in.Zoom(), in.Zoom(), alpha, colour, mask.get(),
                                                 dest);
            break;
        case 21:
            source->CopyAreaRotatedAddKeyTint(x, y, in.Zoom() * 30, in.Zoom(), in.Zoom(), colour, in.Word(), dest);
            break;
        case 22: source->CopyAreaZoom(x, y, w, h, dx, dy, in.Size(), in.Size(), dest); break;
        case 23: source->CopyAreaZoomKey(x, y, w, h, dx, dy, in.Size(), in.Size(), colour, dest); break;
        case 24:
            source->CopyAreaZoomAlphaMask(x, y, w, h, dx, dy, in.Size(), in.Size(), alpha, mask.get(), dest);
            break;
        case 25: source->CopyAreaAlpha(x, y, w, h, dx, dy, alpha, dest); break;
        case 26: source->CopyAreaAlphaKey(x, y, w, h, dx, dy, alpha, colour, dest); break;
        case 27: source->CopyAreaAlphaMaskTint(x, y, w, h, dx, dy, alpha, colour, mask.get(), dest); break;
        // The mask context draws into a when no destination was chosen.
        case 28: mask->DrawAlphaMap(x, y, w, h, dx, dy, colour, dest ? dest : a.get()); break;
        case 29: {
            list.clear();
            // A run list of 0 to 23 bytes taken from the input.
            for (int n = in.Byte() % 24; n > 0; --n)
                list.push_back(in.Byte());
            // An exact-size block, so that a read past the list is seen.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[list.size()]);
            std::copy(list.begin(), list.end(), exact.get());
            const uint8_t* p = exact.get();
            if (in.Byte() & 1)
                source->CopyAreaCompressed(x, y, w, h, dx, dy, p, list.size(), mask.get(), dest);
            else
                source->CopyAreaCompressedTint(x, y, w, h, dx, dy, p, list.size(), colour, mask.get(), dest);
            break;
        }
        case 30: source->ReplaceColor(colour, in.Word()); break;
        // Reached only by 31: converts the source to a random depth, so later operations meet
        // changed formats.
        default: source->ConvertSelfToDepth(kDepths[in.Byte() % 7]); break;
        }
    }
    return 0;
}
