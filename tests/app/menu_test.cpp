// The menu's picture: the chosen item highlighted, brighter under the pointer, and each
// shortcut letter underlined.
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
    DrawMenuOverlay(plain.screen, glyphs, 0, -1);
    DrawingRig hover;
    DrawMenuOverlay(hover.screen, glyphs, 0, 0);
    DrawingRig last;
    DrawMenuOverlay(last.screen, glyphs, 2, -1);

    // The bar behind the chosen item is not the panel's colour, and brighter under the
    // pointer; the other item has none.
    const uint16_t panel = plain.Back().PixelAt(305, 250);
    EXPECT_NE(plain.Back().PixelAt(312, 290), panel);
    EXPECT_EQ(plain.Back().PixelAt(312, 320), panel) << "Settings is not chosen";
    EXPECT_EQ(plain.Back().PixelAt(312, 365), panel) << "Quit is not chosen";
    EXPECT_NE(last.Back().PixelAt(312, 365), panel) << "Quit is chosen";
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool differs = plain.Back().PixelAt(x, y) != hover.Back().PixelAt(x, y);
            differing += differs;
            if (differs) {
                EXPECT_EQ(MenuItemAt(x, y), 0) << "only the item's bar changes: " << x << ", " << y;
            }
        }
    EXPECT_GT(differing, 1000);

    // A line in the text's gold under the first letter of each item, and under no other.
    const uint16_t gold = Rgb565(250, 200, 60);
    const struct
    {
        const char* label;
        int32_t underlineY;
    } items[] = {{"Resume", 257 + 34}, {"Settings", 301 + 34}, {"Quit", 345 + 34}};
    for (const auto& item : items) {
        const int32_t width = TextWidth(glyphs, item.label, 1);
        const int32_t first = 300 + (200 - width) / 2;
        const int32_t letter = TextWidth(glyphs, std::string(item.label, 1), 0);
        int underline = 0;
        for (int x = 300; x < 500; ++x) {
            const bool marked = plain.Back().PixelAt(x, item.underlineY) == gold;
            underline += marked;
            if (marked) {
                EXPECT_GE(x, first) << item.label;
                EXPECT_LT(x, first + letter) << item.label;
            }
        }
        EXPECT_GE(underline, letter - 2) << item.label;
    }
}

} // namespace
