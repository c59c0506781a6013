// What the tile sheet holds at each cell a map may use, and the patterns a level draws
// its walls with: the map tool checks levels against this and names tiles by it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vokramap {

constexpr int32_t SheetColumns = 60;
constexpr int32_t SheetCells = 3600;

// A block of sheet cells laid over the map by position: tile (x, y) takes
// base + (y mod height) * 60 + (x mod width), so textures repeat without seams.
struct TilePattern
{
    int32_t base = 0;
    int32_t width = 1;
    int32_t height = 1;

    int32_t ValueAt(int64_t x, int64_t y) const
    {
        return base + static_cast<int32_t>(y % height) * SheetColumns +
               static_cast<int32_t>(x % width);
    }
    bool Contains(int32_t value) const;
    bool operator==(const TilePattern& o) const
    {
        return base == o.base && width == o.width && height == o.height;
    }
};

// Why a pattern cannot be laid (cells off the sheet or wrapping a sheet row); empty if fine.
std::string PatternProblem(const TilePattern& p);

// True when the sheet has a picture for `value` used as a map tile: a present floor kind
// (with or without its pellet) or a wall cell.
bool IsKnownTile(int32_t value);
// A short name of what the cell shows ("floor, dark blue ring", "flame", ...); empty if unknown.
std::string TileName(int32_t value);

// The patterns of the sheet's multi-cell pictures: the 3 x 3 and 2 x 2 textures, the
// bricks, the stripes and the flames (whose rotation then runs as a wave along a row).
const std::vector<TilePattern>& SheetPatterns();

// The even floor values the sheet draws (each with its eaten, odd partner).
const std::vector<int32_t>& FloorKinds();

// Pipe pieces.
constexpr int32_t PipeVertical = 1621;
constexpr int32_t PipeHorizontal = 1680;
constexpr int32_t PipeCrossing = 1681;
constexpr int32_t PipeEndFromRight = 1622;  // left end of a level pipe, arrow points left
constexpr int32_t PipeEndFromTop = 1624;    // bottom end of an upright pipe, arrow points down
constexpr int32_t PipeEndFromLeft = 1626;   // right end of a level pipe, arrow points right
constexpr int32_t PipeEndFromBottom = 1628; // top end of an upright pipe, arrow points up

} // namespace vokramap
