// Level save benchmark: the editor's save of square mazes up to its largest side (1024), ours
// (CLevel::Save into a memory stream, as the editor saves) against the same file written by
// hand into a std::vector that grows as vectors do. Both files are compared byte for byte
// before timing. Prints our time against the vector's at the end.
#include "Level.h"

#include "io/MemoryStream.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using Pimble::tTile;

namespace {

// A maze as the editor makes one: every cell a floor tile, every third column a wall stack of
// two tiles, pellets on the floor.
void MakeMaze(CLevel& level, int32_t side)
{
    level.SetSize(side, side);
    for (int32_t x = 0; x < side; ++x) {
        for (int32_t y = 0; y < side; ++y) {
            tTile floor;
            floor.texture[Pimble::FACE_TOP] = "Floor.Earth";
            floor.flags = Pimble::TILE_PELLET;
            level.AddTile(x, y, floor);
            if (x % 3 == 0 && y % 5 != 0) {
                tTile wall;
                for (int32_t& h : wall.height)
                    h = 2;
                for (std::string& name : wall.texture)
                    name = "Floor.Brick";
                level.AddTile(x, y, wall);
            }
        }
    }
}

// The level file by hand: the layout of LevelFile.cpp, appended to a std::vector.
class VectorWriter {
public:
    std::vector<uint8_t> bytes;

    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void Text(const std::string& s)
    {
        U32(uint32_t(s.size()));
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, size_t n) { bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n); }
    void SizeAt(size_t at)
    {
        uint32_t n = uint32_t(bytes.size() - at - 4);
        std::memcpy(&bytes[at], &n, 4);
    }
};

std::vector<uint8_t> SaveWithVector(CLevel& level)
{
    VectorWriter out;
    out.U16(1);
    size_t levelSize = out.bytes.size();
    out.U32(0);
    out.U32(uint32_t(level.GetWidth()));
    out.U32(uint32_t(level.GetHeight()));
    for (int32_t x = 0; x < level.GetWidth(); ++x) {
        for (int32_t y = 0; y < level.GetHeight(); ++y) {
            const TileStack& stack = level.Field(x, y);
            out.U16(2);
            size_t cellSize = out.bytes.size();
            out.U32(0);
            out.U32(uint32_t(stack.size()));
            for (const tTile& tile : stack) {
                out.U32(tile.flags);
                for (int32_t h : tile.height)
                    out.U32(uint32_t(h));
                for (const std::string& name : tile.texture)
                    out.Text(name);
                out.U32(uint32_t(tile.data));
                out.U32(uint32_t(tile.shape));
                out.U32(uint32_t(tile.reserved[0]));
                out.U32(uint32_t(tile.reserved[1]));
            }
            out.SizeAt(cellSize);
        }
    }
    out.SizeAt(levelSize);
    return std::move(out.bytes);
}

ByteBuffer SaveOurs(CLevel& level)
{
    MemoryStream out;
    out.Open(STREAM_WRITE);
    level.Save(out);
    return out.GetBuffer();
}

void Ours(benchmark::State& state)
{
    CLevel level;
    MakeMaze(level, int32_t(state.range(0)));
    ByteBuffer ours = SaveOurs(level);
    std::vector<uint8_t> peer = SaveWithVector(level);
    if (ours.Size() != peer.size() || std::memcmp(ours.Data(), peer.data(), peer.size()) != 0)
        state.SkipWithError("the two files differ");
    for (auto _ : state) {
        MemoryStream out;
        out.Open(STREAM_WRITE);
        level.Save(out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ours.Size());
}

void Vector(benchmark::State& state)
{
    CLevel level;
    MakeMaze(level, int32_t(state.range(0)));
    for (auto _ : state) {
        std::vector<uint8_t> bytes = SaveWithVector(level);
        benchmark::DoNotOptimize(bytes.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int side : {128, 362, 512, 1024}) {
        std::string base = "save " + std::to_string(side) + " x " + std::to_string(side);
        benchmark::RegisterBenchmark((base + "/ours").c_str(), Ours)->Arg(side)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/std::vector").c_str(), Vector)->Arg(side)->Unit(benchmark::kMillisecond);
        pairs.emplace_back(base + "/ours/" + std::to_string(side), base + "/std::vector/" + std::to_string(side));
    }
    return RunWithRatios(argc, argv, pairs);
}
