// The level file: one chunk (id 1) holding width and height, then one chunk (id 2) per cell,
// x outer and y inner, each holding its tile count and the tiles in stack order.
#include "Level.h"

#include "io/FileChunk.h"
#include "io/MemoryStream.h"

using Pimble::tTile;
using QV::IO::FileChunk;

namespace {

enum : uint16_t { LEVEL_CHUNK = 1, CELL_CHUNK = 2 };

// The width and height, and the smallest cell chunk: its header and the tile count.
constexpr uint64_t SizeBytes = 8;
constexpr uint64_t MinCellBytes = 10;

// The bytes AppendTile puts out.
uint64_t TileBytes(const tTile& tile)
{
    uint64_t bytes = 4 + 4 * 4 + 4 * 4;  // flags, heights, data, shape and the reserved words
    for (const std::string& name : tile.texture)
        bytes += 4 + name.size();
    return bytes;
}

uint64_t CellPayloadBytes(const TileStack& stack)
{
    uint64_t bytes = 4;
    for (const tTile& tile : stack)
        bytes += TileBytes(tile);
    return bytes;
}

void AppendTile(ByteBuffer& out, const tTile& tile)
{
    out.AppendU32(tile.flags);
    for (int32_t h : tile.height)
        out.AppendS32(h);
    for (const std::string& name : tile.texture)
        out.AppendString(name);
    out.AppendS32(tile.data);
    out.AppendS32(tile.shape);
    out.AppendS32(tile.reserved[0]);
    out.AppendS32(tile.reserved[1]);
}

tTile ReadTile(IIOStream& in)
{
    tTile tile;
    tile.flags = in.ReadU32();
    for (int32_t& h : tile.height)
        h = in.ReadS32();
    for (std::string& name : tile.texture)
        in.ReadString(name);
    tile.data = in.ReadS32();
    tile.shape = in.ReadS32();
    tile.reserved[0] = in.ReadS32();
    tile.reserved[1] = in.ReadS32();
    return tile;
}

}  // namespace

// A failed read or a wrong id of the level chunk returns false with the old grid kept; so does
// a size beyond MaxSide or one whose cells could not fit the payload. A failed or wrong cell
// chunk clears the units and returns false, with the cells read so far kept. A cell's tiles
// are read until its count or its payload runs out; a tile cut short reads as zeros.
bool CLevel::Load(IIOStream& stream)
{
    Clear();
    FileChunk level;
    if (!level.Read(stream) || level.Id() != LEVEL_CHUNK)
        return false;
    MemoryStream payload = level.AsMemoryStream();
    uint32_t width = payload.ReadU32();
    uint32_t height = payload.ReadU32();
    uint64_t cellCount = uint64_t(width) * height;
    if (width > MaxSide || height > MaxSide || SizeBytes + cellCount * MinCellBytes > payload.GetSize())
        return false;

    SetSize(int32_t(width), int32_t(height));
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            FileChunk cell;
            if (!cell.Read(payload) || cell.Id() != CELL_CHUNK) {
                Clear();
                return false;
            }
            MemoryStream tiles = cell.AsMemoryStream();
            uint32_t count = tiles.ReadU32();
            for (uint32_t i = 0; i < count && tiles.GetPosition() < cell.Size(); ++i)
                AddTile(int32_t(x), int32_t(y), ReadTile(tiles));
        }
    }
    return true;
}

// The payload's size is worked out first and its storage reserved once: appended value by
// value, the payload would be copied whole at every cell.
bool CLevel::Save(IIOStream& stream)
{
    uint64_t payload = SizeBytes;
    for (int32_t x = 0; x < GetWidth(); ++x)
        for (int32_t y = 0; y < GetHeight(); ++y)
            payload += FileChunk::HeaderBytes + CellPayloadBytes(Field(x, y));
    FileChunk level(LEVEL_CHUNK);
    if (payload <= UINT32_MAX)
        level.Reserve(uint32_t(payload));
    level.AppendU32(uint32_t(GetWidth() > 0 ? GetWidth() : 0));
    level.AppendU32(uint32_t(GetHeight() > 0 ? GetHeight() : 0));
    FileChunk cell(CELL_CHUNK);
    for (int32_t x = 0; x < GetWidth(); ++x) {
        for (int32_t y = 0; y < GetHeight(); ++y) {
            const TileStack& stack = Field(x, y);
            // The cell's storage serves every cell, growing to the largest.
            cell.TruncateAt(0);
            uint64_t cellBytes = CellPayloadBytes(stack);
            if (cellBytes <= UINT32_MAX && cell.Capacity() < cellBytes)
                cell.Reserve(uint32_t(cellBytes));
            cell.AppendU32(uint32_t(stack.size()));
            for (const tTile& tile : stack)
                AppendTile(cell, tile);
            level.AppendChunk(cell);
        }
    }
    return level.Write(stream);
}
