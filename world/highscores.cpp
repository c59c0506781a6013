// The highscore table: typing the name, entering a finished game's score and saving
// it, and the list that scrolls slowly through the backdrop's panel between games.
#include "world/highscores.h"

#include <cstdio>

#include "gfx/font.h"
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

void World::InsertHighscore(int32_t score, const std::string& name)
{
    // Strictly lower: among equal scores the older entries keep the higher places.
    int place = 0;
    while (place < HighscoreCount && highscores[place].score >= score)
        ++place;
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

void World::DrawHighscoreList(ScreenDevice& screen, const GlyphTable& glyphs) const
{
    // The panel's clip cuts the rows that cross its edges.
    for (int i = 0; i < HighscoreCount; ++i) {
        const int64_t row = int64_t(FirstRowY) + int64_t(RowHeight) * i - scrollOffset;
        if (row < ListPanel.top - 2 * RowHeight || row >= ListPanel.bottom)
            continue; // wholly outside the panel (glyphs are at most 25 high)
        const int32_t y = static_cast<int32_t>(row);
        char place[16];
        std::snprintf(place, sizeof place, "%d.", i + 1);
        char score[16];
        std::snprintf(score, sizeof score, "%d", highscores[i].score);
        DrawTextClipped(glyphs, screen, ListPanel, place, PlaceX, y, 1);
        DrawTextClipped(glyphs, screen, ListPanel, score, ScoreX, y, 1);
        // A name from the file may hold any byte; bytes without a glyph are skipped.
        DrawTextClipped(glyphs, screen, ListPanel, highscores[i].Name(), NameX, y, 1);
    }
}
