// Palette in memory: entries, lookups, nearest colour and the shared grey ramp.
#include "Grafik/Palette.h"

#include "core/Log.h"

#include <cstdlib>
#include <cstring>
#include <new>

Palette::Palette()
{
    // Create zero-fills the entries, which makes them black.
    Create(256);
}

Palette::Palette(const Palette& other)
{
    // When the source is empty, or memory runs out, the copy is left empty with count 0.
    if (other.entries && Create(other.count))
        std::memcpy(entries, other.entries, static_cast<size_t>(count) * 3);
}

Palette& Palette::operator=(const Palette& other)
{
    if (this == &other)
        return *this;
    // Releasing first means a failed allocation leaves this palette empty rather than holding
    // stale entries.
    Release();
    if (other.entries && Create(other.count))
        std::memcpy(entries, other.entries, static_cast<size_t>(count) * 3);
    return *this;
}

Palette::~Palette()
{
    Release();
}

bool Palette::Create(uint32_t newCount)
{
    // The old entries are gone even when the allocation then fails. A count of 0 leaves an empty
    // palette and still reports success.
    Release();
    if (newCount == 0)
        return true;
    entries = new (std::nothrow) uint8_t[static_cast<size_t>(newCount) * 3]();
    if (!entries)
        return false;
    count = newCount;
    return true;
}

void Palette::Release()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

bool Palette::SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index >= count) {
        Log("Palette::SetColor Index out of bounds (%d>%d)\n", static_cast<int>(index), static_cast<int>(count));
        return false;
    }
    if (!entries) {
        Log("Fehler: Palette.SetColor Keine Palette da.");
        return false;
    }
    uint8_t* entry = entries + static_cast<size_t>(index) * 3;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    return true;
}

uint8_t Palette::GetRed(uint32_t index) const
{
    if (!entries) {
        Log("Fehler: Palette.GetRed Keine Palette da.");
        return 0;
    }
    return index < count ? entries[static_cast<size_t>(index) * 3] : 0;
}

uint8_t Palette::GetGreen(uint32_t index) const
{
    if (!entries) {
        Log("Fehler: Palette.GetGreen Keine Palette da.");
        return 0;
    }
    return index < count ? entries[static_cast<size_t>(index) * 3 + 1] : 0;
}

uint8_t Palette::GetBlue(uint32_t index) const
{
    if (!entries) {
        Log("Fehler: Palette.GetBlue Keine Palette da.");
        return 0;
    }
    return index < count ? entries[static_cast<size_t>(index) * 3 + 2] : 0;
}

int32_t Palette::FindNearest(tColor colour) const
{
    // The colour is read as 0x..RRGGBB.
    const int red = (colour >> 16) & 0xFF;
    const int green = (colour >> 8) & 0xFF;
    const int blue = colour & 0xFF;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + static_cast<size_t>(i) * 3;
        if (entry[0] == red && entry[1] == green && entry[2] == blue)
            return static_cast<int32_t>(i);
    }
    // The distance is 3 × the sum of the channel differences, at most 2295. Entries whose
    // differences add up to 315 or more are never chosen, and 0 is returned when none qualify.
    // Example: grey (100,100,100) against black gives 900 < 945, so black qualifies.
    int best = 945;
    int32_t result = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + static_cast<size_t>(i) * 3;
        int distance = 3 * std::abs(entry[0] - red) + 3 * std::abs(entry[1] - green) + 3 * std::abs(entry[2] - blue);
        // The strict comparison keeps the first of several equally close entries.
        if (distance < best) {
            best = distance;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

bool Palette::Equals(const Palette& other) const
{
    if (count != other.count)
        return false;
    // Two empty palettes are equal.
    return count == 0 || std::memcmp(entries, other.entries, static_cast<size_t>(count) * 3) == 0;
}

Palette& Palette::GetGreyPalette(uint32_t count)
{
    // One shared palette: each call overwrites what earlier callers got back.
    static Palette grey;
    if (count < 2) {
        // Below 2 entries there is no ramp, only one black entry.
        grey.Create(1);
        return grey;
    }
    grey.Create(count);
    for (uint32_t i = 0; i < grey.GetCount(); ++i) {
        // The 64-bit product cannot overflow for large counts. Example: count 4 gives 0, 85, 170,
        // 255.
        uint8_t value = static_cast<uint8_t>(static_cast<uint64_t>(i) * 255 / (count - 1));
        grey.SetColor(i, value, value, value);
    }
    return grey;
}
