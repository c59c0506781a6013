// The highscore table as the list that scrolls through the backdrop's panel between
// games: the rows of place, score and name rising into it from below.
#pragma once

#include <cstdint>

#include "platform/surface.h"

class ScreenDevice;
class World;
struct GlyphTable;

// Where the list of scores scrolls: the inside of the recessed panel on the backdrop
// picture, the rows rising into it from below, and the columns of place, score and name.
// The world board's lists are drawn in the same place.
constexpr Rect ListPanel{100, 287, 700, 533};
constexpr int32_t ListFirstRowY = 600;
constexpr int32_t ListRowHeight = 25;
constexpr int32_t ListPlaceX = 200;
constexpr int32_t ListScoreX = 280;
constexpr int32_t ListNameX = 380;

// The world's table at its scroll offset, cut to the panel. `highlighted`: the row
// (0-based) drawn on a bright bar, the game just entered; -1 none.
void DrawHighscoreList(ScreenDevice& screen, const GlyphTable& glyphs, const World& world,
                       int32_t highlighted = -1);
