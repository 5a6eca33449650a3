// The game's sound effects, synthesised: signed 16-bit mono samples at kSoundRate.
#pragma once

#include <cstdint>
#include <vector>

namespace AssetArt {

constexpr int kSoundRate = 22050;

// A short bright blip, rising in pitch: one pellet eaten.
std::vector<int16_t> SynthEatDot();
// A fast rising warble with a bell at its end: a frightened ghost eaten.
std::vector<int16_t> SynthEatGhost();

}  // namespace AssetArt
