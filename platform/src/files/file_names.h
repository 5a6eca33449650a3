// Internal: turns a file name as the engine writes it into a native path.
#pragma once

#include <string>

namespace plat {

// Backslashes become '/'. When the name does not exist as written, each folder and the final
// name are looked up once more ignoring ASCII letter case; a part that matches nothing is kept
// as written (so a file about to be created keeps its given name).
std::string NativeFileName(const std::string& name);

// A wide name as native bytes: each unit up to 0xFF becomes one byte. False when a unit has no
// byte form.
bool WideToNativeBytes(const wchar_t* name, std::string& out);

}  // namespace plat
