// Drawing contexts viewing a page through its origin, including views that reach past the
// page's left or top edge: their geometry, where drawing lands, and every operation that walks
// the whole view. The page's memory sits between guard bytes (poisoned under AddressSanitizer),
// so a read or write next to the page fails the test.
#include "Grafik/ContextDescriptor.h"
#include "Grafik/DIBConvert.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "Grafik/ContextFixtures.h"
#include "plat/heap.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace QV::Graphic;

namespace {

// A GFXPage whose pixels live in a vector with kGuard bytes of 0xEE on each side. Create runs
// first because Bytes() needs the pitch and height it leaves behind. The pixels pointer is then
// moved into the middle of the vector.
class GuardedPage : public GFXPage {
public:
    static constexpr size_t kGuard = 64;

    GuardedPage(int w, int h, uint8_t pageDepth)
    {
        Create(nullptr, w, h, pageDepth);
        // The layout is front guard, page bytes, back guard. Every byte starts as 0xEE, which is
        // the value GuardsIntact looks for.
        memory.assign(2 * kGuard + Bytes(), 0xEE);
        pixels = memory.data() + kGuard;
        // The page starts all zero, and expectDrawn depends on that: every pixel outside `drawn`
        // must still read 0.
        std::memset(pixels, 0, Bytes());
        // Only the two guard regions are poisoned, so any access to them is reported while page
        // bytes stay usable.
        Poison(true);
    }
    // The whole buffer is unpoisoned before the vector releases it.
    ~GuardedPage() override { Poison(false); }

    // The page size in bytes is pitch times height; for example, a pitch of 40 and a height of 6
    // give 240.
    size_t Bytes() const { return static_cast<size_t>(pitch) * height; }
    // Unpoisons the buffer so the check itself can read the guards, then poisons them again.
    // Returns true only if every byte outside the page still holds 0xEE.
    bool GuardsIntact()
    {
        Poison(false);
        bool intact = true;
        for (size_t i = 0; i < memory.size(); ++i)
            if ((i < kGuard || i >= kGuard + Bytes()) && memory[i] != 0xEE)
                intact = false;
        Poison(true);
        return intact;
    }
    // Reads straight from memory, bypassing GFXPage. An 8-bit page has one byte per pixel; any
    // other depth is read as 4 bytes, and memcpy avoids an unaligned uint32_t load.
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = pixels + static_cast<size_t>(y) * pitch;
        if (depth == 8)
            return p[x];
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        return v;
    }
    // Mirrors At. On an 8-bit page only the low byte of v is stored.
    void Set(int x, int y, uint32_t v)
    {
        uint8_t* p = pixels + static_cast<size_t>(y) * pitch;
        if (depth == 8)
            p[x] = static_cast<uint8_t>(v);
        else
            std::memcpy(p + 4 * x, &v, 4);
    }
    // Writes value(x, y) to every page pixel through Set, so the guards are never touched.
    void Fill(const std::function<uint32_t(int, int)>& value)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, value(x, y));
    }

private:
    // Switching on poisons just the two guards; switching off unpoisons the whole vector.
    void Poison(bool on)
    {
        if (on) {
            ASAN_POISON_MEMORY_REGION(memory.data(), kGuard);
            ASAN_POISON_MEMORY_REGION(pixels + Bytes(), kGuard);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(memory.data(), memory.size());
        }
    }
    std::vector<uint8_t> memory;
};

constexpr int kPageWidth = 10, kPageHeight = 6;

// kNothing has left > right, so Contains is false for every point.
struct Rect {
    int left, top, right, bottom;  // inclusive; left > right: empty
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Rect kWholePage{0, 0, kPageWidth - 1, kPageHeight - 1};
constexpr Rect kNothing{0, 0, -1, -1};

// Distinct, never 0, alpha byte 0.
uint32_t PageValue(int x, int y)
{
    // The low byte x + 1 keeps even (0, 0) non-zero, so it stands apart from the 0 read off the
    // page; for example (2, 3) gives 0x00100303.
    return 0x00100000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x + 1);
}

// With SetOrigin(ox, oy), view pixel (x, y) is page pixel (x + ox, y + oy).
struct Origin {
    const char* name;
    int ox, oy;
};

// The origins of the whole-view operations, on a page clipped to itself.
const Origin kOrigins[] = {
    {"left of the page", -3, 0},       {"above the page", 0, -2}, {"left and above", -3, -2},
    {"one pixel on the page", -9, -5}, {"inside the page", 4, 2}, {"right and above", 3, -2},
    {"at the page's corner", 0, 0},
};

// Whether view pixel (x, y) of a view at origin lies on the page.
bool OnPage(const Origin& o, const ContextDescriptor& view, int x, int y)
{
    // A view pixel must lie inside the view and its mapped pixel inside the 10x6 page. For
    // example, with origin (-3, 0), view x 0..2 maps to page -3..-1 (off) and x 3 maps to page 0
    // (on). The page clip is ignored, so this only fits pages clipped to themselves.
    return x >= 0 && y >= 0 && x < view.GetWidth() && y < view.GetHeight() && x + o.ox >= 0 && x + o.ox < kPageWidth &&
           y + o.oy >= 0 && y + o.oy < kPageHeight;
}

}  // namespace

TEST(ContextPageView, GeometryAndDrawingThroughTheOrigin)
{
    // The view's (0, 0) is the page's pixel at the origin and its clip is the page's moved with
    // it, inside the part of the view on the page; drawing reaches exactly `drawn` on the page.
    struct Case {
        const char* name;
        int ox, oy;
        // This is the page's clip in page coordinates, set before the origin.
        Rect pageClip;
        bool disabled;
        // Views reaching past the left or top keep the page's 10x6 size, while views starting on
        // the page get only the rest. For example, origin (4, 2) gives 6x4 and (3, -2) gives 7x6.
        int width, height;
        // `clip` is in view coordinates and `drawn` in page coordinates. For example, origin (-1,
        // -1) with page clip {2, 1, 8, 4} gives view clip {3, 2, 9, 5} (page clip minus origin),
        // and drawing lands exactly on the page clip.
        Rect clip, drawn;
    } cases[] = {
        {"left of the page", -3, 0, kWholePage, false, 10, 6, {3, 0, 9, 5}, {0, 0, 6, 5}},
        {"above the page", 0, -2, kWholePage, false, 10, 6, {0, 2, 9, 5}, {0, 0, 9, 3}},
        {"left and above", -3, -2, kWholePage, false, 10, 6, {3, 2, 9, 5}, {0, 0, 6, 3}},
        {"partly off, page clipped", -1, -1, {2, 1, 8, 4}, false, 10, 6, {3, 2, 9, 5}, {2, 1, 8, 4}},
        {"one pixel on the page", -9, -5, kWholePage, false, 10, 6, {9, 5, 9, 5}, {0, 0, 0, 0}},
        {"wholly left of the page", -10, 0, kWholePage, true, 10, 6, kNothing, kNothing},
        {"wholly above the page", 0, -6, kWholePage, true, 10, 6, kNothing, kNothing},
        {"far off", -20, -30, kWholePage, true, 10, 6, kNothing, kNothing},
        {"left of the page's clip", -9, 0, {2, 0, 9, 5}, true, 10, 6, kNothing, kNothing},
        {"right of the page's clip", 5, 0, {1, 0, 3, 5}, true, 10, 6, kNothing, kNothing},
        {"inside the page", 4, 2, kWholePage, false, 6, 4, {0, 0, 5, 3}, {4, 2, 9, 5}},
        {"inside, page clipped", 4, 2, {1, 1, 8, 4}, false, 6, 4, {0, 0, 4, 2}, {4, 2, 8, 4}},
        {"right and above", 3, -2, kWholePage, false, 7, 6, {0, 2, 6, 5}, {3, 0, 9, 3}},
        {"at the page's corner", 0, 0, {1, 1, 8, 4}, false, 10, 6, {1, 1, 8, 4}, {1, 1, 8, 4}},
    };
    // A 30x30 patterned source, built once and only read by CopyArea below.
    auto source = contexts::Make(32, 30, 30);
    contexts::FillPattern(*source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case keeps one case's drawing out of the next.
        GuardedPage page(kPageWidth, kPageHeight, 32);
        page.SetClip(c.pageClip.left, c.pageClip.top, c.pageClip.right, c.pageClip.bottom);
        page.SetOrigin(c.ox, c.oy);
        // The view is built after the clip and origin are set, because the checks below expect it
        // to have taken both.
        ContextDescriptor view(&page, nullptr);
        EXPECT_EQ(view.IsDisabled(), c.disabled);
        EXPECT_EQ(view.GetWidth(), c.width);
        EXPECT_EQ(view.GetHeight(), c.height);
        EXPECT_EQ(view.GetClipLeft(), c.clip.left);
        EXPECT_EQ(view.GetClipTop(), c.clip.top);
        EXPECT_EQ(view.GetClipRight(), c.clip.right);
        EXPECT_EQ(view.GetClipBottom(), c.clip.bottom);

        // Each way of drawing gives the page pixel (x, y) the value `want` expects of the view
        // pixel over it, inside `drawn`, and leaves every other byte alone.
        auto expectDrawn = [&](const char* how, const std::function<uint32_t(int, int)>& want) {
            // The guards are checked first, so a stray write near the page shows up even when the
            // pixel checks pass.
            EXPECT_TRUE(page.GuardsIntact()) << how;
            for (int y = 0; y < kPageHeight; ++y)
                for (int x = 0; x < kPageWidth; ++x)
                    EXPECT_EQ(page.At(x, y), c.drawn.Contains(x, y) ? want(x - c.ox, y - c.oy) : 0u)
                        << how << " at " << x << "," << y;
            // The page is zeroed again, because the next drawing method is also checked against 0
            // outside `drawn`.
            page.Fill([](int, int) { return 0u; });
        };
        // Adding 40 keeps both bytes positive across the -12..21 range, so every position gets its
        // own non-zero value; for example, mark(-12, -12) is 0x00801C1C.
        auto mark = [](int x, int y) { return 0x00800000u | static_cast<uint32_t>((y + 40) << 8 | (x + 40)); };
        // The loop runs well past every edge of the view and of the page, so clipping is exercised
        // on all four sides.
        for (int y = -12; y < 22; ++y)
            for (int x = -12; x < 22; ++x)
                view.PutPixel(x, y, mark(x, y));
        expectDrawn("PutPixel", mark);
        view.FillBox(-50, -50, 200, 200, 0x00C0FFEE);
        expectDrawn("FillBox", [](int, int) { return 0x00C0FFEEu; });
        // The 30x30 source placed at (-10, -10) covers view -10..19 in both directions, more than
        // any view here. View pixel (x, y) gets source pixel (x + 10, y + 10).
        source->CopyArea(0, 0, 30, 30, -10, -10, &view);
        expectDrawn("CopyArea", [&](int x, int y) { return source->GetDirectPixel(x + 10, y + 10); });
    }
}

TEST(ContextPageView, DisabledViewsReachNoPagePixel)
{
    // A view with nothing of the page's clip in it keeps the page's size, but no pixel of it
    // has memory behind it: direct reads give 0, direct writes do nothing, and what is made
    // from the view holds no page pixel.
    const Origin disabled[] = {{"far off", -20, -20},
                               {"wholly left", -10, 0},
                               {"wholly above", 0, -6},
                               {"far right and below", 30, 40}};
    for (const Origin& o : disabled) {
        SCOPED_TRACE(o.name);
        GuardedPage page(kPageWidth, kPageHeight, 32);
        // Distinct page values make any write through the disabled view visible in the check
        // below.
        page.Fill(PageValue);
        page.SetOrigin(o.ox, o.oy);
        ContextDescriptor view(&page, nullptr);
        // ASSERT is used because every later check assumes the view is disabled.
        ASSERT_TRUE(view.IsDisabled());
        for (int y = -2; y < kPageHeight + 2; ++y)
            for (int x = -2; x < kPageWidth + 2; ++x) {
                EXPECT_EQ(view.GetDirectPixel(x, y), 0u) << x << "," << y;
                // The qualified call reaches ImageData's GetPixel rather than ContextDescriptor's,
                // and only inside the view's size.
                if (x >= 0 && y >= 0 && x < view.GetWidth() && y < view.GetHeight()) {
                    EXPECT_EQ(view.ImageData::GetPixel(x, y), 0u) << x << "," << y;
                }
                // 0x00FFFFFF differs from every PageValue, whose third byte is 0x10, so a write
                // that reached the page would be caught.
                view.PutDirectPixel(x, y, 0x00FFFFFF);
            }
        EXPECT_TRUE(page.GuardsIntact());
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x)
                ASSERT_EQ(page.At(x, y), PageValue(x, y)) << "page pixel " << x << "," << y;

        // Both the copy constructor and the ImageData constructor are expected to give a
        // view-sized result holding only zeros.
        const ContextDescriptor copy(view);
        const ImageData buffer(view);
        for (int y = 0; y < view.GetHeight(); ++y)
            for (int x = 0; x < view.GetWidth(); ++x) {
                EXPECT_EQ(copy.GetDirectPixel(x, y), 0u) << "copy at " << x << "," << y;
                EXPECT_EQ(buffer.GetPixel(x, y), 0u) << "buffer copy at " << x << "," << y;
            }
        // CreateImage may return null for a disabled view; the bytes are checked only when an
        // image is made.
        std::unique_ptr<Image> image(view.CreateImage());
        if (image) {
            const size_t bytes = image->GetRowSize() * image->GetHeight();
            EXPECT_EQ(std::count(image->GetData(), image->GetData() + bytes, 0), static_cast<ptrdiff_t>(bytes));
        }
    }
}

TEST(ContextPageView, WholeViewOperationsTakeOnlyThePartOnThePage)
{
    // Copies from the view into a context marked with kMark: pixels on the page arrive as
    // `combine` gives them, pixels of the view off the page leave the mark.
    constexpr uint32_t kMark = 0x00ABCDEF, kKey = 0x00000001;
    struct Copy {
        const char* name;
        std::function<void(ContextDescriptor& view, ContextDescriptor& dest)> run;
        // Gives the expected destination pixel from the page value and the mark that was there
        // before.
        uint32_t (*combine)(uint32_t page, uint32_t mark);
    };
    // Plain copies overwrite the mark with the page value.
    auto same = [](uint32_t page, uint32_t) { return page; };
    const Copy copies[] = {
        {"rotated",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             // Each pixel is expected at its own coordinates in dest, so this centre with
             // arguments 0, 1, 1 must map the view onto itself.
             v.CopyAreaRotated(v.GetWidth() / 2, v.GetHeight() / 2, 0, 1, 1, &d);
         },
         same},
        {"rotated, keyed",
         [&](ContextDescriptor& v, ContextDescriptor& d) {
             v.CopyAreaRotatedKey(v.GetWidth() / 2, v.GetHeight() / 2, 0, 1, 1, kKey, &d);
         },
         same},
        {"rotated, alpha",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             v.CopyAreaRotatedAlpha(v.GetWidth() / 2, v.GetHeight() / 2, 0, 1, 1, 255, &d);
         },
         same},
        {"rotated, alpha mask",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             // The 8-bit mask filled with white is fully set everywhere, so the masked copy must
             // equal a plain one.
             auto mask = contexts::Make(8, v.GetWidth(), v.GetHeight());
             mask->FillBox(0, 0, v.GetWidth(), v.GetHeight(), 0x00FFFFFF);
             v.CopyAreaRotatedAlphaMask(v.GetWidth() / 2, v.GetHeight() / 2, 0, 1, 1, 255, mask.get(), &d);
         },
         same},
        {"rotated, additive",
         [&](ContextDescriptor& v, ContextDescriptor& d) {
             v.CopyAreaRotatedAddKey(v.GetWidth() / 2, v.GetHeight() / 2, 0, 1, 1, kKey, &d);
         },
         [](uint32_t page, uint32_t mark) {
             // Adds each byte with saturation at 255. For example, page 0x00100001 plus the mark
             // gives 0x00BBCDF0 (0x01 + 0xEF = 0xF0, 0x00 + 0xCD = 0xCD, 0x10 + 0xAB = 0xBB).
             uint32_t sum = 0;
             for (int shift = 0; shift < 32; shift += 8)
                 sum |= std::min<uint32_t>(((page >> shift) & 0xFF) + ((mark >> shift) & 0xFF), 255) << shift;
             return sum;
         }},
        {"zoomed",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             // Source and destination rectangles are the same size, so the zoom is one to one.
             v.CopyAreaZoom(0, 0, v.GetWidth(), v.GetHeight(), 0, 0, v.GetWidth(), v.GetHeight(), &d);
         },
         same},
        {"zoomed, keyed",
         [&](ContextDescriptor& v, ContextDescriptor& d) {
             v.CopyAreaZoomKey(0, 0, v.GetWidth(), v.GetHeight(), 0, 0, v.GetWidth(), v.GetHeight(), kKey, &d);
         },
         same},
        {"zoomed, alpha mask",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             auto mask = contexts::Make(8, v.GetWidth(), v.GetHeight());
             mask->FillBox(0, 0, v.GetWidth(), v.GetHeight(), 0x00FFFFFF);
             v.CopyAreaZoomAlphaMask(0, 0, v.GetWidth(), v.GetHeight(), 0, 0, v.GetWidth(), v.GetHeight(), 32,
                                     mask.get(), &d);
         },
         same},
        {"row copies",
         [](ContextDescriptor& v, ContextDescriptor& d) {
             // Rows -1 and height lie outside the view, and each row starts 2 pixels before it and
             // ends 2 after, so the row copies must clip on all four sides.
             for (int y = -1; y <= v.GetHeight(); ++y)
                 v.CopyRow(-2, y, v.GetWidth() + 4, -2, y, &d);
         },
         same},
        {"keyed row copies",
         [&](ContextDescriptor& v, ContextDescriptor& d) {
             for (int y = -1; y <= v.GetHeight(); ++y)
                 v.CopyRowKey(-2, y, v.GetWidth() + 4, -2, y, kKey, &d);
         },
         same},
        {"area copy", [](ContextDescriptor& v, ContextDescriptor& d) { v.CopyArea(-5, -5, 40, 40, -5, -5, &d); }, same},
    };
    // New buffers made from the view: its size, the page's pixels, 0 where the view is off the page.
    struct Made {
        const char* name;
        std::function<std::unique_ptr<ImageData>(ContextDescriptor& view)> make;
    };
    const Made made[] = {
        {"copy", [](ContextDescriptor& v) { return std::make_unique<ContextDescriptor>(v); }},
        {"copy in one block",
         [](ContextDescriptor& v) { return std::make_unique<ContextDescriptor>(static_cast<const ImageData*>(&v)); }},
        {"buffer copy", [](ContextDescriptor& v) { return std::make_unique<ImageData>(v); }},
        {"assigned",
         [](ContextDescriptor& v) {
             auto copy = std::make_unique<ContextDescriptor>();
             *copy = v;
             return copy;
         }},
        {"converted", [](ContextDescriptor& v) { return std::unique_ptr<ImageData>(v.ConvertToDepth(32)); }},
        {"converted to 24 bits",
         [](ContextDescriptor& v) {
             std::unique_ptr<ImageData> wide(v.ConvertToDepth(24));
             // Converting back to X8R8G8B8 lets GetPixel compare 32-bit values after the trip
             // through 24 bits.
             return std::unique_ptr<ImageData>(wide->ConvertTo(X8R8G8B8));
         }},
        {"converted in place",
         [](ContextDescriptor& v) {
             auto copy = std::make_unique<ContextDescriptor>();
             // The view converts itself, yet pageUnchanged runs afterwards, so the conversion must
             // not write into the page.
             EXPECT_TRUE(v.ConvertSelfToDepth(24));
             EXPECT_TRUE(v.ConvertSelfToDepth(32));
             *copy = v;
             return copy;
         }},
        {"sprite image",
         [](ContextDescriptor& v) {
             std::unique_ptr<Image> image(v.CreateImage());
             return std::unique_ptr<ImageData>(image->ToImageData());
         }},
        {"sprite image of a wider rectangle",
         [](ContextDescriptor& v) {
             // Asks for one extra pixel on each side; the view-sized `inner` buffer keeps what
             // ConvertInto is given at offsets 0, 0, 1, 1, and that is expected to be the view's
             // own pixels.
             std::unique_ptr<Image> image(v.CreateImage(-1, -1, v.GetWidth() + 2, v.GetHeight() + 2));
             std::unique_ptr<ImageData> wide(image->ToImageData());
             auto inner = std::make_unique<ImageData>();
             inner->CreateData(v.GetWidth(), v.GetHeight(), wide->GetFormat());
             wide->ConvertInto(inner.get(), 0, 0, 1, 1);
             return inner;
         }},
        {"sprite image from the buffer",
         [](ContextDescriptor& v) {
             Image image(static_cast<const ImageData&>(v));
             return std::unique_ptr<ImageData>(image.ToImageData());
         }},
        {"bitmap block",
         [](ContextDescriptor& v) {
             // A round trip through a memory block; the block is freed only after the ImageData is
             // built from what it decodes to.
             HGLOBAL dib = CreateHDIBFromImage(v);
             auto back = std::make_unique<ImageData>(CreateImageFromHDIB(dib));
             GlobalFree(dib);
             return back;
         }},
    };

    for (const Origin& o : kOrigins) {
        SCOPED_TRACE(o.name);
        // No SetClip call: the page stays clipped to itself, which is what OnPage assumes.
        GuardedPage page(kPageWidth, kPageHeight, 32);
        page.SetOrigin(o.ox, o.oy);
        // Each use refills the page and builds a new view, because in-place conversion and colour
        // replacement below change one or the other.
        auto fresh = [&]() {
            page.Fill(PageValue);
            return std::make_unique<ContextDescriptor>(&page, nullptr);
        };
        // An ASSERT inside a lambda only leaves the lambda, so the first changed pixel ends this
        // check but not the test.
        auto pageUnchanged = [&](const char* what) {
            EXPECT_TRUE(page.GuardsIntact()) << what;
            for (int y = 0; y < kPageHeight; ++y)
                for (int x = 0; x < kPageWidth; ++x)
                    ASSERT_EQ(page.At(x, y), PageValue(x, y)) << what << " at " << x << "," << y;
        };
        auto onPage = [&](const ContextDescriptor& view, int x, int y) { return OnPage(o, view, x, y); };

        for (const Copy& copy : copies) {
            auto view = fresh();
            // Every origin in kOrigins leaves some of the view on the page, so none of these views
            // may be disabled.
            ASSERT_FALSE(view->IsDisabled());
            auto dest = contexts::Make(32, view->GetWidth(), view->GetHeight());
            dest->FillBox(0, 0, view->GetWidth(), view->GetHeight(), kMark);
            copy.run(*view, *dest);
            pageUnchanged(copy.name);
            for (int y = 0; y < view->GetHeight(); ++y)
                for (int x = 0; x < view->GetWidth(); ++x)
                    EXPECT_EQ(dest->GetDirectPixel(x, y),
                              onPage(*view, x, y) ? copy.combine(PageValue(x + o.ox, y + o.oy), kMark) : kMark)
                        << copy.name << " at " << x << "," << y;
        }

        for (const Made& m : made) {
            auto view = fresh();
            const int w = view->GetWidth(), h = view->GetHeight();
            // On-page flags are taken before make runs, since "converted in place" changes the
            // view that onPage measures.
            std::vector<bool> on;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    on.push_back(onPage(*view, x, y));
            std::unique_ptr<ImageData> result = m.make(*view);
            pageUnchanged(m.name);
            ASSERT_NE(result, nullptr) << m.name;
            ASSERT_EQ(result->GetWidth(), w) << m.name;
            ASSERT_EQ(result->GetHeight(), h) << m.name;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(result->GetPixel(x, y) & 0xFFFFFF, on[y * w + x] ? PageValue(x + o.ox, y + o.oy) : 0u)
                        << m.name << " at " << x << "," << y;
        }

        // Single pixels: reads off the page give 0, writes there do nothing.
        auto view = fresh();
        // The range runs 2 pixels past the view on every side.
        for (int y = -2; y < view->GetHeight() + 2; ++y) {
            for (int x = -2; x < view->GetWidth() + 2; ++x) {
                uint32_t want = onPage(*view, x, y) ? PageValue(x + o.ox, y + o.oy) : 0;
                EXPECT_EQ(view->GetDirectPixel(x, y), want) << x << "," << y;
                if (x >= 0 && y >= 0 && x < view->GetWidth() && y < view->GetHeight()) {
                    EXPECT_EQ(view->ImageData::GetPixel(x, y), want) << x << "," << y;
                }
            }
        }
        for (int y = 0; y < view->GetHeight(); ++y)
            for (int x = 0; x < view->GetWidth(); ++x)
                if (!onPage(*view, x, y))
                    view->PutDirectPixel(x, y, 0x00FFFFFF);
        pageUnchanged("direct pixels off the page");

        // Colour replacement looks at the page's pixels only: none of them is black.
        EXPECT_FALSE(view->ReplaceColor(0xFF000000, 0x00FFFFFF));
        pageUnchanged("replacing black");
        // The view's clip is the page moved with the origin, so its top-left always lies on the
        // page; for example, origin (-3, -2) has clip left 3 and top 2, which is page (0, 0).
        const int cornerX = view->GetClipLeft(), cornerY = view->GetClipTop();
        const uint32_t corner = PageValue(cornerX + o.ox, cornerY + o.oy);
        // The same 0xFF000000 is ORed in as in the black case. A match must return true and change
        // that page pixel.
        EXPECT_TRUE(view->ReplaceColor(0xFF000000 | corner, 0x00FFFFFF));
        EXPECT_EQ(page.At(cornerX + o.ox, cornerY + o.oy), 0x00FFFFFFu);
        // The pixel is put back so pageUnchanged can check the rest of the page.
        page.Set(cornerX + o.ox, cornerY + o.oy, corner);
        pageUnchanged("replacing a page colour");
    }
}

TEST(ContextPageView, AlphaMasksThatAreViewsMaskOnlyWhereThePageIs)
{
    // The mask is an 8-bit page, all 255, seen through an origin: source pixels arrive where
    // the mask's view lies on its page and nowhere else.
    constexpr uint32_t kMark = 0x00ABCDEF;
    struct Masked {
        const char* name;
        void (*run)(ContextDescriptor& source, const ContextDescriptor* mask, ContextDescriptor& dest);
    } masked[] = {
        {"alpha mask", [](ContextDescriptor& s, const ContextDescriptor* m,
                          ContextDescriptor& d) { s.CopyAreaAlphaMask(-2, -2, 40, 40, -2, -2, 255, m, &d); }},
        {"tinted alpha mask",
         [](ContextDescriptor& s, const ContextDescriptor* m, ContextDescriptor& d) {
             s.CopyAreaAlphaMaskTint(-2, -2, 40, 40, -2, -2, 255, 0x00FFFFFF, m, &d);
         }},
        {"rotated",
         [](ContextDescriptor& s, const ContextDescriptor* m, ContextDescriptor& d) {
             s.CopyAreaRotatedAlphaMask(s.GetWidth() / 2, s.GetHeight() / 2, 0, 1, 1, 255, m, &d);
         }},
        {"zoomed",
         [](ContextDescriptor& s, const ContextDescriptor* m, ContextDescriptor& d) {
             s.CopyAreaZoomAlphaMask(0, 0, s.GetWidth(), s.GetHeight(), 0, 0, s.GetWidth(), s.GetHeight(), 32, m, &d);
         }},
    };
    for (const Origin& o : kOrigins) {
        for (const Masked& m : masked) {
            SCOPED_TRACE(std::string(o.name) + ", " + m.name);
            // The mask page is 8-bit with every pixel 255, so where it covers the page it passes
            // the source unchanged.
            GuardedPage page(kPageWidth, kPageHeight, 8);
            page.Fill([](int, int) { return 255u; });
            page.SetOrigin(o.ox, o.oy);
            ContextDescriptor mask(&page, nullptr);
            const int w = mask.GetWidth(), h = mask.GetHeight();
            // The source is an ordinary context the size of the mask's view; only the mask is a
            // page view.
            auto source = contexts::Make(32, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    source->PutDirectPixel(x, y, PageValue(x, y));
            auto dest = contexts::Make(32, w, h);
            dest->FillBox(0, 0, w, h, kMark);
            m.run(*source, &mask, *dest);
            EXPECT_TRUE(page.GuardsIntact());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(dest->GetDirectPixel(x, y), OnPage(o, mask, x, y) ? source->GetDirectPixel(x, y) : kMark)
                        << x << "," << y;
        }
    }
}
