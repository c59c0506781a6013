// Checking a level before it ships.
#include "tools/vokramap/map_check.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "tools/vokramap/tile_kinds.h"

namespace vokramap {

namespace {

// Floor values run from 600 to 899. Within them CheckLevel reads an even value as a tile with its
// pellet and an odd one as a tile without.
bool IsFloor(int32_t v)
{
    return v >= 600 && v < 900;
}

// Turns a grid index into "(column, row)", both from 0: in a map 40 wide, index 85 is (5, 2). The
// width must not be 0, which CheckLevel ensures before calling.
std::string At(const DataFile& d, size_t index)
{
    return "(" + std::to_string(index % size_t(d.width)) + ", " +
           std::to_string(index / size_t(d.width)) + ")";
}

} // namespace

// Flood-fills each area of floor from its first tile in grid order. Returns one area number per
// tile, with -1 for tiles that are not floor. The grid must hold exactly width times height tiles,
// since neighbours are indexed without a bounds check.
std::vector<int32_t> FloorRegions(const DataFile& data, int64_t& regionCount)
{
    const int32_t w = data.width, h = data.height;
    std::vector<int32_t> region(data.tiles.size(), -1);
    std::vector<int64_t> sizes;
    // Each tile queued with its column and row, so that the neighbours wrap without a
    // division.
    struct Tile
    {
        int32_t x, y;
    };
    // Never popped from, only read onward, so its length at the end of a fill is the area's tile
    // count.
    std::vector<Tile> queue;
    for (size_t start = 0; start < data.tiles.size(); ++start) {
        if (!IsFloor(data.tiles[start]) || region[start] >= 0)
            continue;
        const int32_t id = static_cast<int32_t>(sizes.size());
        queue.assign(1, Tile{static_cast<int32_t>(start % size_t(w)),
                             static_cast<int32_t>(start / size_t(w))});
        // Tiles are marked when queued, not when read, so that none can be queued twice.
        region[start] = id;
        for (size_t q = 0; q < queue.size(); ++q) {
            // Copied out because push_back below may move the queue's storage.
            const int32_t x = queue[q].x, y = queue[q].y;
            // The edges join: with a width of 5, column 4 has column 0 on its right. In a map one
            // tile wide both side neighbours are the tile itself, already marked.
            const int32_t nx[4] = {x + 1 == w ? 0 : x + 1, x == 0 ? w - 1 : x - 1, x, x};
            const int32_t ny[4] = {y, y, y + 1 == h ? 0 : y + 1, y == 0 ? h - 1 : y - 1};
            for (int k = 0; k < 4; ++k) {
                const size_t n = size_t(ny[k]) * size_t(w) + size_t(nx[k]);
                if (region[n] < 0 && IsFloor(data.tiles[n])) {
                    region[n] = id;
                    queue.push_back(Tile{nx[k], ny[k]});
                }
            }
        }
        sizes.push_back(static_cast<int64_t>(queue.size()));
    }
    // Renumber so that area 0 is the largest: the maze everything else should join.
    std::vector<int32_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so areas of equal size keep the order in which they were found.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return sizes[size_t(a)] > sizes[size_t(b)]; });
    std::vector<int32_t> rank(sizes.size());
    // Turns the sorted order round into old number to new. Sizes 3, 10, 5 give order 1, 2, 0 and
    // so rank 2, 0, 1: the area of 10 becomes 0.
    for (size_t i = 0; i < order.size(); ++i)
        rank[size_t(order[i])] = static_cast<int32_t>(i);
    for (int32_t& r : region)
        if (r >= 0)
            r = rank[size_t(r)];
    regionCount = static_cast<int64_t>(sizes.size());
    return region;
}

CheckReport CheckLevel(const DataFile& data)
{
    CheckReport report;
    // Everything below divides by the width or indexes the grid, so a bad size ends the check
    // here. The range tests come first, so no negative side is converted to size_t.
    if (data.width < 1 || data.height < 1 || data.width > MaxMapSide || data.height > MaxMapSide ||
        data.tiles.size() != size_t(data.width) * size_t(data.height)) {
        report.errors.push_back("map size " + std::to_string(data.width) + " x " +
                                std::to_string(data.height) + " is out of range (1.." +
                                std::to_string(MaxMapSide) + ") or does not match the grid");
        return report;
    }
    if (data.width != GameMapSide || data.height != GameMapSide)
        report.warnings.push_back(
            "map is " + std::to_string(data.width) + " x " + std::to_string(data.height) +
            "; the game's map view is laid "
            "out for " +
            std::to_string(GameMapSide) + " x " + std::to_string(GameMapSide));

    // Tiles the sheet cannot draw: report each distinct value once, with its first place.
    std::map<int32_t, std::pair<size_t, int64_t>> unknown;
    int64_t eaten = 0;
    for (size_t i = 0; i < data.tiles.size(); ++i) {
        const int32_t v = data.tiles[i];
        if (IsFloor(v)) {
            ++report.floorTiles;
            if (v % 2 == 0)
                ++report.pellets;
            else
                ++eaten;
        }
        if (!IsKnownTile(v)) {
            // emplace leaves an existing entry alone, so the first index stays while the count
            // grows. The count starts at 0 because the next line adds this tile too.
            auto& entry = unknown.emplace(v, std::make_pair(i, int64_t(0))).first->second;
            ++entry.second;
        }
    }
    // The map is ordered, so values are reported from lowest to highest.
    for (const auto& [value, where] : unknown) {
        const bool offSheet = value < 0 || value >= SheetCells;
        report.errors.push_back("tile value " + std::to_string(value) + " at " +
                                At(data, where.first) + " (" + std::to_string(where.second) +
                                " tiles) " +
                                (offSheet ? "is off the tile sheet (0..3599)"
                                          : "names a cell the tile sheet leaves empty"));
    }
    if (eaten > 0)
        report.warnings.push_back(std::to_string(eaten) +
                                  " floor tiles start without their pellet");

    // Equal neighbours are accepted, and only the first break in the order is reported.
    for (int i = 1; i < HighscoreCount; ++i)
        if (data.highscores[size_t(i)].score > data.highscores[size_t(i - 1)].score) {
            report.warnings.push_back("highscore table is not best first: entry " +
                                      std::to_string(i + 1) + " beats entry " + std::to_string(i));
            break;
        }

    if (report.floorTiles == 0) {
        report.errors.push_back("map has no floor tile: the player has nowhere to start");
        return report;
    }
    // One tile for each ghost and one for the player. The check goes on afterwards, so split floor
    // is still reported.
    if (report.floorTiles < GhostCount + 1)
        report.errors.push_back("map has " + std::to_string(report.floorTiles) +
                                " floor tiles; the player and " + std::to_string(GhostCount) +
                                " ghosts need at least " + std::to_string(GhostCount + 1));

    const std::vector<int32_t> region = FloorRegions(data, report.regions);
    if (report.regions > 1) {
        // SIZE_MAX is larger than any index, so the first tile seen of each area replaces it.
        std::vector<size_t> firstTile(size_t(report.regions), SIZE_MAX);
        std::vector<int64_t> size(size_t(report.regions), 0);
        for (size_t i = 0; i < region.size(); ++i)
            if (region[i] >= 0) {
                ++size[size_t(region[i])];
                firstTile[size_t(region[i])] = std::min(firstTile[size_t(region[i])], i);
            }
        std::string list;
        // Area 0 is the main maze, so the list starts at 1 and holds at most eight. With 12 areas,
        // 11 are cut off: eight are listed, then "...".
        const int64_t shown = std::min<int64_t>(report.regions - 1, 8);
        for (int64_t r = 1; r <= shown; ++r)
            list += (r > 1 ? ", " : "") + std::to_string(size[size_t(r)]) + " tiles at " +
                    At(data, firstTile[size_t(r)]);
        if (report.regions - 1 > shown)
            list += ", ...";
        report.errors.push_back("floor is split into " + std::to_string(report.regions) +
                                " unconnected areas; cut off from the main maze of " +
                                std::to_string(size[0]) + " tiles: " + list);
    }
    return report;
}

} // namespace vokramap
