// Tiny worlds drawn as text for the movement and ghost tests: '#' a wall, '.' floor with
// a pellet (660), 'o' floor already eaten (661). Rows are y, characters x.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

constexpr int32_t WallTile = 100;

inline void BuildMap(World& world, const std::vector<std::string>& rows)
{
    world.Reset(static_cast<int32_t>(rows.at(0).size()), static_cast<int32_t>(rows.size()));
    for (int32_t y = 0; y < world.height; ++y) {
        for (int32_t x = 0; x < world.width; ++x) {
            const char c = rows[y].at(x);
            world.SetTile(x, y, c == '#' ? WallTile : c == 'o' ? 661 : 660);
        }
    }
}

inline int32_t Wrap(int32_t v, int32_t size)
{
    return ((v % size) + size) % size;
}

// Puts the player's box with its top-left at world pixel (px, py).
inline void PlacePlayer(World& world, int32_t px, int32_t py)
{
    world.viewX = Wrap(px - PlayerViewOffset, world.PixelWidth());
    world.viewY = Wrap(py - PlayerViewOffset, world.PixelHeight());
}

inline int32_t PlayerX(const World& world)
{
    return world.PlayerX();
}
inline int32_t PlayerY(const World& world)
{
    return world.PlayerY();
}
