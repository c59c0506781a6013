// The menu's picture: the item highlighted as the choice, brighter under the pointer, and
// its shortcut letter underlined.
#include <gtest/gtest.h>

#include "app/menu.h"
#include "gfx/font.h"
#include "tests/support/drawing_rig.h"

namespace {

TEST(MenuPicture, TheChoiceIsHighlightedAndItsShortcutUnderlined)
{
    DrawingRig plain;
    plain.Sheet().Fill(Rgb565(0, 255, 0)); // all key colour: the letters leave no mark
    plain.KeySheet();
    GlyphTable glyphs;
    BuildGlyphTable(glyphs, plain.sheet);
    DrawMenuOverlay(plain.screen, glyphs, false);
    DrawingRig hover;
    DrawMenuOverlay(hover.screen, glyphs, true);

    // The bar behind the item is not the panel's colour, and brighter under the pointer.
    const uint16_t panel = plain.Back().PixelAt(310, 275);
    EXPECT_NE(plain.Back().PixelAt(312, 305), panel);
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool differs = plain.Back().PixelAt(x, y) != hover.Back().PixelAt(x, y);
            differing += differs;
            if (differs) {
                EXPECT_TRUE(OnMenuItem(x, y)) << "only the item's bar changes: " << x << ", " << y;
            }
        }
    EXPECT_GT(differing, 1000);

    // A line in the text's gold under the first letter, and under no other.
    const int32_t width = TextWidth(glyphs, "Beenden", 1);
    const int32_t first = 300 + (200 - width) / 2;
    const int32_t letter = TextWidth(glyphs, "B", 0);
    const uint16_t gold = Rgb565(250, 200, 60);
    int underline = 0;
    for (int x = 300; x < 500; ++x) {
        const bool marked = plain.Back().PixelAt(x, 335) == gold;
        underline += marked;
        if (marked) {
            EXPECT_GE(x, first);
            EXPECT_LT(x, first + letter);
        }
    }
    EXPECT_GE(underline, letter - 2);
}

} // namespace
