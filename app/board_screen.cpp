// Drawing the board's band.
#include "app/board_screen.h"

#include <algorithm>

#include <cstdio>

#include "app/text.h"
#include "gfx/highscore_list.h"
#include "platform/surface.h"

namespace {

// Clipped to the surface: the band is a fixed place on an 800 x 600 frame.
void FillRect(Surface& s, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t colour)
{
    // Right and bottom are exclusive: l = -5 and r = 10 fill columns 0 to 9. A rectangle wholly
    // outside ends up with its edges crossed, and the loops do nothing.
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, s.Width());
    b = std::min(b, s.Height());
    for (int32_t y = t; y < b; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = l; x < r; ++x)
            row[x] = colour;
    }
}

} // namespace

void DrawBoardBand(ScreenDevice& screen, const GlyphTable& glyphs, const std::string& text)
{
    if (text.empty() || !screen.backBuffer)
        return;
    screen.DrawLayer(); // the band is filled straight into the back buffer
    Surface& s = *screen.backBuffer;
    const Rect b = BoardBand;
    // FillRect writes pixels without reporting them, so the area has to be added to the damage by
    // hand.
    screen.damage.Add(b);
    FillRect(s, b.left, b.top, b.right, b.bottom, Rgb565(12, 10, 24));
    // The one-pixel edges come after the background, which covers the same rows.
    FillRect(s, b.left, b.top, b.right, b.top + 1, Rgb565(120, 110, 170));
    FillRect(s, b.left, b.bottom - 1, b.right, b.bottom, Rgb565(120, 110, 170));
    // Only the first newline splits; later ones stay in the second line's text.
    const size_t split = text.find('\n');
    if (split == std::string::npos) {
        DrawTextCentred(glyphs, screen, Rect{b.left, b.top + 2, b.right, b.bottom - 2}, text, 1);
        return;
    }
    // Each line gets half the band less the edge row: a band 30 high leaves 14 rows for each.
    const int32_t middle = (b.top + b.bottom) / 2;
    DrawTextCentred(glyphs, screen, Rect{b.left, b.top + 1, b.right, middle}, text.substr(0, split),
                    1);
    DrawTextCentred(glyphs, screen, Rect{b.left, middle, b.right, b.bottom - 1},
                    text.substr(split + 1), 1);
}

void DrawWorldList(ScreenDevice& screen, const GlyphTable& glyphs, const BoardList& list,
                   int32_t scrollOffset, const std::string& playerName,
                   const std::vector<std::string>& ownRuns, int32_t chosen)
{
    if (!screen.backBuffer)
        return;
    const Rect middle{ListPanel.left, (ListPanel.top + ListPanel.bottom) / 2 - 12, ListPanel.right,
                      (ListPanel.top + ListPanel.bottom) / 2 + 12};
    // The message takes the whole panel only when there are no entries. A list being reloaded
    // keeps its old rows on show, with no loading text.
    if (list.entries.empty()) {
        const std::string line = list.state == BoardList::State::Loading
                                     ? Text("Asking the world board...")
                                 : list.state == BoardList::State::Failed
                                     ? list.error
                                     : std::string(Text("No scores on this board yet"));
        DrawTextCentred(glyphs, screen, middle, line, 1);
        return;
    }
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const BoardEntry& e = list.entries[i];
        // Worked out in 64 bits so that a long list times the row height cannot overflow. With an
        // offset of three row heights, the entry at index 3 stands at ListFirstRowY.
        const int64_t row =
            int64_t(ListFirstRowY) + int64_t(ListRowHeight) * int64_t(i) - scrollOffset;
        // Rows starting up to two heights above the panel are kept, since their lower part may
        // reach into it; the clipping below trims them. After this test the value fits 32 bits.
        if (row < ListPanel.top - 2 * ListRowHeight || row >= ListPanel.bottom)
            continue;
        const int32_t y = static_cast<int32_t>(row);
        // A row is the player's by name or by a run id the board returned this session. Empty
        // names and empty ids are kept from matching each other.
        bool own = !playerName.empty() && e.name == playerName;
        for (const std::string& run : ownRuns)
            own = own || (!run.empty() && run == e.run);
        if (own) {
            screen.DrawLayer();
            // FillRect clips to the surface only, so the bar is cut to the panel here. For a row
            // scrolled out of it the edges meet or cross, and the test below skips both fill and
            // damage.
            const Rect bar{ListPanel.left + 4, std::max(y - 1, ListPanel.top), ListPanel.right - 4,
                           std::min(y + ListRowHeight - 1, ListPanel.bottom)};
            if (bar.bottom > bar.top) {
                FillRect(*screen.backBuffer, bar.left, bar.top, bar.right, bar.bottom,
                         Rgb565(90, 30, 14));
                screen.damage.Add(bar);
            }
        }
        // An index outside the list, such as -1, matches no row and draws no frame.
        if (static_cast<int64_t>(i) == chosen) {
            // A frame round the row, over whatever bar it has.
            screen.DrawLayer();
            const Rect box{ListPanel.left + 2, std::max(y - 2, ListPanel.top), ListPanel.right - 2,
                           std::min(y + ListRowHeight, ListPanel.bottom)};
            // With two rows or fewer the top and bottom edges would leave nothing between them, so
            // such a sliver gets no frame.
            if (box.bottom - box.top > 2) {
                const uint16_t frame = Rgb565(230, 200, 90);
                Surface& s = *screen.backBuffer;
                FillRect(s, box.left, box.top, box.right, box.top + 1, frame);
                FillRect(s, box.left, box.bottom - 1, box.right, box.bottom, frame);
                FillRect(s, box.left, box.top, box.left + 1, box.bottom, frame);
                FillRect(s, box.right - 1, box.top, box.right, box.bottom, frame);
                screen.damage.Add(box);
            }
        }
        // The longest 32-bit number, "-2147483648.", takes 13 bytes with its terminator.
        char place[16];
        std::snprintf(place, sizeof place, "%d.", e.rank);
        // The texts follow the bar and frame, so they are drawn over them.
        DrawTextClipped(glyphs, screen, ListPanel, place, ListPlaceX, y, 1);
        DrawTextClipped(glyphs, screen, ListPanel, std::to_string(e.score), ListScoreX, y, 1);
        DrawTextClipped(glyphs, screen, ListPanel, e.name, ListNameX, y, 1);
    }
    // Reached only with entries present: the error goes across the top 24 pixels of the panel,
    // after the rows, while the old list stays visible.
    if (list.state == BoardList::State::Failed)
        DrawTextCentred(glyphs, screen,
                        Rect{ListPanel.left, ListPanel.top, ListPanel.right, ListPanel.top + 24},
                        list.error, 1);
}
