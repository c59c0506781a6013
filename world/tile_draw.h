// Drawing a tile at random from the world's generator: the player's start and every
// ghost's place. A draw is x then y; the first drawn tile that fits is taken.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/random.h"

// How many tiles are drawn before the map counts as almost closed. A map whose share of
// fitting tiles is p runs out of draws with the chance (1 - p)^65536: about 1e-286 for
// p = 1 %, 4e-29 for p = 0.1 % (16 800 tiles of a 4096 x 4096 map), while 57 % of the
// shipped level's tiles are floor. So every map anyone plays on draws exactly as it
// would without a bound, and only a map like 4096 x 4096 with one floor tile (p = 6e-8,
// where the draws alone take 28 to 59 s for the 40 ghosts) reaches the scan.
constexpr int32_t RandomTileDraws = 1 << 16;

enum class TileDraw
{
    Drawn,   // a drawn tile fits
    Scanned, // none of the draws did; the scan found one
    None     // no tile fits at all
};

// Finds a tile (tx, ty) for which fits(tx, ty) holds, 0 <= tx < width, 0 <= ty < height.
// After RandomTileDraws fruitless draws the tiles are scanned row by row from a drawn
// start, wrapping, which bounds the time however sparse the map is.
// `candidate(x, y, end)` may pass over tiles that cannot fit: it gives the first x from x
// up to end (end: none) in row y for which fits may hold.
template <typename Fits, typename Candidate>
TileDraw DrawTile(Random& random, int32_t width, int32_t height, const Fits& fits,
                  const Candidate& candidate, int32_t& tx, int32_t& ty)
{
    if (width <= 0 || height <= 0)
        return TileDraw::None;
    for (int32_t i = 0; i < RandomTileDraws; ++i) {
        tx = random.Next() % width;
        ty = random.Next() % height;
        if (fits(tx, ty))
            return TileDraw::Drawn;
    }
    int32_t x = random.Next() % width;
    int32_t y = random.Next() % height;
    // Row by row: the rest of the row from x on, then each next row from its start (the
    // last one up to where the scan began), so that the tests along a row are a loop of
    // their own.
    for (int64_t left = int64_t(width) * height; left > 0;) {
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(width, x + left));
        left -= end - x;
        for (x = candidate(x, y, end); x < end; x = candidate(x + 1, y, end))
            if (fits(x, y)) {
                tx = x;
                ty = y;
                return TileDraw::Scanned;
            }
        x = 0;
        if (++y == height)
            y = 0;
    }
    return TileDraw::None;
}

template <typename Fits>
TileDraw DrawTile(Random& random, int32_t width, int32_t height, const Fits& fits, int32_t& tx,
                  int32_t& ty)
{
    const auto every = [](int32_t x, int32_t, int32_t) { return x; };
    return DrawTile(random, width, height, fits, every, tx, ty);
}
