// The embedded pictures and sounds: every size, position, key-colour area and format
// that the game's code relies on when it cuts cells, glyphs and clips out of them.
#include <gtest/gtest.h>

#include "tests/support/colour_distance.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "platform/bitmap.h"
#include "gfx/glyph_rects.h"
#include "platform/resources.h"

namespace {

constexpr uint16_t kKey = Rgb565(4, 4, 4);

// A missing or undecodable picture is reported here as a non-fatal failure and comes back as null,
// so a caller asserts the pointer before using it. When the resource itself is missing, the error
// text stays empty and only the id is printed.
std::unique_ptr<Surface> Load(int id)
{
    const Resource r = FindResource(id);
    std::string error;
    auto s = r ? DecodePicture(r.data, r.size, &error) : nullptr;
    EXPECT_TRUE(s) << "resource " << id << ": " << error;
    return s;
}

// The sheet is decoded once for the whole suite and shared by its tests, which only read it: a
// test that changed a pixel would change what later tests see.
class SheetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sheet = Load(ResTileSheet); }
    static void TearDownTestSuite() { sheet.reset(); }
    static const Surface& Sheet() { return *sheet; }
    static uint16_t Px(int x, int y) { return sheet->PixelAt(x, y); }
    // Cells are numbered row by row, 60 to a row and 10 pixels square: cell 182 starts at x = 182
    // % 60 * 10 = 20, y = 182 / 60 * 10 = 30. The result runs from 0 for a fully opaque cell to
    // 100 for an empty one.
    static int KeyPixelsInCell(int cell)
    {
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                n += Px(cell % 60 * 10 + x, cell / 60 * 10 + y) == kKey;
        return n;
    }
    static std::unique_ptr<Surface> sheet;
};
std::unique_ptr<Surface> SheetTest::sheet;

// Limits instead of one exact value let shaded or rounded reds pass, while white and yellow fail
// on their green channel.
bool IsBrightRed(uint16_t p)
{
    uint8_t r, g, b;
    Rgb565ToRgb888(p, r, g, b);
    return r >= 200 && g <= 100 && b <= 100;
}

// Cells that hold a picture; every other cell above the fonts is empty.
std::set<int> UsedCells()
{
    std::set<int> used;
    // Both ends are included, and a step of 2 takes every other cell. Ranges may overlap or
    // interleave, since the set keeps each cell once.
    auto range = [&](int a, int b, int step = 1) {
        for (int c = a; c <= b; c += step)
            used.insert(c);
    };
    // Four directions of seven eater pictures, in the order PlayerMouthOpensTowardsItsDirection
    // walks them.
    range(0, 27);
    range(30, 35);
    range(60, 94);
    range(120, 120);
    range(180, 180);
    range(182, 186);
    range(600, 603);
    range(660, 661);
    range(720, 727);
    range(900, 903);
    range(960, 980);
    range(1020, 1020);
    range(1080, 1100);
    range(1140, 1319);
    range(1320, 1328);
    range(1380, 1388);
    range(1440, 1448);
    range(1500, 1501);
    range(1560, 1561);
    // The odd cells are the ten upright pipe pictures that PipeMarksStepOnePixelPerPicture reads.
    // The next range fills in the even cells up to 1628 only, so 1630, 1632 and so on to 1638 must
    // be empty.
    range(1621, 1639, 2);
    range(1622, 1628, 2);
    range(1680, 1699);
    return used;
}

// Map tiles are drawn opaque: they must fill their cells.
bool IsTile(int cell)
{
    // Cell 600 is the first of row 10, so the ten rows above hold figures with key around them.
    // The answer matters only for cells in UsedCells.
    return cell >= 600;
}

TEST_F(SheetTest, IsSixHundredSquareWithTheKeyAtTheTopLeft)
{
    // The cell arithmetic rests on this width: 600 pixels at 10 to a cell give the 60 cells per
    // row used in every index formula here.
    ASSERT_EQ(Sheet().Width(), 600);
    ASSERT_EQ(Sheet().Height(), 600);
    EXPECT_EQ(Px(0, 0), kKey);
}

TEST_F(SheetTest, UnnamedCellsAreKeyAndTilesFillTheirCells)
{
    const std::set<int> used = UsedCells();
    // 39 rows of 10 pixels end at y = 389, just above the large font, which starts at 390 and has
    // its own tests.
    for (int cell = 0; cell < 39 * 60; ++cell) {
        const int keys = KeyPixelsInCell(cell);
        if (!used.count(cell))
            EXPECT_EQ(keys, 100) << "cell " << cell << " should be empty";
        else if (IsTile(cell))
            EXPECT_EQ(keys, 0) << "tile " << cell << " has see-through pixels";
        else
            EXPECT_TRUE(keys > 0 && keys < 100)
                << "figure " << cell << " needs both figure and key";
    }
}

TEST_F(SheetTest, PlayerMouthOpensTowardsItsDirection)
{
    struct Group
    {
        const char* name;
        int dx, dy; // where the mouth opens
    };
    // The order must match the sheet: cells 0 to 6 open right, 7 to 13 up, 14 to 20 down and 21 to
    // 27 left. Since y grows downwards, up is dy = -1.
    const Group groups[4] = {{"right", 1, 0}, {"up", 0, -1}, {"down", 0, 1}, {"left", -1, 0}};
    for (int g = 0; g < 4; ++g) {
        // Starts below any count, so the first column passes even when its mouth is closed and has
        // no key pixel in front.
        int previous = -1;
        for (int col = 0; col < 7; ++col) {
            const int cell = g * 7 + col;
            // Key pixels inside the disc's square, on the mouth's side against the other side.
            int front = 0, back = 0;
            for (int y = 1; y < 9; ++y)
                for (int x = 1; x < 9; ++x) {
                    // All 28 pictures lie in the first row of cells, so neither a modulo nor a row
                    // offset is needed.
                    if (Px(cell * 10 + x, y) != kKey)
                        continue;
                    // Twice the signed distance from the cell's centre at 4.5, which keeps it
                    // whole and never zero: for "right", x = 4 gives -1 (back) and x = 5 gives 1
                    // (front). Every key pixel thus falls on exactly one side.
                    const int side = groups[g].dx * (2 * x - 9) + groups[g].dy * (2 * y - 9);
                    (side > 0 ? front : back) += 1;
                }
            EXPECT_GE(front, previous) << groups[g].name << " column " << col << " closes again";
            previous = front;
            // Only the widest picture is compared with its far side. Key in the rounded corners of
            // a disc counts on both sides, so the front has to win by a margin to show a mouth.
            if (col == 6) {
                EXPECT_GT(front, back + 3)
                    << groups[g].name << ": the widest mouth is not on its side";
            }
        }
        // After the loop this is the front count of column 6. Without this check seven equal
        // closed discs would satisfy the rule that the count never falls.
        EXPECT_GT(previous, 6) << groups[g].name << ": the mouth never opens";
    }
}

TEST_F(SheetTest, GhostFramesChangeAndLoop)
{
    std::set<std::vector<uint16_t>> distinct;
    for (int f = 0; f < 35; ++f) {
        // The whole cell is the set's key, so two frames count as one only when all 100 pixels
        // agree. The rows 10 to 19 are cells 60 to 94.
        std::vector<uint16_t> pixels;
        for (int y = 10; y < 20; ++y)
            for (int x = 0; x < 10; ++x)
                pixels.push_back(Px(f * 10 + x, y));
        distinct.insert(pixels);
    }
    // Frames may repeat within the 35, but at least twelve different pictures must remain.
    EXPECT_GE(distinct.size(), 12u);
}

TEST_F(SheetTest, EatenFloorDiffersOnlyByThePellet)
{
    // Each number is a floor with its pellet; the next cell is the same floor after it was eaten.
    const int pairs[] = {600, 602, 660, 720, 722, 724, 726};
    for (int even : pairs) {
        int differing = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Ten pixels to the right is always the partner cell in the same row: an even cell
                // sits in an even column, 58 at the most, so the step never wraps.
                const int ex = even % 60 * 10 + x, ey = even / 60 * 10 + y;
                if (Px(ex, ey) == Px(ex + 10, ey))
                    continue;
                ++differing;
                // Any difference outside this square would make the floor's own pattern jump when
                // its pellet is eaten.
                EXPECT_TRUE(x >= 2 && x <= 8 && y >= 2 && y <= 8)
                    << "floor " << even << " differs from its eaten picture at " << x << "," << y;
            }
        EXPECT_GT(differing, 3) << "floor " << even << " has no pellet";
    }
    // The pellets of the 2 x 2 kind sit at (4..5, 4..5).
    for (int even : {600, 720, 722, 724, 726})
        for (int y = 4; y <= 5; ++y)
            for (int x = 4; x <= 5; ++x) {
                // All four pixels must differ, so a pellet that is shifted by one fails here even
                // though it still fits the wider square above. Floor 660 is not in this list and
                // is held to that square alone.
                const int ex = even % 60 * 10 + x, ey = even / 60 * 10 + y;
                EXPECT_NE(Px(ex, ey), Px(ex + 10, ey)) << "floor " << even;
            }
}

TEST_F(SheetTest, PipeMarksStepOnePixelPerPicture)
{
    for (int i = 0; i < 10; ++i) {
        // Level pipes and crossings alternate in cells 1680 to 1699, even and odd; upright pipes
        // take only the odd cells from 1621.
        const int vertical = 1621 + 2 * i, horizontal = 1680 + 2 * i, crossing = 1681 + 2 * i;
        // The upright mark starts at row 4 and wraps at the cell's edge: picture 5 has it at row
        // 9, picture 6 at row 0 and picture 9 at row 3. One more step would return to row 4, which
        // closes the loop.
        const int markRow = (4 + i) % 10;
        for (int y = 0; y < 10; ++y) {
            // Comparing the two truth values checks both ways: the mark's row must be red and the
            // other nine must not be. Columns 4 and 5 are both tested because the mark is two
            // pixels wide.
            EXPECT_EQ(IsBrightRed(Px(vertical % 60 * 10 + 4, vertical / 60 * 10 + y)), y == markRow)
                << "upright pipe " << i << " row " << y;
            EXPECT_EQ(IsBrightRed(Px(vertical % 60 * 10 + 5, vertical / 60 * 10 + y)),
                      y == markRow);
        }
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(IsBrightRed(Px(horizontal % 60 * 10 + x, horizontal / 60 * 10 + 4)), x == i)
                << "level pipe " << i << " column " << x;
            EXPECT_EQ(IsBrightRed(Px(horizontal % 60 * 10 + x, horizontal / 60 * 10 + 5)), x == i);
        }
        // A crossing carries both marks at once, so only their presence is checked; demanding that
        // other pixels are not red would trip over the second mark.
        EXPECT_TRUE(IsBrightRed(Px(crossing % 60 * 10 + i, crossing / 60 * 10 + 4)));
        EXPECT_TRUE(IsBrightRed(Px(crossing % 60 * 10 + 4, crossing / 60 * 10 + markRow)));
    }
}

TEST_F(SheetTest, RadarDotIsBrightRed)
{
    for (int y = 590; y <= 591; ++y)
        for (int x = 8; x <= 9; ++x)
            EXPECT_EQ(Px(x, y), Rgb565(255, 0, 0));
}

TEST_F(SheetTest, EveryGlyphIsDrawnInsideItsRectangle)
{
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        // The table has one entry per code without gaps, the space included, so the offset from
        // FirstGlyph is the index.
        const GlyphRect& g = FontRects[code - FirstGlyph];
        int ink = 0;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x)
                ink += Px(x, y) != kKey;
        // The space still needs a rectangle, because its width moves the pen, but any ink in it
        // would show up between words.
        if (code == ' ')
            EXPECT_EQ(ink, 0) << "the space must be all key colour";
        else
            EXPECT_GT(ink, 3) << "glyph " << code << " is empty";
    }
    // Nothing of the large font spills outside the rectangles.
    for (int y = 390; y < 549; ++y)
        for (int x = 0; x < 600; ++x) {
            if (Px(x, y) == kKey)
                continue;
            // Left and top belong to a rectangle, right and bottom do not, so neighbours may share
            // an edge without sharing a pixel.
            const bool inside =
                std::any_of(std::begin(FontRects), std::end(FontRects), [&](const GlyphRect& g) {
                    return x >= g.left && x < g.right && y >= g.top && y < g.bottom;
                });
            EXPECT_TRUE(inside) << "stray pixel at " << x << "," << y;
        }
}

// A glyph's width is how far the pen moves on, so it must be the letter's own: its ink
// reaches across its rectangle with at most a few pixels of room either side (the
// narrow '!' has the most, 3 and 4), never a gap a neighbour could have had.
TEST_F(SheetTest, EveryGlyphsRectangleIsAsWideAsItsLetter)
{
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        // With no ink to measure, the space would keep the crossed starting bounds set below.
        if (code == ' ')
            continue;
        const GlyphRect& g = FontRects[code - FirstGlyph];
        // The bounds start crossed so that the first ink pixel sets both. Right is one past the
        // last ink column, like the rectangle's own: ink in columns 12 to 17 of a rectangle from
        // 10 to 20 gives 12 and 18, so 2 pixels of room on each side.
        int32_t left = g.right, right = g.left;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x)
                if (Px(x, y) != kKey) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        EXPECT_LE(left - g.left, 4) << "room left of glyph " << char(code);
        EXPECT_LE(g.right - right, 4) << "room right of glyph " << char(code);
    }
}

TEST_F(SheetTest, SmallFontFillsItsBandOnly)
{
    // No rectangles are consulted for this font: the test asks only for a fair amount of ink in
    // rows 549 to 597 and for two pure key rows beneath, at the sheet's lower edge.
    int ink = 0;
    for (int y = 549; y <= 597; ++y)
        for (int x = 0; x < 600; ++x)
            ink += Px(x, y) != kKey;
    EXPECT_GT(ink, 1000);
    for (int y = 598; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            EXPECT_EQ(Px(x, y), kKey);
}

TEST(Pictures, SizesAndTopLeftPixels)
{
    struct Case
    {
        int id, width, height;
        bool keyed;
        const char* file;
    };
    const Case cases[] = {{ResTileSheet, 600, 600, true, "tilesheet"},
                          {ResGameOver, 600, 70, true, "gameover"},
                          {ResSidebar, 200, 600, false, "sidebar"},
                          {ResBackdrop, 800, 600, false, "backdrop"},
                          {ResIcon, 32, 32, true, "icon"}};
    for (const Case& c : cases) {
        auto s = Load(c.id);
        // Stops the whole test, so the pictures after a failed one are not examined.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Width(), c.width) << c.id;
        EXPECT_EQ(s->Height(), c.height) << c.id;
        // The source in res/ is an uncompressed 24-bit file: header plus rows padded to
        // four bytes (the binary stores it as PNG, StoredPictures checks the pixels).
        std::vector<uint8_t> bmp;
        ASSERT_TRUE(ReadWholeFile(std::string(VOKRA_SOURCE_DIR) + "/res/" + c.file + ".bmp", bmp));
        // 54 bytes are the two BMP headers, 14 and 40. The mask rounds a row up to a multiple of
        // four: the icon's 32 * 3 = 96 stays 96, giving 54 + 96 * 32 = 3126 bytes.
        EXPECT_EQ(bmp.size(), 54u + ((c.width * 3u + 3u) & ~3u) * c.height) << c.id;
        if (c.keyed)
            EXPECT_EQ(s->PixelAt(0, 0), kKey) << c.id;
        else
            EXPECT_NE(s->PixelAt(0, 0), kKey) << c.id << ": drawn opaque, its corner is picture";
    }
}

TEST(Pictures, BannerLetteringStaysInItsBox)
{
    auto s = Load(ResGameOver);
    ASSERT_TRUE(s);
    int ink = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 600; ++x) {
            if (s->PixelAt(x, y) == kKey)
                continue;
            ++ink;
            EXPECT_TRUE(x >= 3 && x <= 591 && y >= 2 && y <= 65) << x << "," << y;
        }
    // At least a fifth of the banner, 8400 pixels, must be lettering; an empty picture would pass
    // the box check.
    EXPECT_GT(ink, 600 * 70 / 5);
}

TEST(Pictures, RadarOutlineAndThePlayersMarkInTheEatersColourAlone)
{
    auto s = Load(ResSidebar);
    ASSERT_TRUE(s);
    const uint16_t grey = Rgb565(192, 192, 192);
    // One counter walks all four sides: as x it runs from 70 to 129, and with 400 added it is y
    // from 470 to 529. The corners are simply tested twice.
    for (int i = 70; i <= 129; ++i) {
        EXPECT_EQ(s->PixelAt(i, 470), grey) << "top " << i;
        EXPECT_EQ(s->PixelAt(i, 529), grey) << "bottom " << i;
        EXPECT_EQ(s->PixelAt(70, i + 400), grey) << "left " << i;
        EXPECT_EQ(s->PixelAt(129, i + 400), grey) << "right " << i;
    }
    // The pixels diagonally inside and outside the top left corner must differ from the line,
    // which catches a filled square or a thicker outline there.
    EXPECT_NE(s->PixelAt(71, 471), grey);
    EXPECT_NE(s->PixelAt(69, 469), grey);
    // The mark: three by three pixels of the eater's body colour; nothing else on the
    // radar comes near that colour.
    const uint16_t body = Rgb565(EaterBodyR, EaterBodyG, EaterBodyB);
    for (int y = 400; y < 600; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool mark = x >= 99 && x <= 101 && y >= 499 && y <= 501;
            if (mark) {
                EXPECT_EQ(s->PixelAt(x, y), body) << x << "," << y;
            } else {
                // A colour distance is used because a merely similar shade would also be mistaken
                // for the mark. The grey outline has to pass this as well.
                EXPECT_GE(DeltaE76(s->PixelAt(x, y), EaterBody()), EaterColourDistance)
                    << x << "," << y;
            }
        }
}

// Assembles the little-endian value byte by byte, so neither the host's byte order nor alignment
// matters: 11 2B 00 00 in hex gives 11025. The top byte is widened first because shifting it as an
// int could run into the sign bit.
uint32_t U32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct WaveCase
{
    int id;
    uint32_t rate;
    uint16_t bits;
    // Counts the samples alone, without the pad byte that follows an odd length.
    uint32_t dataBytes;
};

class WaveTest : public ::testing::TestWithParam<WaveCase>
{
};

TEST_P(WaveTest, IsACompleteRiffFileOfTheRightFormat)
{
    const WaveCase c = GetParam();
    const Resource r = FindResource(c.id);
    ASSERT_TRUE(r);
    // RIFF chunks are padded to an even length: 231003 bytes of music take 231004 in the file,
    // while the 2544 of the eating sound need no pad.
    const uint32_t padded = c.dataBytes + (c.dataBytes & 1);
    // 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The check is
    // fatal because the reads below depend on these bytes being there.
    ASSERT_EQ(r.size, 44u + padded);
    const uint8_t* p = r.data;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "RIFF");
    // The RIFF size leaves out its own tag and size field but counts the pad byte; the data size
    // checked last does not count it.
    EXPECT_EQ(U32(p + 4), r.size - 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 8), "WAVEfmt ");
    EXPECT_EQ(U32(p + 16), 16u);
    EXPECT_EQ(U16(p + 20), 1u); // PCM
    EXPECT_EQ(U16(p + 22), 1u); // mono
    EXPECT_EQ(U32(p + 24), c.rate);
    // Bytes per second for one channel: 11025 * 2 and 22050 * 1 both give 22050.
    EXPECT_EQ(U32(p + 28), c.rate * (c.bits / 8));
    EXPECT_EQ(U16(p + 32), c.bits / 8);
    EXPECT_EQ(U16(p + 34), c.bits);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 36), 4), "data");
    EXPECT_EQ(U32(p + 40), c.dataBytes);
}

INSTANTIATE_TEST_SUITE_P(Sounds, WaveTest,
                         ::testing::Values(WaveCase{ResEatSound, 11025, 16, 2544},
                                           WaveCase{ResStartMusic, 22050, 8, 231003}));

TEST(Sounds, ChirpPeaksNearEightPercentAndFadesOut)
{
    const Resource r = FindResource(ResEatSound);
    ASSERT_EQ(r.size, 44u + 2544u);
    int peak = 0, tail = 0;
    for (int i = 0; i < 1272; ++i) {
        // The cast restores the sign of the 16-bit sample; without it small negative values would
        // read as nearly 65536.
        const int v = std::abs(static_cast<int16_t>(U16(r.data + 44 + 2 * i)));
        peak = std::max(peak, v);
        // The last 40 of 1272 samples, under 4 ms at 11025 a second. Ending near zero avoids a
        // click when the clip stops.
        if (i >= 1272 - 40)
            tail = std::max(tail, v);
    }
    EXPECT_GT(peak, 32767 * 5 / 100);
    EXPECT_LT(peak, 32767 * 11 / 100);
    EXPECT_LT(tail, 100);
}

TEST(Sounds, MusicIsLoudAndFadesOverItsLastHalfSecond)
{
    const Resource r = FindResource(ResStartMusic);
    // The file holds one pad byte more than there are samples. The loop below stops before it,
    // since taken as a sample it could spoil the silence check.
    ASSERT_EQ(r.size, 44u + 231004u);
    int peak = 0, last = 0, fadeStart = 0;
    for (int i = 0; i < 231003; ++i) {
        // 8-bit WAVE samples are unsigned with silence at 128, so 255 gives 127 and 0 gives 128.
        // The upper limit on the peak therefore rules out a sample of 0.
        const int v = std::abs(r.data[44 + i] - 128);
        peak = std::max(peak, v);
        if (i >= 231003 - 200)
            last = std::max(last, v);
        // At 22050 samples a second the last half second is 11025 samples. This window is the 2000
        // just before it, samples 217978 to 219977, where the music must still be heard.
        if (i >= 231003 - 11025 - 2000 && i < 231003 - 11025)
            fadeStart = std::max(fadeStart, v);
    }
    EXPECT_GT(peak, 110);
    EXPECT_LE(peak, 127);
    EXPECT_GT(fadeStart, 20) << "still playing before the fade";
    EXPECT_LT(last, 4) << "silent at the end";
}

} // namespace

// The pictures are stored in the binary as PNG (a fifth of the bytes) but must show
// exactly the pixels of the BMPs they were made from; a damaged or foreign PNG is refused
// with a reason, never half decoded.
TEST(StoredPictures, EachDecodesToThePixelsOfItsBmp)
{
    const struct
    {
        int id;
        const char* file;
    } pictures[] = {{ResTileSheet, "tilesheet"},
                    {ResGameOver, "gameover"},
                    {ResSidebar, "sidebar"},
                    {ResBackdrop, "backdrop"},
                    {ResIcon, "icon"}};
    for (const auto& p : pictures) {
        std::vector<uint8_t> bmp;
        ASSERT_TRUE(ReadWholeFile(std::string(VOKRA_SOURCE_DIR) + "/res/" + p.file + ".bmp", bmp));
        const auto want = DecodeBmp(bmp.data(), bmp.size());
        const Resource r = FindResource(p.id);
        ASSERT_TRUE(r) << p.file;
        const auto got = DecodePicture(r.data, r.size);
        ASSERT_TRUE(want && got) << p.file;
        // Equal sizes are asserted first because the row comparison reads as many pixels from the
        // decoded picture as the BMP has.
        ASSERT_EQ(got->Width(), want->Width()) << p.file;
        ASSERT_EQ(got->Height(), want->Height()) << p.file;
        for (int32_t y = 0; y < want->Height(); ++y)
            ASSERT_TRUE(std::equal(want->Row(y), want->Row(y) + want->Width(), got->Row(y)))
                << p.file << " row " << y;
        EXPECT_LT(r.size, bmp.size() / 2) << p.file << " is stored compressed";
    }
    const Resource sheet = FindResource(ResTileSheet);
    std::vector<uint8_t> cut(sheet.data, sheet.data + sheet.size / 2);
    std::string error;
    EXPECT_FALSE(DecodePicture(cut.data(), cut.size(), &error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> damaged(sheet.data, sheet.data + sheet.size);
    // The first 100 bytes stay intact, so the PNG signature and image header are still recognised
    // and the damage has to be noticed in what follows. XOR with a nonzero value is sure to change
    // each byte it touches.
    for (size_t i = 100; i < damaged.size(); i += 97)
        damaged[i] ^= 0x5A;
    // Without this the message from the cut picture would satisfy the last check.
    error.clear();
    EXPECT_FALSE(DecodePicture(damaged.data(), damaged.size(), &error));
    EXPECT_FALSE(error.empty());
}

// The page stores its pictures as the surface's own 5-6-5 pixels behind a 16-byte header
// (web/picture565.mjs writes them); a header that does not fit its pixels is refused
// with a reason, never read past its end.
TEST(StoredPictures, FiveSixFivePicturesDecodeToTheirPixelsOrAreRefused)
{
    // The pixel byte count is given apart from the size, so that a header can be built that
    // contradicts its pixels. Width and height follow the eight-byte tag, low byte first.
    const auto picture = [](uint32_t width, uint32_t height, size_t pixelBytes) {
        std::vector<uint8_t> bytes = {'V', 'O', 'K', 'R', 'A', '5', '6', '5'};
        for (uint32_t v : {width, height})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        for (size_t i = 0; i < pixelBytes; ++i)
            bytes.push_back(static_cast<uint8_t>(0x11 * (i + 1)));
        return bytes;
    };
    const std::vector<uint8_t> good = picture(3, 2, 12);
    const auto surface = DecodePicture(good.data(), good.size());
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->Width(), 3);
    ASSERT_EQ(surface->Height(), 2);
    // The pixel bytes run 0x11, 0x22 and so on, low byte first, so the first pixel is 0x2211.
    // Three pixels take six bytes with no row padding, so row 1 begins with bytes 0x77 and 0x88.
    EXPECT_EQ(surface->Row(0)[0], 0x2211);
    EXPECT_EQ(surface->Row(0)[2], 0x6655);
    EXPECT_EQ(surface->Row(1)[0], 0x8877);
    EXPECT_EQ(surface->Row(1)[2], 0xCCBB);

    // A 3 x 2 picture needs exactly 12 pixel bytes, hence 11 and 13. The 8193 wide one has the
    // right byte count, so only its width can condemn it. In 32-bit arithmetic the huge size wraps
    // to 0 bytes and would seem to match its empty pixels. Twelve header bytes end before the
    // height.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"pixels cut short", picture(3, 2, 11)},
        {"bytes past the pixels", picture(3, 2, 13)},
        {"no width", picture(0, 2, 0)},
        {"no height", picture(3, 0, 0)},
        {"too wide", picture(8193, 1, 2 * 8193)},
        {"a size whose pixels overflow", picture(0x80000000u, 0x80000000u, 0)},
        {"the header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
