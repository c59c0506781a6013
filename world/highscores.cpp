// The highscore table: typing the name, entering a finished game's score and saving
// it, and the list that scrolls slowly through the backdrop's panel between games.
#include "world/highscores.h"

#include <algorithm>
#include <cstdio>

#include "gfx/font.h"
#include "gfx/damage.h"
#include "gfx/screen_device.h"
#include "platform/surface.h"
#include "platform/clock.h"
#include "world/world.h"

namespace {

// One pixel per step, at most one step per 6 ms. At the last offset the final row has
// left the panel at the top, so the list starts over with an empty panel.
constexpr int32_t ScrollIntervalMs = 6;
constexpr int32_t LastScrollOffset = 2816;

constexpr int32_t FirstRowY = ListFirstRowY; // below the panel: the list rises into it
constexpr int32_t RowHeight = ListRowHeight;
constexpr int32_t PlaceX = ListPlaceX;
constexpr int32_t ScoreX = ListScoreX;
constexpr int32_t NameX = ListNameX;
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

void EditName(std::string& name, InputCode code)
{
    const uint32_t c = CharacterOf(code);
    if (c == CharBackspace) {
        if (!name.empty())
            name.pop_back();
        return;
    }
    // 0 means no new key this frame; other control values are not part of a name.
    if (name.size() < MaxNameLength && c > 31)
        name.push_back(static_cast<char>(c));
}

int32_t World::PlaceFor(int32_t score) const
{
    // Strictly lower: among equal scores the older entries keep the higher places.
    int32_t place = 0;
    while (place < HighscoreCount && highscores[place].score >= score)
        ++place;
    return place;
}

void World::InsertHighscore(int32_t score, const std::string& name)
{
    const int32_t place = PlaceFor(score);
    if (place == HighscoreCount)
        return; // not good enough: the table and the file stay as they are

    for (int i = HighscoreCount - 1; i > place; --i)
        highscores[i] = highscores[i - 1];
    highscores[place].score = score;
    highscores[place].SetName(name); // at most the field's 20 bytes
    Save();
}

void World::ScrollHighscores(uint32_t now)
{
    if (ElapsedSigned(now, scrollTime) < ScrollIntervalMs)
        return;
    scrollTime = static_cast<int32_t>(now);
    // Tested before the increment so that no stored offset can overflow it.
    scrollOffset = (scrollOffset < 0 || scrollOffset >= LastScrollOffset) ? 0 : scrollOffset + 1;
}

void World::DrawHighscoreList(ScreenDevice& screen, const GlyphTable& glyphs,
                              int32_t highlighted) const
{
    // The panel's clip cuts the rows that cross its edges.
    for (int i = 0; i < HighscoreCount; ++i) {
        const int64_t row = int64_t(FirstRowY) + int64_t(RowHeight) * i - scrollOffset;
        if (row < ListPanel.top - 2 * RowHeight || row >= ListPanel.bottom)
            continue; // wholly outside the panel (glyphs are at most 25 high)
        const int32_t y = static_cast<int32_t>(row);
        if (i == highlighted)
            HighlightRow(screen, y);
        char place[16];
        std::snprintf(place, sizeof place, "%d.", i + 1);
        char score[16];
        std::snprintf(score, sizeof score, "%d", highscores[i].score);
        DrawTextClipped(glyphs, screen, ListPanel, place, PlaceX, y, 1);
        DrawTextClipped(glyphs, screen, ListPanel, score, ScoreX, y, 1);
        // A name from the file may hold any byte; bytes without a glyph are skipped. A
        // long score pushes the name on, so that the two never touch.
        const int32_t nameX = std::max(NameX, ScoreX + TextWidth(glyphs, score, 1) + NameGap);
        DrawTextClipped(glyphs, screen, ListPanel, highscores[i].Name(), nameX, y, 1);
    }
}
