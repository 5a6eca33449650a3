// Deterministic noise for the generated textures: the same numbers on every machine and every
// build, so the shipped pictures never change unless their painters do.
#pragma once

#include <cstdint>

namespace AssetArt {

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed);

// Hash as a number in [0, 1).
float HashUnit(int32_t x, int32_t y, uint32_t seed);

// Smooth value noise in [0, 1) over a lattice of cell-sized squares that repeats every
// `period` lattice cells on both axes, so a texture painted with it tiles without a seam.
float TiledNoise(float x, float y, int32_t cell, int32_t period, uint32_t seed);

}  // namespace AssetArt
