// Palette: the colour table of indexed pixels, a counted array of red, green, blue triples.
// Also reads and writes the two small palette file forms (with a 6-byte header, or 768 bare
// bytes), builds grey ramps and finds the entry nearest to a colour.
#pragma once

#include "math/Color.h"
#include "plat/types.h"

#include <cstdint>

class Palette {
public:
    // 256 black entries.
    Palette();
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);
    ~Palette();

    // Replaces the entries by count black ones; false only when memory runs out (then empty).
    bool Create(uint32_t count);
    void Release();

    uint8_t* GetData() const { return entries; }
    uint32_t GetCount() const { return count; }

    bool SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    // An index past the end reads 0.
    uint8_t GetRed(uint32_t index) const;
    uint8_t GetGreen(uint32_t index) const;
    uint8_t GetBlue(uint32_t index) const;

    // The first exact match, else the closest entry below a distance of 945, else 0.
    int32_t FindNearest(tColor colour) const;
    bool Equals(const Palette& other) const;

    // One process-wide palette, rebuilt by every call as a ramp from black to white.
    static Palette& GetGreyPalette(uint32_t count);

    // Palette file: u8 kind 4, u8 8, u32 768, 256 entries of red, green, blue.
    bool Load(const char* fileName);
    bool Load(HANDLE file);
    // 256 bare entries at the handle's position.
    bool LoadAt(HANDLE file);
    bool LoadPAL(const char* fileName);
    bool LoadPALAt(HANDLE file);
    // Always writes 256 entries: missing ones as black, surplus ones are left out.
    bool Save(const char* fileName);
    // Writes every entry, count × 3 bytes.
    bool SaveAt(HANDLE file);

private:
    uint8_t* entries = nullptr;
    uint32_t count = 0;
};
