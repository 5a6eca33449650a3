// Level text maps: the form the shipped stages are written in, compiled into a CLevel (and so
// into a level file through CLevel::Save), and printed back from any level.
//
// A map file is directives, then "map" and one line per row, then optionally "heights" and one
// line per row with two characters a cell. Lines starting with ';' are comments.
//
// Map legend, one character a cell:
//   '#'  block: a tile two half units above its base, brick on top and walls, the walls
//        reaching down below the floor
//   '.'  floor with a pellet          'o'  floor with a power pellet
//   ' '  bare floor                   '~'  no tile (a hole; short rows are padded with it)
//   'P'  player 1 starts here         'Q'  player 2 starts here
//   '0'..'3'  a ghost starts here: 0 random, 1 chases along x, 2 along y, 3 straight on
//   'A'..'J'  a teleport; "teleport A <column> <row>" gives its target
//   'M'  a pyramid (never entered)
// Heights, two characters a cell: the base in half units '0'..'9', then '.' flat, or a ramp
// rising by two half units toward '>' east, '<' west, 'v' south, '^' north. Without the
// section every tile stands at 0.
// Directives:
//   teleport <letter> <column> <row>
//   tile <char> like <legend char> [top=NAME] [south=NAME] [west=NAME] [east=NAME] [wall=NAME]
//        [alpha] [deep] [grounded] [facing=north|south|east|west]
//     a further map character: the legend character's tile (written '_' for bare floor) with
//     other faces (wall sets all three walls), drawn translucent (alpha), with walls reaching
//     down to -1 (deep) or to -0.2 (grounded, as blocks have them), or facing a way.
#pragma once

#include "Level.h"

#include <string>
#include <vector>

struct LevelTextResult {
    bool ok = false;
    std::vector<std::string> errors;    // the level is unusable
    std::vector<std::string> warnings;  // it loads, but plays badly
};

// Fills level (size and tiles) from the map text and checks it: one player 1 start, at least
// one pellet, teleports inside the map, every pellet reachable from the start.
LevelTextResult CompileLevelText(const std::string& text, CLevel& level);

// The cells a unit starting on player 1's tile can reach, by the maze's movement rule and
// teleports, as true in a width * height table (x + y * width). Empty without a start.
std::vector<bool> ReachableCells(CLevel& level);

// The level as a map text. Levels made by CompileLevelText come back as text that compiles to
// the same file; other tiles are described cell by cell in comments.
std::string DumpLevelText(CLevel& level);
