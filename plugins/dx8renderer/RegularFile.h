// Whether a path names a regular file this process may read, learnt without waiting on what
// stands there: the font and model libraries open their files with a plain blocking open, which
// a named pipe without a writer holds for ever.
#pragma once

#include <string>

namespace Renderer {

bool IsReadableRegularFile(const std::string& path);

}  // namespace Renderer
