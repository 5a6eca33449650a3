// QV::Gamebase::TileLayer2D: a rectangular grid of cells of any copyable type, cell (x, y) at
// index x + y * width. Reads outside the grid return a scratch copy of the default cell, so
// callers never need to test bounds first; writes outside are dropped. Either axis may wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QV::Gamebase {

template <class Cell>
class TileLayer2D {
public:
    TileLayer2D() = default;
    TileLayer2D(const TileLayer2D&) = default;
    TileLayer2D& operator=(const TileLayer2D&) = default;
    virtual ~TileLayer2D() = default;

    // Drops the old cells; every new cell is a copy of the default. A size below 0 counts as 0.
    virtual void SetSize(int32_t newWidth, int32_t newHeight)
    {
        width = newWidth;
        height = newHeight;
        cells.clear();
        cells.shrink_to_fit();
        cells.assign(CellCount(newWidth, newHeight), defaultCell);
    }

    virtual void Fill(const Cell& cell)
    {
        for (Cell& c : cells)
            c = cell;
    }

    virtual void SetField(int32_t x, int32_t y, const Cell& cell)
    {
        Cell* target = Find(x, y);
        if (target)
            *target = cell;
    }

    // The cell itself; outside the grid, the scratch cell reset to the default.
    virtual Cell& Field(int32_t x, int32_t y)
    {
        Cell* cell = Find(x, y);
        if (cell)
            return *cell;
        scratch = defaultCell;
        return scratch;
    }
    virtual const Cell& Field(int32_t x, int32_t y) const
    {
        const Cell* cell = const_cast<TileLayer2D*>(this)->Find(x, y);
        if (cell)
            return *cell;
        scratch = defaultCell;
        return scratch;
    }

    // Keeps the overlapping region at the same coordinates; new cells get the default.
    virtual void Resize(int32_t newWidth, int32_t newHeight)
    {
        if (newWidth < 1 || newHeight < 1 || (newWidth == width && newHeight == height))
            return;
        std::vector<Cell> resized(CellCount(newWidth, newHeight), defaultCell);
        int32_t keepWidth = newWidth < width ? newWidth : width;
        int32_t keepHeight = newHeight < height ? newHeight : height;
        if (!cells.empty())
            for (int32_t y = 0; y < keepHeight; ++y)
                for (int32_t x = 0; x < keepWidth; ++x)
                    resized[Index(x, y, newWidth)] = cells[Index(x, y, width)];
        cells.swap(resized);
        width = newWidth;
        height = newHeight;
    }

    virtual void SetDefault(const Cell& cell)
    {
        defaultCell = cell;
        scratch = cell;
    }

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    void SetWrap(bool x, bool y)
    {
        wrapX = x;
        wrapY = y;
    }

    bool IsOutside(int32_t x, int32_t y) const
    {
        if (wrapX && wrapY)
            return false;
        return (!wrapX && (x < 0 || x >= width)) || (!wrapY && (y < 0 || y >= height));
    }

    // Moves the cells of columns firstX..lastX by offset rows (down for a positive offset);
    // rows left empty get the fill.
    void ShiftColumns(int32_t firstX, int32_t lastX, int32_t offset, const Cell& fill)
    {
        for (int32_t x = firstX; x <= lastX; ++x) {
            if (offset > 0) {
                for (int32_t y = height - 1; y >= 0; --y)
                    SetField(x, y, y < offset ? fill : Cell(Field(x, y - offset)));
            } else if (offset < 0) {
                for (int32_t y = 0; y < height; ++y)
                    SetField(x, y, int64_t(y) < int64_t(height) + offset ? Cell(Field(x, y - offset)) : fill);
            }
        }
    }

    // Moves the cells of rows firstY..lastY by offset columns (east for a positive offset).
    void ShiftRows(int32_t firstY, int32_t lastY, int32_t offset, const Cell& fill)
    {
        for (int32_t y = firstY; y <= lastY; ++y) {
            if (offset > 0) {
                for (int32_t x = width - 1; x >= 0; --x)
                    SetField(x, y, x < offset ? fill : Cell(Field(x - offset, y)));
            } else if (offset < 0) {
                for (int32_t x = 0; x < width; ++x)
                    SetField(x, y, int64_t(x) < int64_t(width) + offset ? Cell(Field(x - offset, y)) : fill);
            }
        }
    }

private:
    static size_t CellCount(int32_t w, int32_t h)
    {
        return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    }
    static size_t Index(int32_t x, int32_t y, int32_t w)
    {
        return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w);
    }

    // Wraps only a grid with a positive size.
    static bool Bring(int32_t& v, int32_t size, bool wrap)
    {
        if (v >= 0 && v < size)
            return true;
        if (!wrap || size <= 0)
            return false;
        v %= size;
        if (v < 0)
            v += size;
        return true;
    }

    Cell* Find(int32_t x, int32_t y)
    {
        if (cells.empty() || width <= 0 || height <= 0)
            return nullptr;
        if (!Bring(x, width, wrapX) || !Bring(y, height, wrapY))
            return nullptr;
        return &cells[Index(x, y, width)];
    }

    Cell defaultCell;
    mutable Cell scratch;
    int32_t width = 0;
    int32_t height = 0;
    bool wrapX = false;
    bool wrapY = false;
    std::vector<Cell> cells;
};

}  // namespace QV::Gamebase
