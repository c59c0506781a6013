// Drawing the highscore list: the rows the scroll offset puts into the panel, the bar
// behind the game just entered, and names that never touch a long score.
#include "gfx/highscore_list.h"

#include <algorithm>
#include <cstdio>

#include "gfx/damage.h"
#include "gfx/font.h"
#include "gfx/screen_device.h"
#include "world/world.h"

namespace {

constexpr int32_t NameGap = 14; // at least this far from the score's last glyph

// The bar behind the row of the game just entered, cut to the panel.
void HighlightRow(ScreenDevice& screen, int32_t y)
{
    if (!screen.backBuffer)
        return;
    const Rect bar =
        Intersection(Rect{ListPanel.left + 60, y - 1, ListPanel.right - 40, y + 24}, ListPanel);
    if (IsEmpty(bar))
        return;
    Surface& s = *screen.backBuffer;
    for (int32_t row = bar.top; row < bar.bottom; ++row) {
        uint16_t* p = s.Row(row);
        const bool edge = row == y - 1 || row == y + 23;
        for (int32_t x = bar.left; x < bar.right; ++x)
            p[x] = edge ? Rgb565(220, 90, 50) : Rgb565(120, 28, 18);
    }
    screen.damage.Add(bar);
}

} // namespace

void DrawHighscoreList(ScreenDevice& screen, const GlyphTable& glyphs, const World& world,
                       int32_t highlighted)
{
    // The panel's clip cuts the rows that cross its edges.
    for (int i = 0; i < HighscoreCount; ++i) {
        const int64_t row =
            int64_t(ListFirstRowY) + int64_t(ListRowHeight) * i - world.scrollOffset;
        if (row < ListPanel.top - 2 * ListRowHeight || row >= ListPanel.bottom)
            continue; // wholly outside the panel (glyphs are at most 25 high)
        const int32_t y = static_cast<int32_t>(row);
        if (i == highlighted)
            HighlightRow(screen, y);
        char place[16];
        std::snprintf(place, sizeof place, "%d.", i + 1);
        char score[16];
        std::snprintf(score, sizeof score, "%d", world.highscores[i].score);
        DrawTextClipped(glyphs, screen, ListPanel, place, ListPlaceX, y, 1);
        DrawTextClipped(glyphs, screen, ListPanel, score, ListScoreX, y, 1);
        // A name from the file may hold any byte; bytes without a glyph are skipped. A
        // long score pushes the name on, so that the two never touch.
        const int32_t nameX =
            std::max(ListNameX, ListScoreX + TextWidth(glyphs, score, 1) + NameGap);
        DrawTextClipped(glyphs, screen, ListPanel, world.highscores[i].Name(), nameX, y, 1);
    }
}
