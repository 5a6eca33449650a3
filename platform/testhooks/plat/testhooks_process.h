// Test hooks of the process functions.
#pragma once

namespace plat::test {

// Makes GetCommandLineA report `text`; null restores the program's own command line.
void SetCommandLine(const char* text);

}  // namespace plat::test
