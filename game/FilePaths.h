// Paths as the game's messages show them, and what lies at a path.
#pragma once

#include <string>

// The path with '/' between folders, as the user sees it: the game joins some with '\'.
std::string ShownPath(std::string path);

enum tPathKind { PATH_NOTHING, PATH_FILE, PATH_FOLDER };

// What the path names: a file, a folder or nothing (letter case ignored, as files are opened).
tPathKind KindOfPath(const std::string& path);
