// The rules a playable level keeps: a size the game can show, tiles the sheet can draw,
// floor that forms one connected maze across the wrapping edges, room for the ghosts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/data_file.h"

namespace vokramap {

// The game places 40 ghosts and the player on floor tiles.
constexpr int64_t GhostCount = 40;
// The map view and its scroll cache are laid out for this size.
constexpr int32_t GameMapSide = 200;

struct CheckReport
{
    std::vector<std::string> errors;   // the level is not fit to ship
    std::vector<std::string> warnings; // playable, but probably not meant so
    int64_t floorTiles = 0;
    int64_t pellets = 0; // floor tiles with their pellet
    int64_t regions = 0; // connected floor areas, wraps included
};

CheckReport CheckLevel(const DataFile& data);

// Connected floor areas (4-neighbours, wrapping at all edges): for every tile its area's
// number from 0 (largest area first), or -1 for a wall.
std::vector<int32_t> FloorRegions(const DataFile& data, int64_t& regionCount);

} // namespace vokramap
