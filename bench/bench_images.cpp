// Image benchmark: decoding the same BMP and TGA files with our handlers and with stb_image,
// and converting a 640x480 buffer between the common pixel formats with ours and with SDL2's
// SDL_ConvertPixels. Each case runs once per implementation; the ratios follow the table.
#include "Grafik/ImageFormatManager.h"

#include "RatioReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QV::Graphic;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A picture with runs of colour, so that run-length files stay realistic.
std::unique_ptr<ImageData> MakePicture(int32_t format)
{
    // The base picture is always drawn in X8R8G8B8, and every other format is derived from it.
    // Each pixel's band is (x / 8 + y / 8) % 16, which gives 8-pixel squares along diagonals. For
    // example, x = 20 and y = 5 give band 2, so red 32, green 80 and blue 231.
    auto picture = std::make_unique<ImageData>();
    picture->CreateData(kWidth, kHeight, X8R8G8B8, 0);
    for (int y = 0; y < kHeight; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(picture->GetRow(y));
        for (int x = 0; x < kWidth; ++x) {
            uint32_t band = static_cast<uint32_t>((x / 8 + y / 8) % 16);
            row[x] = 0xFF000000u | (band * 16) << 16 | ((band * 40) & 0xFF) << 8 | (255 - band * 12);
        }
    }
    if (format == X8R8G8B8)
        return picture;
    // The indexed picture is filled separately. Its palette is a 256-entry ramp, but its pixels
    // use only indices 0 to 15 (the band numbers), so only the first 16 palette entries appear in
    // it.
    if (format == P8) {
        auto indexed = std::make_unique<ImageData>();
        indexed->CreateData(kWidth, kHeight, P8, 0);
        for (uint32_t i = 0; i < 256; ++i)
            indexed->GetPalette()->SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                                            static_cast<uint8_t>(255 - i));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                indexed->GetRow(y)[x] = static_cast<uint8_t>((x / 8 + y / 8) % 16);
        return indexed;
    }
    // This picture keeps the base colours and sets the alpha byte to x % 256, so alpha rises from
    // 0 to 255 across each 256-pixel stretch of a row.
    if (format == A8R8G8B8) {
        auto alpha = std::make_unique<ImageData>();
        alpha->CreateData(kWidth, kHeight, A8R8G8B8, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                reinterpret_cast<uint32_t*>(alpha->GetRow(y))[x] = (reinterpret_cast<uint32_t*>(picture->GetRow(y))[x] &
                                                                    0x00FFFFFF) |
                                                                   static_cast<uint32_t>(x % 256) << 24;
        return alpha;
    }
    // Every remaining format comes from the library's own ConvertTo, and the result is owned by
    // the returned pointer.
    return std::unique_ptr<ImageData>(picture->ConvertTo(format));
}

// A run-length 24-bit TGA written by hand: our writer stores raw rows only.
std::vector<uint8_t> RunLengthTarga(const ImageData& picture)
{
    // This writes the 18-byte TGA header. Byte 2 = 10 is the run-length true-colour type, bytes 12
    // to 15 hold the width and height little-endian, byte 16 is the bit depth, and byte 17 = 0x20
    // puts the origin at the top left so rows go top to bottom.
    std::vector<uint8_t> file(18, 0);
    file[2] = 10;
    file[12] = kWidth & 0xFF;
    file[13] = kWidth >> 8;
    file[14] = kHeight & 0xFF;
    file[15] = kHeight >> 8;
    file[16] = 24;
    file[17] = 0x20;
    // Rows are read with a stride of 3 bytes, so the picture must be R8G8B8 and of kWidth x
    // kHeight, matching the header.
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = picture.GetRow(y);
        // Every packet is a run packet, even for a single pixel: the byte 0x80 | (count - 1)
        // followed by one 3-byte pixel. The count is capped at 128. Bands change every 8 pixels,
        // so a 640-pixel row becomes 80 packets of 4 bytes, or 320 bytes.
        for (int x = 0; x < kWidth;) {
            int run = 1;
            while (x + run < kWidth && run < 128 && std::equal(row + 3 * x, row + 3 * x + 3, row + 3 * (x + run)))
                ++run;
            file.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            file.insert(file.end(), row + 3 * x, row + 3 * x + 3);
            x += run;
        }
    }
    return file;
}

// The handlers registered at start-up.
CAbstractFormatInterface& Handler(const char* description)
{
    // The handler is found by its description and dereferenced, so a handler must be registered
    // under that exact text.
    return *ImageFormatManager::Instance()->GetFormats().at(description);
}

// Writes one file per decode case into a temporary folder when constructed and deletes them when
// destroyed. paths maps each case name to its file.
struct Files {
    std::string folder;
    std::map<std::string, std::string> paths;

    Files()
    {
        // mkdtemp fills in the X's of pattern in place before it is copied into folder. If it
        // fails, the files go directly into /tmp.
        char pattern[] = "/tmp/qvbench-images-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        CAbstractFormatInterface& bmp = Handler("BMP Image");
        CAbstractFormatInterface& tga = Handler("TGA Image");
        // The results of Save are not checked here.
        bmp.Save(Add("bmp 24-bit"), MakePicture(R8G8B8).get(), nullptr);
        bmp.Save(Add("bmp 8-bit"), MakePicture(P8).get(), nullptr);
        tga.Save(Add("tga 24-bit"), MakePicture(R8G8B8).get(), nullptr);
        tga.Save(Add("tga 32-bit"), MakePicture(A8R8G8B8).get(), nullptr);
        std::vector<uint8_t> rle = RunLengthTarga(*MakePicture(R8G8B8));
        // If fopen fails, no file is written, but the path stays recorded in paths.
        FILE* out = std::fopen(Add("tga 24-bit RLE"), "wb");
        if (out) {
            std::fwrite(rle.data(), 1, rle.size(), out);
            std::fclose(out);
        }
    }
    // Each recorded file is removed before the folder, because rmdir removes only an empty folder.
    ~Files()
    {
        for (auto& entry : paths)
            std::remove(entry.second.c_str());
        rmdir(folder.c_str());
    }
    // Spaces become underscores, and the extension depends on whether the name starts with "bmp".
    // For example, "tga 24-bit RLE" becomes folder/tga_24-bit_RLE.tga. The returned pointer refers
    // to the string stored in the map.
    const char* Add(const std::string& name)
    {
        std::string file = name;
        for (char& c : file)
            if (c == ' ')
                c = '_';
        paths[name] = folder + "/" + file + (name.compare(0, 3, "bmp") == 0 ? ".bmp" : ".tga");
        return paths[name].c_str();
    }
};

// This is a function-local static: the files are written on the first call and removed at program
// exit.
Files& BenchFiles()
{
    static Files files;
    return files;
}

void DecodeOurs(benchmark::State& state, std::string name)
{
    // For an unknown name, operator[] inserts an empty path.
    const char* path = BenchFiles().paths[name].c_str();
    CAbstractFormatInterface* handler = &Handler(name.compare(0, 3, "bmp") == 0 ? "BMP Image" : "TGA Image");
    for (auto _ : state) {
        std::unique_ptr<ImageData> image(handler->LoadImageData(path));
        if (!image)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.get());
    }
}

// Bytes per pixel of our decoded image: stb_image is also asked for that many channels.
int OurChannels(const std::string& name)
{
    // "8-bit" gives 1, "32-bit" gives 4, and everything else, including "tga 24-bit RLE", gives 3.
    if (name.find("8-bit") != std::string::npos)
        return 1;
    return name.find("32-bit") != std::string::npos ? 4 : 3;
}

void DecodeStb(benchmark::State& state, std::string name, bool sameLayout)
{
    const char* path = BenchFiles().paths[name].c_str();
    // Asking for 0 channels lets stb_image return the file's own channel count. The same-layout
    // case asks for our channel count instead.
    const int wanted = sameLayout ? OurChannels(name) : 0;
    for (auto _ : state) {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(path, &w, &h, &channels, wanted);
        if (!pixels)
            state.SkipWithError("stb_image failed");
        benchmark::DoNotOptimize(pixels);
        // The free happens inside the loop, so stb_image's time includes releasing each image.
        stbi_image_free(pixels);
    }
}

// Each entry pairs our source and target formats with the SDL formats this table treats as the
// same layouts.
struct Conversion {
    const char* name;
    int32_t from, to;
    uint32_t sdlFrom, sdlTo;
};

const Conversion kConversions[] = {
    {"X8R8G8B8 to R5G6B5", X8R8G8B8, R5G6B5, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565},
    {"X8R8G8B8 to X1R5G5B5", X8R8G8B8, X1R5G5B5, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB555},
    {"X8R8G8B8 to R8G8B8", X8R8G8B8, R8G8B8, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR24},
    {"R8G8B8 to X8R8G8B8", R8G8B8, X8R8G8B8, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888},
    {"X1R5G5B5 to X8R8G8B8", X1R5G5B5, X8R8G8B8, SDL_PIXELFORMAT_RGB555, SDL_PIXELFORMAT_RGB888},
    {"R5G6B5 to X1R5G5B5", R5G6B5, X1R5G5B5, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB555},
    {"A8R8G8B8 to A4R4G4B4", A8R8G8B8, A4R4G4B4, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB4444},
    {"X8R8G8B8 to A8R8G8B8", X8R8G8B8, A8R8G8B8, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888},
};

void ConvertOurs(benchmark::State& state, Conversion c)
{
    // The source and target are made once, before the loop, so only ConvertInto is timed.
    std::unique_ptr<ImageData> source = MakePicture(c.from);
    ImageData target;
    target.CreateData(kWidth, kHeight, c.to, 0);
    for (auto _ : state) {
        if (!source->ConvertInto(&target))
            state.SkipWithError("no conversion");
        benchmark::DoNotOptimize(target.GetData());
    }
}

void ConvertSdl(benchmark::State& state, Conversion c)
{
    std::unique_ptr<ImageData> source = MakePicture(c.from);
    ImageData target;
    target.CreateData(kWidth, kHeight, c.to, 0);
    for (auto _ : state) {
        // SDL writes into a target buffer of our format using our pitches. A non-zero return is an
        // SDL error, and its message becomes the skip reason.
        if (SDL_ConvertPixels(kWidth, kHeight, c.sdlFrom, source->GetData(), source->GetPitch(), c.sdlTo,
                              target.GetData(), target.GetPitch()) != 0)
            state.SkipWithError(SDL_GetError());
        benchmark::DoNotOptimize(target.GetData());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Each pair names ours and a peer for the ratio table. Every file gets two pairs: stb_image
    // with its default layout and with ours.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* file : {"bmp 24-bit", "bmp 8-bit", "tga 24-bit", "tga 32-bit", "tga 24-bit RLE"}) {
        std::string base = std::string("decode ") + file;
        benchmark::RegisterBenchmark((base + "/ours").c_str(), DecodeOurs, std::string(file))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/stb_image").c_str(), DecodeStb, std::string(file), false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/stb_image same layout").c_str(), DecodeStb, std::string(file), true)
            ->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(base + "/ours", base + "/stb_image");
        pairs.emplace_back(base + "/ours", base + "/stb_image same layout");
    }
    for (const Conversion& c : kConversions) {
        std::string base = std::string("convert ") + c.name;
        benchmark::RegisterBenchmark((base + "/ours").c_str(), ConvertOurs, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/SDL").c_str(), ConvertSdl, c)->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(base + "/ours", base + "/SDL");
    }
    // Flags are parsed after every benchmark is registered, so benchmark filters can select among
    // them.
    benchmark::Initialize(&argc, argv);
    // The files are written after flag parsing and before any benchmark runs, so writing them is
    // never part of a timed case.
    BenchFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios can only be printed once the reporter holds every run's results.
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}
