// The player and the ghosts must be found at a glance on every floor of the shipped
// level: each figure's body or its outline stands out from the floor's mean colour by a
// luminance contrast of at least 4.5 : 1, and the two figures differ clearly in colour.
#include <gtest/gtest.h>

#include "tests/support/colour_distance.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/bitmap.h"
#include "platform/resources.h"
#include "world/data_file.h"
#include "world/world.h"

namespace {

// Decodes the tile sheet from the program's resources, reduces figure frames and floor cells to
// mean colours, and checks the distances between those colours. Pixels pass from Sheet as 5-6-5
// values into Mean, whose channels run 0 to 255, and then to Contrast or DeltaE. The first test
// pairs the frames with the floors read from the level file; the second compares the averaged
// bodies of the two kinds and needs no level. Both must assert Loaded before reading pixels.
const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

struct Mean
{
    // The zeros matter: Add accumulates weighted pixels on top of them.
    double r = 0, g = 0, b = 0;
};

// Relative luminance of an sRGB colour, as the WCAG defines it.
double Luminance(const Mean& c)
{
    // The mean is taken over gamma-coded channels; only here does it become linear light.
    return 0.2126 * LinearChannel(c.r) + 0.7152 * LinearChannel(c.g) + 0.0722 * LinearChannel(c.b);
}

double Contrast(const Mean& a, const Mean& b)
{
    // Ordering by fmax and fmin makes the arguments interchangeable and the ratio at least 1;
    // white on black gives 1.05 / 0.05 = 21.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

// CIE 1976 colour difference, through XYZ under D65.
double DeltaE(const Mean& a, const Mean& b)
{
    return DeltaE76(LabOf(a.r, a.g, a.b), LabOf(b.r, b.g, b.b));
}

// Cells are 10 x 10 pixels, 60 to a row, numbered from the top left. The surface stays null when
// the resource is not found, and the pixel readers dereference it unchecked.
class Sheet
{
public:
    Sheet()
    {
        const Resource r = FindResource(ResTileSheet);
        if (r)
            surface = DecodePicture(r.data, r.size);
    }
    bool Loaded() const { return surface != nullptr; }
    uint16_t Px(int cell, int x, int y) const
    {
        // Cell 125, for example, is column 5 of row 2, so its corner lies at (50, 20).
        return surface->PixelAt(cell % 60 * 10 + x, cell / 60 * 10 + y);
    }
    // This corner also belongs to cell 0, the player's first frame, so that pixel must stay
    // background.
    uint16_t Key() const { return surface->PixelAt(0, 0); }

    Mean CellMean(int cell) const
    {
        Mean m;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                Add(m, Px(cell, x, y), 0.01);
        // The weight 0.01 is one over the cell's 100 pixels; key-coloured pixels count too.
        return m;
    }

    // A keyed figure falls into its outline (the colour that borders the key most often)
    // and its body (every other figure pixel).
    struct Figure
    {
        Mean body, outline;
    };
    Figure FigureColours(int cell) const
    {
        std::map<uint16_t, int> border;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint16_t p = Px(cell, x, y);
                if (p != Key() && TouchesKey(cell, x, y))
                    ++border[p];
            }
        uint16_t outline = Key();
        int most = 0;
        // The map runs in ascending pixel value and the comparison is strict, so a tie goes to the
        // lowest value. If no figure pixel borders the key, outline remains the key colour and the
        // body takes in the whole figure.
        for (const auto& [colour, count] : border)
            if (count > most) {
                most = count;
                outline = colour;
            }
        Figure f;
        int bodyCount = 0;
        // Counted in a pass of its own because the weight below needs the total. With no body
        // pixels, nothing is added, so there is no division by zero and the body stays black.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                bodyCount += Px(cell, x, y) != Key() && Px(cell, x, y) != outline;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint16_t p = Px(cell, x, y);
                if (p != Key() && p != outline)
                    Add(f.body, p, 1.0 / bodyCount);
            }
        Add(f.outline, outline, 1.0);
        return f;
    }

private:
    static void Add(Mean& m, uint16_t p, double weight)
    {
        uint8_t r, g, b;
        Rgb565ToRgb888(p, r, g, b);
        m.r += r * weight;
        m.g += g * weight;
        m.b += b * weight;
    }
    bool TouchesKey(int cell, int x, int y) const
    {
        // Only the four direct neighbours inside the cell count, so an adjacent frame cannot
        // influence the outline, and the cell's edge is not itself a border.
        const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : d) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx >= 0 && ny >= 0 && nx < 10 && ny < 10 && Px(cell, nx, ny) == Key())
                return true;
        }
        return false;
    }
    std::unique_ptr<Surface> surface;
};

// Every floor cell the shipped level shows: its pellet floors and their eaten pictures.
std::set<int32_t> FloorsOfTheLevel()
{
    DataFile data;
    std::string message;
    // A failed read is recorded but does not stop the test here; the caller's check for an empty
    // set does that if no floors came back.
    EXPECT_EQ(ReadDataFile(ShippedLevel, data, message), DataFileStatus::Ok) << message;
    std::set<int32_t> floors;
    for (const int32_t v : data.tiles)
        if (World::IsPassable(v)) {
            floors.insert(v);
            // Setting the lowest bit gives the eaten picture; the set drops repeats when a value
            // already has it.
            floors.insert(v | 1);
        }
    return floors;
}

struct FigureKind
{
    const char* name;
    int firstCell, frames;
};
const FigureKind kPlayer{"player", 0, 28};
const FigureKind kGhost{"ghost", 60, 35};

TEST(FigureContrast, EveryFigureFrameStandsOutOnEveryFloorOfTheLevel)
{
    const Sheet sheet;
    ASSERT_TRUE(sheet.Loaded());
    const std::set<int32_t> floors = FloorsOfTheLevel();
    ASSERT_FALSE(floors.empty());
    std::printf("floor  %-26s %-26s\n", "player body / outline", "ghost body / outline");
    for (const int32_t floor : floors) {
        const Mean ground = sheet.CellMean(floor);
        std::string row;
        for (int k = 0; k < 2; ++k) {
            const FigureKind& kind = k == 0 ? kPlayer : kGhost;
            double body = 1e9, outline = 1e9;
            for (int f = 0; f < kind.frames; ++f) {
                const Sheet::Figure fig = sheet.FigureColours(kind.firstCell + f);
                const double cb = Contrast(ground, fig.body), co = Contrast(ground, fig.outline);
                // The minima are kept separately for the printed table. Frames at 3.0 / 6.0 and
                // 7.0 / 2.0 print as 3.00 / 2.00, though each passes through its better half.
                body = std::fmin(body, cb);
                outline = std::fmin(outline, co);
                EXPECT_GE(std::fmax(cb, co), 4.5) << kind.name << " frame " << f << " on floor "
                                                  << floor << ": body " << cb << ", outline " << co;
            }
            char cellText[40];
            std::snprintf(cellText, sizeof cellText, "%5.2f / %5.2f", body, outline);
            row += std::string(" ") + cellText + "            ";
        }
        std::printf("%5d %s\n", floor, row.c_str());
    }
}

TEST(FigureContrast, PlayerAndGhostsAreDifferentYellows)
{
    const Sheet sheet;
    ASSERT_TRUE(sheet.Loaded());
    auto meanBody = [&](const FigureKind& kind) {
        Mean m;
        for (int f = 0; f < kind.frames; ++f) {
            const Mean b = sheet.FigureColours(kind.firstCell + f).body;
            // Each frame weighs the same, however many body pixels it has.
            m.r += b.r / kind.frames;
            m.g += b.g / kind.frames;
            m.b += b.b / kind.frames;
        }
        return m;
    };
    const Mean player = meanBody(kPlayer), ghost = meanBody(kGhost);
    const double difference = DeltaE(player, ghost);
    std::printf("player body %.0f %.0f %.0f, ghost body %.0f %.0f %.0f, CIELAB dE %.1f\n", player.r,
                player.g, player.b, ghost.r, ghost.g, ghost.b, difference);
    EXPECT_GE(difference, 40.0);
    // Both stay yellow: red and green well above blue.
    for (const Mean& m : {player, ghost}) {
        EXPECT_GT(m.r, m.b + 40);
        EXPECT_GT(m.g, m.b + 40);
    }
}

} // namespace
