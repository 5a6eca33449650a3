// Compiling level text maps into levels, checking them, and printing levels back as maps.
#include "LevelText.h"

#include "Unit.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <sstream>

using Pimble::tTile;

namespace {

// Texture names for tile faces; DumpLevelText compares a tile's top against Brick to recognise a
// block.
const char* const Earth = "Floor.Earth";
const char* const Brick = "Floor.Brick";
const char* const GhostEarth = "Floor.GhostEarth";
const char* const Glass = "Floor.Glass";
// The built-in map characters, each seeded as a Kind by Run; a tile directive may not take one of
// them as its new character.
const std::string Legend = "#.o ~PQ0123ABCDEFGHIJM";
// Characters DumpLevelText hands out to tile directives, in order; none is in Legend or is ';', so
// each compiles back as a new tile character.
const std::string SpareChars = "abcdefghijklmnpqrstuwxyzKLNRSTUVWXYZ456789!$%&*+=?@";
// Parallel to FacingFlags: index i of each names the same facing, which both the facing option and
// the dump rely on.
const char* const FacingNames[] = {"north", "south", "west", "east"};
const uint32_t FacingFlags[] = {Pimble::TILE_FACE_NORTH, Pimble::TILE_FACE_SOUTH, Pimble::TILE_FACE_WEST,
                                Pimble::TILE_FACE_EAST};

// What a map character stands for: a legend character and what a tile directive changed.
struct Kind {
    // The legend character whose flags, height handling and default faces this map character
    // takes.
    char legend = ' ';
    std::string faces[4];  // top, south, west, east
    // Flags a tile directive adds on top of LegendFlags: translucency, wall depth and facing.
    uint32_t extraFlags = 0;

    // Orders by legend, then faces, then flags, so Kind can key the std::map in DumpLevelText; two
    // Kinds with neither less than the other match in every field.
    bool operator<(const Kind& o) const
    {
        if (legend != o.legend)
            return legend < o.legend;
        for (int i = 0; i < 4; ++i)
            if (faces[i] != o.faces[i])
                return faces[i] < o.faces[i];
        return extraFlags < o.extraFlags;
    }
};

// '#' gets a brick top and the grounded wall flag, '0'..'3' a ghost-earth top, 'A'..'J' glass, and
// every other character, ' ', '~', 'M', pellets and starts included, an earth top; walls are brick
// for all.
Kind DefaultKind(char legend)
{
    Kind kind;
    kind.legend = legend;
    kind.faces[0] = legend == '#'                      ? Brick
                    : (legend >= '0' && legend <= '3') ? GhostEarth
                    : (legend >= 'A' && legend <= 'J') ? Glass
                                                       : Earth;
    kind.faces[1] = kind.faces[2] = kind.faces[3] = Brick;
    // A block stands on the ground: its walls reach below the floor instead of hanging a
    // short way under its top, which would leave a see-through gap above the floor.
    if (legend == '#')
        kind.extraFlags = Pimble::TILE_WALL_TO_MINUS_02;
    return kind;
}

// Gameplay flags a legend character puts on its tile; '#', ' ', '~', 'M' and any non-legend
// character give none.
uint32_t LegendFlags(char c)
{
    switch (c) {
    case '.': return Pimble::TILE_PELLET;
    case 'o': return Pimble::TILE_POWERPELLET;
    case 'P': return Pimble::TILE_PLAYER1;
    case 'Q': return Pimble::TILE_PLAYER2;
    default:
        if (c >= '0' && c <= '3')
            return Pimble::TILE_GHOST;
        if (c >= 'A' && c <= 'J')
            return Pimble::TILE_TELEPORT;
        return 0;
    }
}

// Corner heights of a base and a ramp character.
bool ShapeHeights(int base, char ramp, int32_t h[4])
{
    // Corners are 0 north-west, 1 north-east, 2 south-west, 3 south-east, as Step's edge table
    // uses them; a ramp raises one side by two, so base 3 with '>' gives {3, 5, 3, 5}. An unknown
    // ramp character returns false without writing h.
    int lo = base, hi = base + 2;
    switch (ramp) {
    case '.': h[0] = h[1] = h[2] = h[3] = lo; return true;
    case '>':
        h[0] = h[2] = lo;
        h[1] = h[3] = hi;
        return true;
    case '<':
        h[1] = h[3] = lo;
        h[0] = h[2] = hi;
        return true;
    case 'v':
        h[0] = h[1] = lo;
        h[2] = h[3] = hi;
        return true;
    case '^':
        h[2] = h[3] = lo;
        h[0] = h[1] = hi;
        return true;
    default: return false;
    }
}

// The base and ramp character of four corner heights; false when they are no such shape.
bool HeightsShape(const int32_t h[4], int& base, char& ramp)
{
    // Takes the lowest corner as base and tries each shape on it, flat first; e.g. {4, 4, 6, 6}
    // fails '.', '>' and '<' and matches 'v' with base 4. The base must be 0..9 to fit one height
    // digit, so negative or high tiles give false.
    static const char ramps[] = {'.', '>', '<', 'v', '^'};
    for (char r : ramps) {
        int lo = h[0] < h[1] ? h[0] : h[1];
        lo = lo < h[2] ? lo : h[2];
        lo = lo < h[3] ? lo : h[3];
        int32_t want[4];
        ShapeHeights(lo, r, want);
        if (lo >= 0 && lo <= 9 && want[0] == h[0] && want[1] == h[1] && want[2] == h[2] && want[3] == h[3]) {
            base = lo;
            ramp = r;
            return true;
        }
    }
    return false;
}

// Drops a trailing '\r' so files with CRLF line ends parse like LF ones; a last line without a
// newline is still returned.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Cell(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The tile a unit standing on tile at cell reaches by moving in direction: the first tile of
// the next cell at the height of the shared edge, as the mover finds it while crossing.
const tTile* Step(CLevel& level, const tPoint& cell, const tTile* tile, int direction, tPoint& next)
{
    // Each entry is a direction bit, the cell offset it moves by and the two corners on the edge
    // crossed; direction 1 goes to y - 1 over corners 0 and 1.
    static const struct {
        int direction, dx, dy, a, b;
    } edges[] = {{1, 0, -1, 0, 1}, {2, 1, 0, 1, 3}, {4, 0, 1, 2, 3}, {8, -1, 0, 0, 2}};
    for (const auto& e : edges) {
        if (e.direction != direction)
            continue;
        next = tPoint(cell.x + e.dx, cell.y + e.dy);
        // A throwaway unit stands in the cell centre half a unit above the tile's average height,
        // so CanMove judges the move as a real mover would.
        CUnit probe;
        probe.SetCell(cell);
        probe.SetPosition(cell.x + 0.5f, cell.y + 0.5f, tile->AverageHeight() + 0.5f);
        if (!level.CanMove(&probe, direction, next.x, next.y))
            return nullptr;
        // The two corner heights are summed and quartered, i.e. averaged and halved, so corners 2
        // and 4 give an edge at 1.5.
        float edge = (tile->height[e.a] + tile->height[e.b]) * 0.25f;
        probe.SetCell(next);
        // Standing in the next cell's centre at the edge height, the probe makes GetUnitTile pick
        // the tile the mover arrives on; null when there is none.
        probe.SetPosition(next.x + 0.5f, next.y + 0.5f, edge + 0.5f);
        return level.GetUnitTile(&probe, true);
    }
    // A direction other than 1, 2, 4 or 8 reaches nothing.
    return nullptr;
}

// Where a teleport tile sends a unit, and the tile it stands on there; null when it stays.
const tTile* Teleported(CLevel& level, const tTile* tile, tPoint& cell)
{
    if (!(tile->flags & Pimble::TILE_TELEPORT))
        return nullptr;
    // Build packs the target as column * 1000 + row, so data 12007 sends to column 12, row 7.
    uint32_t data = uint32_t(tile->data);
    tPoint to(int32_t(data / 1000), int32_t(data % 1000));
    // An outside target returns null and leaves cell unchanged.
    if (level.IsOutside(to.x, to.y))
        return nullptr;
    CUnit probe;
    probe.SetCell(to);
    // The probe keeps the source tile's average height, so only a tile at about that height in the
    // target cell is found.
    probe.SetPosition(to.x + 0.5f, to.y + 0.5f, tile->AverageHeight() + 0.5f);
    // cell is set before the lookup, so it names the target even when no tile is found there;
    // ReachedTiles uses this to tell a missing tile from an outside target.
    cell = to;
    return level.GetUnitTile(&probe, true);
}

// Tiles reached from player 1's start, each with its cell.
std::map<const tTile*, tPoint> ReachedTiles(CLevel& level)
{
    // Keyed by tile pointer, so tiles stacked in one cell are reached separately.
    std::map<const tTile*, tPoint> reached;
    std::deque<std::pair<const tTile*, tPoint>> queue;
    // Scans columns, then rows, and stops at the first player 1 start; with none the queue stays
    // empty and nothing is reached.
    for (int x = 0; x < level.GetWidth() && queue.empty(); ++x)
        for (int y = 0; y < level.GetHeight() && queue.empty(); ++y)
            for (const tTile& tile : level.Field(x, y))
                if (Pimble::StartPlayerIndex(tile.flags) == 1 && queue.empty())
                    queue.push_back({&tile, tPoint(x, y)});
    if (!queue.empty())
        reached[queue.front().first] = queue.front().second;
    // Breadth-first over the four directions; a tile is recorded before it is queued, so each is
    // expanded at most once.
    while (!queue.empty()) {
        auto [tile, cell] = queue.front();
        queue.pop_front();
        for (int direction : {1, 2, 4, 8}) {
            tPoint next;
            const tTile* to = Step(level, cell, tile, direction, next);
            if (!to || reached.count(to))
                continue;
            reached[to] = next;
            tPoint target = next;
            // A working teleport: the tile stepped on is recorded but not expanded, since the unit
            // leaves it at once, and the tile at the target is queued instead.
            if (const tTile* beyond = Teleported(level, to, target)) {
                if (reached.count(beyond))
                    continue;
                reached[beyond] = target;
                queue.push_back({beyond, target});
            } else if (!(to->flags & Pimble::TILE_TELEPORT) || target == next) {
                queue.push_back({to, next});
            }
        }
    }
    return reached;
}

// Fills one level and one result from one text; kinds and teleports start empty, so each Compiler
// serves a single Run.
class Compiler {
public:
    Compiler(CLevel& target, LevelTextResult& out) : level(target), result(out) {}

    void Run(const std::string& text)
    {
        // Legend kinds are seeded before any directive, since "tile x like #" copies kinds['#'].
        for (char c : Legend)
            kinds[c] = DefaultKind(c);
        std::vector<std::string> mapRows, heightRows;
        std::vector<std::string>* section = nullptr;
        // Counts every line, comments included, so directive errors name the line as it stands in
        // the file.
        int number = 0;
        for (const std::string& line : Lines(text)) {
            ++number;
            if (!line.empty() && line[0] == ';')
                continue;
            // After a section header every line but a comment is a row of that section, blank ones
            // included, so a directive written after "map" becomes a map row.
            if (line == "map") {
                section = &mapRows;
            } else if (line == "heights") {
                section = &heightRows;
            } else if (section) {
                section->push_back(line);
            } else if (line.find_first_not_of(" \t") != std::string::npos) {
                Directive(line, number);
            }
        }
        // Trailing rows of only spaces are dropped, so blank lines at the end add no rows.
        for (auto* rows : {&mapRows, &heightRows})
            while (!rows->empty() && rows->back().find_first_not_of(' ') == std::string::npos)
                rows->pop_back();
        if (mapRows.empty())
            Error("no map");
        // Build runs even after "no map" or directive errors, so every problem is reported in one
        // pass.
        Build(mapRows, heightRows);
        // Check runs only on a level that built without errors, since a broken level would only
        // add misleading reachability errors.
        if (result.errors.empty())
            Check();
        result.ok = result.errors.empty();
    }

private:
    void Error(const std::string& text) { result.errors.push_back(text); }
    void Warn(const std::string& text) { result.warnings.push_back(text); }

    void Directive(const std::string& line, int number)
    {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string where = "line " + std::to_string(number) + ": ";
        if (word == "teleport") {
            std::string letter;
            // A missing or non-numeric value fails the stream, which the !in test catches.
            long column = -1, row = -1;
            in >> letter >> column >> row;
            // The row stays below 1000 because it fills the last three decimal digits of the
            // packed teleport data, and a column of at most 999999 keeps column * 1000 + row
            // within int32_t; a later line for the same letter replaces the target.
            if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'J' || !in || column < 0 || row < 0 ||
                column > 999999 || row > 999)
                return Error(where + "teleport needs a letter A to J, a column and a row (below 1000)");
            teleports[letter[0]] = tPoint(int32_t(column), int32_t(row));
        } else if (word == "tile") {
            std::string name, like, base;
            in >> name >> like >> base;
            if (base == "_")
                base = " ";  // bare floor, which a word cannot hold
            // The new character may not be a legend character or ';', which would make its map
            // rows read as comments; redefining an earlier tile character is allowed and the last
            // definition wins.
            if (name.size() != 1 || like != "like" || base.size() != 1 || Legend.find(base[0]) == std::string::npos ||
                Legend.find(name[0]) != std::string::npos || name[0] == ';')
                return Error(where + "tile needs a new character, \"like\" and a legend character");
            // base is a legend character, whose kind no directive changes, so the copy is its
            // DefaultKind.
            Kind kind = kinds[base[0]];
            std::string option;
            while (in >> option) {
                size_t eq = option.find('=');
                // An option without '=' has an empty value, so "top" alone sets an empty face
                // name; alpha, deep and grounded ignore any value.
                std::string key = option.substr(0, eq), value = eq == std::string::npos ? "" : option.substr(eq + 1);
                if (key == "top")
                    kind.faces[0] = value;
                else if (key == "south")
                    kind.faces[1] = value;
                else if (key == "west")
                    kind.faces[2] = value;
                else if (key == "east")
                    kind.faces[3] = value;
                else if (key == "wall")
                    kind.faces[1] = kind.faces[2] = kind.faces[3] = value;
                else if (key == "alpha")
                    kind.extraFlags |= Pimble::TILE_TRANSLUCENT;
                else if (key == "deep")
                    kind.extraFlags |= Pimble::TILE_WALL_TO_MINUS_1;
                else if (key == "grounded")
                    kind.extraFlags |= Pimble::TILE_WALL_TO_MINUS_02;
                else if (key == "facing") {
                    bool known = false;
                    for (int i = 0; i < 4; ++i)
                        if (value == FacingNames[i]) {
                            // Clears earlier facing bits so only one facing remains, even when
                            // facing is given twice.
                            kind.extraFlags = (kind.extraFlags & ~Pimble::TILE_FACINGS) | FacingFlags[i];
                            known = true;
                        }
                    if (!known)
                        Error(where + "facing is north, south, east or west");
                } else {
                    Error(where + "unknown tile option " + option);
                }
            }
            // A bad option is reported but later options are still read and the kind is still
            // stored; the error alone fails the compile.
            kinds[name[0]] = kind;
        } else {
            Error(where + "unknown directive " + word);
        }
    }

    void Build(const std::vector<std::string>& mapRows, const std::vector<std::string>& heightRows)
    {
        // The widest row sets the level width; shorter rows are padded with '~' below, so they end
        // in holes.
        size_t width = 0;
        for (const std::string& row : mapRows)
            width = row.size() > width ? row.size() : width;
        // Checked before SetSize, so an oversize map leaves the level at size 0.
        if (width > CLevel::MaxSide || mapRows.size() > CLevel::MaxSide)
            return Error("the map is larger than " + std::to_string(CLevel::MaxSide) + " cells a side");
        // A row-count mismatch is reported but building goes on; cells without a height row are
        // flat at 0.
        if (!heightRows.empty() && heightRows.size() != mapRows.size())
            Error("the heights have " + std::to_string(heightRows.size()) + " rows, the map " +
                  std::to_string(mapRows.size()));
        level.SetSize(int32_t(width), int32_t(mapRows.size()));
        for (size_t y = 0; y < mapRows.size(); ++y) {
            for (size_t x = 0; x < width; ++x) {
                char c = x < mapRows[y].size() ? mapRows[y][x] : '~';
                auto found = kinds.find(c);
                if (found == kinds.end()) {
                    Error("unknown map character '" + std::string(1, c) + "' at " + Cell(int(x), int(y)));
                    continue;
                }
                const Kind& kind = found->second;
                // '~' cells, padding included, get no tile.
                if (kind.legend == '~')
                    continue;
                // Cell x reads characters 2x and 2x+1 of its heights row, e.g. "3>" for x 1 sits
                // at characters 2 and 3; a row too short for the cell gives "0.".
                std::string h = y < heightRows.size() && heightRows[y].size() >= 2 * x + 2
                                    ? heightRows[y].substr(2 * x, 2)
                                    : std::string("0.");
                tTile tile;
                if (h[0] < '0' || h[0] > '9' || !ShapeHeights(h[0] - '0', h[1], tile.height)) {
                    Error("bad height \"" + h + "\" at " + Cell(int(x), int(y)));
                    continue;
                }
                // Blocks stand two above their base, so a '#' with heights "0." gets corners {2,
                // 2, 2, 2}; DumpLevelText subtracts the same 2.
                if (kind.legend == '#')
                    for (int32_t& corner : tile.height)
                        corner += 2;
                if (kind.legend == 'M')
                    tile.shape = Pimble::SHAPE_PYRAMID;
                for (int i = 0; i < 4; ++i)
                    tile.texture[i] = kind.faces[i];
                tile.flags = LegendFlags(kind.legend) | kind.extraFlags;
                // Ghost tiles carry their digit as data, e.g. '2' gives data 2.
                if (kind.legend >= '0' && kind.legend <= '3')
                    tile.data = kind.legend - '0';
                if (kind.legend >= 'A' && kind.legend <= 'J') {
                    auto target = teleports.find(kind.legend);
                    if (target == teleports.end())
                        Error("teleport " + std::string(1, kind.legend) + " at " + Cell(int(x), int(y)) +
                              " has no target");
                    else
                        tile.data = target->second.x * 1000 + target->second.y;
                }
                // Cells with errors were skipped above, so only well-formed tiles are added.
                level.AddTile(int32_t(x), int32_t(y), tile);
            }
        }
    }

    void Check()
    {
        int starts = 0, pellets = 0;
        for (int x = 0; x < level.GetWidth(); ++x) {
            for (int y = 0; y < level.GetHeight(); ++y) {
                for (const tTile& tile : level.Field(x, y)) {
                    // Counts every tile of every stack, so a second 'P' anywhere, even stacked,
                    // breaks the one-start rule.
                    starts += Pimble::StartPlayerIndex(tile.flags) == 1;
                    pellets += (tile.flags & (Pimble::TILE_PELLET | Pimble::TILE_POWERPELLET)) != 0;
                    if (tile.flags & Pimble::TILE_TELEPORT) {
                        tPoint to;
                        // Teleported fails both for a target outside the map and for a target cell
                        // with no tile near the teleport's own height.
                        if (!Teleported(level, &tile, to))
                            Error("teleport at " + Cell(x, y) + " leads outside the map or to no tile at its height");
                    }
                }
            }
        }
        if (starts != 1)
            Error("the map needs exactly one 'P', it has " + std::to_string(starts));
        if (pellets == 0)
            Error("the map has no pellets");
        // Reachability runs only once the start count and teleports are valid, since ReachedTiles
        // begins at the first start it finds.
        if (!result.errors.empty())
            return;
        std::map<const tTile*, tPoint> reached = ReachedTiles(level);
        // Each pellet needs a reached tile at its height in its own cell; every unreachable one is
        // its own error.
        for (int x = 0; x < level.GetWidth(); ++x)
            for (int y = 0; y < level.GetHeight(); ++y)
                for (const tTile& tile : level.Field(x, y))
                    if ((tile.flags & (Pimble::TILE_PELLET | Pimble::TILE_POWERPELLET)) &&
                        !Reached(reached, tile, x, y))
                        Error("the pellet at " + Cell(x, y) + " cannot be reached from the start");
    }

    // A pellet is eaten by a player arriving in its cell within a quarter unit of its height.
    static bool Reached(const std::map<const tTile*, tPoint>& reached, const tTile& pellet, int x, int y)
    {
        // Scans all reached tiles for each pellet; a pellet at 1.0 counts as reached when a
        // reached tile at 1.2 is in its cell.
        for (const auto& [tile, cell] : reached)
            if (cell == tPoint(x, y) && std::fabs(tile->AverageHeight() - pellet.AverageHeight()) < 0.25f)
                return true;
        return false;
    }

    CLevel& level;
    LevelTextResult& result;
    // Map character to Kind, seeded from Legend and extended by tile directives; Build looks every
    // map character up here.
    std::map<char, Kind> kinds;
    // Teleport letter to target cell from teleport directives; Build packs these into tile data.
    std::map<char, tPoint> teleports;
};

}  // namespace

// The level is cleared and sized 0 first, so it holds nothing from earlier use when compiling
// stops early, e.g. on an oversize map; result.ok is false unless there were no errors.
LevelTextResult CompileLevelText(const std::string& text, CLevel& level)
{
    LevelTextResult result;
    level.Clear();
    level.SetSize(0, 0);
    Compiler(level, result).Run(text);
    return result;
}

std::vector<bool> ReachableCells(CLevel& level)
{
    // Negative sizes count as 0; every entry starts false.
    std::vector<bool> cells(size_t(level.GetWidth() > 0 ? level.GetWidth() : 0) *
                                size_t(level.GetHeight() > 0 ? level.GetHeight() : 0),
                            false);
    // Each reached tile marks its cell at x + y * width; with no player 1 start no entry is set.
    for (const auto& [tile, cell] : ReachedTiles(level))
        cells[size_t(cell.x) + size_t(cell.y) * size_t(level.GetWidth())] = true;
    return cells;
}

std::string DumpLevelText(CLevel& level)
{
    // head gathers teleport and tile directives and notes the comment lines about what the text
    // cannot hold; both are placed before "map" in the output.
    std::ostringstream head, map, heights, notes;
    std::map<Kind, char> custom;
    std::map<int32_t, char> teleportLetters;
    bool anyHeight = false;
    // Index of the next unused SpareChars character.
    size_t spare = 0;
    for (int y = 0; y < level.GetHeight(); ++y) {
        for (int x = 0; x < level.GetWidth(); ++x) {
            const TileStack& stack = level.Field(x, y);
            // An empty cell prints as a hole with flat height 0.
            if (stack.empty()) {
                map << '~';
                heights << "0.";
                continue;
            }
            // Only a stack's first tile is written; the others are only counted in notes.
            const tTile& tile = stack.front();
            std::string where = "; cell " + std::to_string(x) + "," + std::to_string(y) + ": ";
            if (stack.size() > 1)
                notes << where << stack.size() << " tiles, only the first is in the map\n";
            uint32_t flags = tile.flags;
            char legend = ' ';
            // Legend by priority: pyramid, teleport, ghost, player 1, player 2, power pellet,
            // pellet, block; a tile matching none is bare floor ' '.
            if (tile.shape == Pimble::SHAPE_PYRAMID)
                legend = 'M';
            else if (flags & Pimble::TILE_TELEPORT) {
                // Letters go to distinct teleport targets in order of first appearance, up to ten
                // (A to J), each with its directive; an eleventh target falls back to 'A'.
                if (!teleportLetters.count(tile.data) && teleportLetters.size() < 10) {
                    char letter = char('A' + teleportLetters.size());
                    teleportLetters[tile.data] = letter;
                    uint32_t data = uint32_t(tile.data);
                    head << "teleport " << letter << " " << data / 1000 << " " << data % 1000 << "\n";
                }
                legend = teleportLetters.count(tile.data) ? teleportLetters[tile.data] : 'A';
            } else if (flags & Pimble::TILE_GHOST)
                legend = char('0' + (tile.data >= 0 && tile.data <= 3 ? tile.data : 3));
            else if (Pimble::StartPlayerIndex(flags) == 1)
                legend = 'P';
            else if (Pimble::StartPlayerIndex(flags) == 2)
                legend = 'Q';
            else if (flags & Pimble::TILE_POWERPELLET)
                legend = 'o';
            else if (flags & Pimble::TILE_PELLET)
                legend = '.';
            else if (tile.texture[0] == Brick && (flags & Pimble::TILE_WALL_TO_MINUS_02) && tile.height[0] >= 2 &&
                     tile.height[1] >= 2 && tile.height[2] >= 2 && tile.height[3] >= 2)
                legend = '#';

            int32_t h[4] = {tile.height[0], tile.height[1], tile.height[2], tile.height[3]};
            // Undoes Build's raise of blocks so the height row gives the base, e.g. block corners
            // {3, 3, 5, 5} write "1v".
            if (legend == '#')
                for (int32_t& corner : h)
                    corner -= 2;
            int base = 0;
            char ramp = '.';
            // Corners that fit no shape are noted and written as "0.".
            if (!HeightsShape(h, base, ramp))
                notes << where << "corner heights " << tile.height[0] << " " << tile.height[1] << " " << tile.height[2]
                      << " " << tile.height[3] << " are no map shape\n";
            heights << char('0' + base) << ramp;
            // The heights section is printed only when some cell is not "0.", since a missing
            // section compiles to all zero.
            anyHeight = anyHeight || base != 0 || ramp != '.';

            const uint32_t walls = Pimble::TILE_WALL_TO_MINUS_02 | Pimble::TILE_WALL_TO_MINUS_1;
            // Flags the text can carry here: the legend's own, translucency, both wall depths and
            // one facing; anything else, a fifth face, reserved values, another shape or stray
            // data goes to notes.
            uint32_t known = LegendFlags(legend) | Pimble::TILE_TRANSLUCENT | walls;
            uint32_t facing = flags & Pimble::TILE_FACINGS;
            bool oneFacing = facing == Pimble::TILE_FACE_NORTH || facing == Pimble::TILE_FACE_SOUTH ||
                             facing == Pimble::TILE_FACE_WEST || facing == Pimble::TILE_FACE_EAST;
            if (oneFacing)
                known |= facing;
            if ((flags & ~known) || tile.texture[4] != "" || tile.reserved[0] || tile.reserved[1] ||
                (tile.shape != Pimble::SHAPE_FLAT && tile.shape != Pimble::SHAPE_PYRAMID) ||
                (tile.data && !(flags & (Pimble::TILE_GHOST | Pimble::TILE_TELEPORT))) ||
                ((flags & Pimble::TILE_GHOST) && (tile.data < 0 || tile.data > 3)))
                notes << where << "flags 0x" << std::hex << flags << std::dec << ", data " << tile.data << ", shape "
                      << tile.shape << ", face 4 \"" << tile.texture[4] << "\", reserved " << tile.reserved[0] << " "
                      << tile.reserved[1] << "\n";

            // Compares the tile with its legend's default kind; any difference needs a tile
            // directive.
            Kind kind = DefaultKind(legend);
            Kind actual = kind;
            for (int i = 0; i < 4; ++i)
                actual.faces[i] = tile.texture[i];
            // Only flags a tile directive can set count towards the kind; the legend's own flags
            // come with its character.
            actual.extraFlags = flags & (Pimble::TILE_TRANSLUCENT | walls | (oneFacing ? facing : 0));
            char c = legend;
            if (actual < kind || kind < actual) {
                auto found = custom.find(actual);
                // Tiles with the same faces and flags share one custom character.
                if (found != custom.end()) {
                    c = found->second;
                } else if (spare < SpareChars.size()) {
                    c = SpareChars[spare++];
                    custom[actual] = c;
                    // Bare floor is written '_' because the directive parser reads that as ' '.
                    head << "tile " << c << " like " << (legend == ' ' ? '_' : legend);
                    const char* keys[] = {"top", "south", "west", "east"};
                    // Only faces differing from the default are written, each as its own option
                    // rather than wall.
                    for (int i = 0; i < 4; ++i)
                        if (actual.faces[i] != kind.faces[i])
                            head << " " << keys[i] << "=" << actual.faces[i];
                    if (actual.extraFlags & Pimble::TILE_TRANSLUCENT)
                        head << " alpha";
                    if (actual.extraFlags & Pimble::TILE_WALL_TO_MINUS_1)
                        head << " deep";
                    // grounded is written only when the legend lacks it, so blocks, which have it
                    // by default, never repeat it.
                    if ((actual.extraFlags & ~kind.extraFlags) & Pimble::TILE_WALL_TO_MINUS_02)
                        head << " grounded";
                    for (int i = 0; i < 4; ++i)
                        if (actual.extraFlags & FacingFlags[i])
                            head << " facing=" << FacingNames[i];
                    head << "\n";
                } else {
                    notes << where << "faces beyond the spare map characters\n";
                }
            }
            map << c;
        }
        map << "\n";
        heights << "\n";
    }
    // Output order: size comment, notes, directives, map, then heights if any.
    std::string text = "; " + std::to_string(level.GetWidth()) + " x " + std::to_string(level.GetHeight()) + "\n" +
                       notes.str() + head.str() + "map\n" + map.str();
    if (anyHeight)
        text += "heights\n" + heights.str();
    return text;
}
