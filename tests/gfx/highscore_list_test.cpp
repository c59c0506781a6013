// Drawing the highscore list into the backdrop's panel: the rows cut to it, the bar of
// the game just entered, names of any bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/font.h"
#include "gfx/highscore_list.h"
#include "support/default_table.h"
#include "support/drawing_rig.h"
#include "world/highscores.h"
#include "world/world.h"

namespace {

// Drawing the list of the default table into the panel, on a synthetic sheet whose font
// pixels are all visible, so any glyph pixel shows up on the back buffer.
class HighscoreList : public DefaultTable
{
protected:
    void SetUp() override
    {
        DefaultTable::SetUp();
        if (HasFatalFailure())
            return;
        rig.Sheet().Fill(0x1234);
        rig.Sheet().Row(0)[0] = 0; // the key
        rig.KeySheet();
        BuildGlyphTable(glyphs, rig.sheet);
        rig.Back().Fill(0);
    }
    // Drawn pixels of the back buffer, inside the panel and outside it.
    void Count(size_t& inside, size_t& outside) const
    {
        inside = outside = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                if (screen.backBuffer->Row(y)[x] == 0)
                    continue;
                const bool in = x >= 100 && x < 700 && y >= 287 && y < 533;
                (in ? inside : outside) += 1;
            }
    }
    bool RowHasInk(int32_t y, int32_t fromX, int32_t toX) const
    {
        for (int32_t x = fromX; x < toX; ++x)
            if (screen.backBuffer->Row(y)[x] != 0)
                return true;
        return false;
    }

    DrawingRig rig;
    ScreenDevice& screen = rig.screen;
    GlyphTable glyphs;
};

} // namespace

TEST_F(HighscoreList, TheFirstAndTheLastOffsetShowAnEmptyPanel)
{
    for (int32_t offset : {0, 2816}) {
        screen.backBuffer->Fill(0);
        world.scrollOffset = offset;
        DrawHighscoreList(screen, glyphs, world);
        size_t inside, outside;
        Count(inside, outside);
        EXPECT_EQ(inside + outside, 0u) << offset;
    }
}

TEST_F(HighscoreList, RowsAreDrawnOnlyInsideThePanel)
{
    world.scrollOffset = 320; // row 0 at y 280, crossing the panel's top edge
    DrawHighscoreList(screen, glyphs, world);
    size_t inside, outside;
    Count(inside, outside);
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(outside, 0u);
    // Place and score start at their columns; the name at its column, or, behind a score
    // that reaches it ("10000"), a gap after the score.
    EXPECT_TRUE(RowHasInk(287, 200, 201));
    EXPECT_TRUE(RowHasInk(287, 280, 281));
    const int32_t scoreEnd = 280 + TextWidth(glyphs, "10000", 1);
    ASSERT_GT(scoreEnd + 14, 380) << "the default table's first score reaches the name's column";
    EXPECT_FALSE(RowHasInk(287, scoreEnd + 1, scoreEnd + 13)) << "a gap between score and name";
    EXPECT_TRUE(RowHasInk(287, scoreEnd + 14, scoreEnd + 16));
    EXPECT_FALSE(RowHasInk(287, 100, 200));
}

TEST_F(HighscoreList, TheEnteredRowIsHighlightedOnlyInsideThePanel)
{
    world.scrollOffset = 320; // row 0 at y 280, crossing the panel's top edge
    DrawHighscoreList(screen, glyphs, world, 1);
    size_t inside, outside;
    Count(inside, outside);
    EXPECT_EQ(outside, 0u);
    // Row 1 (y 305) has its bar beside the text, row 2 (y 330) none.
    EXPECT_TRUE(RowHasInk(312, 170, 190));
    EXPECT_FALSE(RowHasInk(337, 170, 190));
}

TEST_F(HighscoreList, NamesFromTheFileMayHoldAnyByte)
{
    // A file whose names use every byte value and fill the field without a zero.
    for (int i = 0; i < 100; ++i)
        for (int k = 0; k < 20; ++k)
            world.highscores[i].name[k] = static_cast<char>((i * 20 + k) % 256);
    ASSERT_TRUE(world.Save());
    World loaded;
    ASSERT_TRUE(loaded.Load(path, 200, 200));
    for (int32_t offset = 0; offset <= 2816; offset += 7) {
        loaded.scrollOffset = offset;
        DrawHighscoreList(screen, glyphs, loaded);
    }
    size_t inside, outside;
    Count(inside, outside);
    EXPECT_EQ(outside, 0u);
    EXPECT_LE(loaded.highscores[99].Name().size(), 20u);
}

TEST_F(HighscoreList, AnEmptyNameIsListedAsNothing)
{
    world.InsertHighscore(10001, "");
    world.scrollOffset = 300; // row 0 at y 300, inside the panel
    DrawHighscoreList(screen, glyphs, world);
    EXPECT_TRUE(RowHasInk(305, 200, 280));
    EXPECT_FALSE(RowHasInk(305, 380, 700));
    EXPECT_TRUE(RowHasInk(330, 380, 700)) << "the next row's name is there";
}
