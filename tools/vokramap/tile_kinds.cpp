// The cells of the tile sheet that carry map tiles, as the art lays them out.
#include "tools/vokramap/tile_kinds.h"

namespace vokramap {

namespace {

// Says which cells of the tile sheet are map tiles, what they are called and which of them repeat
// as patterns. A cell number is its column plus 60 times its row, so tiles in one row are tested
// as a range and taller textures by column and row. The `floors` table feeds both FloorKinds and
// TileName, so a floor added there appears in both. IsKnownTile rests on TileName: a cell without
// a name counts as unknown.
bool InRange(int32_t v, int32_t first, int32_t last)
{
    return v >= first && v <= last;
}

// Column and row of a cell inside a block of cells starting at `base`, if it lies there.
bool InBlock(int32_t v, int32_t base, int32_t columns, int32_t rows)
{
    if (v < base)
        return false;
    // Column and row are compared apart because a block is not one run of numbers. For base 1320
    // with 3 x 3 cells, 1382 is column 2 of the second row and inside, while 1383 is column 3 and
    // outside.
    const int32_t dx = v % SheetColumns - base % SheetColumns;
    const int32_t dy = v / SheetColumns - base / SheetColumns;
    return dx >= 0 && dx < columns && dy >= 0 && dy < rows;
}

} // namespace

bool TilePattern::Contains(int32_t value) const
{
    return InBlock(value, base, width, height);
}

std::string PatternProblem(const TilePattern& p)
{
    // Sizes are checked first, which keeps the sums below small. The sheet has as many rows as
    // columns, so SheetColumns limits both. An empty result means the pattern is usable.
    if (p.width < 1 || p.height < 1 || p.width > SheetColumns || p.height > SheetColumns)
        return "pattern size " + std::to_string(p.width) + "x" + std::to_string(p.height) +
               " is out of range (1..60)";
    if (p.base < 0 || p.base >= SheetCells)
        return "pattern cell " + std::to_string(p.base) + " is off the tile sheet (0..3599)";
    // Ending exactly at the edge is allowed. Base 1198 is column 58, so width 2 fits and width 3
    // does not.
    if (p.base % SheetColumns + p.width > SheetColumns)
        return "pattern " + std::to_string(p.width) + "x" + std::to_string(p.height) + " at cell " +
               std::to_string(p.base) + " runs past the sheet's right edge";
    if (p.base / SheetColumns + p.height > SheetColumns)
        return "pattern " + std::to_string(p.width) + "x" + std::to_string(p.height) + " at cell " +
               std::to_string(p.base) + " runs past the sheet's bottom edge";
    return {};
}

namespace {

// The floors: the even cell shows the floor as the level starts, the odd one after it is
// eaten ("floor, grey stone" + ", pellet" / ", eaten").
struct Floor
{
    int32_t value;
    const char* name;
    const char* uneaten;
};

// Values must be even, as TileName clears the lowest bit to find the floor of an eaten tile: 603
// leads to 602.
constexpr Floor floors[] = {{600, "floor, grey stone", ", pellet"},
                            {602, "floor, grey stone with diamond", ""},
                            {660, "floor, dark blue", ", ring"},
                            {720, "floor, brown rock", ""},
                            {722, "floor, purple stripes", ""},
                            {724, "floor, golden brown", ""},
                            {726, "floor, dark red", ""}};

} // namespace

const std::vector<int32_t>& FloorKinds()
{
    static const std::vector<int32_t> kinds = [] {
        std::vector<int32_t> list;
        for (const Floor& floor : floors)
            list.push_back(floor.value);
        return list;
    }();
    return kinds;
}

const std::vector<TilePattern>& SheetPatterns()
{
    // Map text keys depend on this order: Mnemonic pairs the first 23 entries with letters by
    // index, so the textures must stay in front. The list is built once, and the returned
    // reference stays valid.
    static const std::vector<TilePattern> patterns = [] {
        std::vector<TilePattern> list;
        for (int32_t k = 0; k < 20; ++k)
            list.push_back({1140 + 3 * k, 3, 3});
        for (int32_t k = 0; k < 3; ++k)
            list.push_back({1320 + 3 * k, 3, 3});
        list.push_back({1500, 2, 2});
        list.push_back({900, 4, 1});
        list.push_back({976, 5, 1});
        list.push_back({960, 16, 1});
        return list;
    }();
    return patterns;
}

std::string TileName(int32_t v)
{
    // The tests run from top to bottom and the first match gives the name; a value that matches
    // none gives an empty string.
    for (const Floor& floor : floors)
        if ((v & ~1) == floor.value)
            return std::string(floor.name) + (v & 1 ? ", eaten" : floor.uneaten);
    if (InRange(v, 900, 903))
        return "red bricks";
    if (InRange(v, 960, 975))
        return "flame";
    if (InRange(v, 976, 980))
        return "blue stripes";
    if (v == 1020)
        return "red bricks on white";
    if (InRange(v, 1080, 1100))
        return "block";
    if (InBlock(v, 1140, 60, 3))
        return "texture " + std::to_string((v % SheetColumns) / 3 + 1);
    if (InBlock(v, 1320, 9, 3))
        return "texture " + std::to_string((v % SheetColumns) / 3 + 21);
    if (InBlock(v, 1500, 2, 2))
        return "leopard texture";
    // Odd cells only; the even ones among them are pipe ends, named below, or have no name.
    if (InRange(v, 1621, 1639) && (v & 1))
        return "upright pipe";
    switch (v) {
    case 1622:
        return "pipe end, arrow left";
    case 1624:
        return "pipe end, arrow down";
    case 1626:
        return "pipe end, arrow right";
    case 1628:
        return "pipe end, arrow up";
    default:
        break;
    }
    if (InRange(v, 1680, 1699))
        return v & 1 ? "pipe crossing" : "level pipe";
    return {};
}

bool IsKnownTile(int32_t value)
{
    return !TileName(value).empty();
}

} // namespace vokramap
