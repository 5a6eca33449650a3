// A RIFF/WAVE file of 16-bit PCM mono samples, as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AssetArt {

std::string WavBytes(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace AssetArt
