// The asset project naming every shipped asset, as the engine's XML text.
#pragma once

#include <string>

namespace AssetArt {

std::string ProjectText();

}  // namespace AssetArt
