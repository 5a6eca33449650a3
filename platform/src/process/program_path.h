// Internal: where the program is. Everything that asks (GetModuleFileNameA, LoadLibraryA's
// search of the program folder, and through them AppPath) goes through these two, so a test
// that sets the program's path with plat::test::SetProgramPath moves all of them together.
#pragma once

#include <string>

namespace plat {

// The executable's native path, or the one a test set; "" when it cannot be read.
std::string ProgramPath();
// The folder of ProgramPath() with a trailing '/'; "./" without one.
std::string ProgramFolder();

}  // namespace plat
