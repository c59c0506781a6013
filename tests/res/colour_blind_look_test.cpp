// The colour-blind-safe look: after simulating deuteranopia, protanopia and tritanopia,
// the eater and the ghosts stay apart, and the eater, the ghosts and the pellets stand
// out from every floor of the shipped level, by a CIE76 colour difference of at least 30;
// the radar's ghost dots stand out from the radar. The table is printed.
#include <gtest/gtest.h>

#include "tests/support/colour_distance.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "gfx/figures.h"
#include "gfx/looks.h"
#include "platform/bitmap.h"
#include "platform/resources.h"
#include "world/data_file.h"
#include "world/world.h"

namespace {

// One limit serves every pair compared below, for unaltered colours as well as for the three
// simulations.
constexpr double Required = 30.0;

// Gamma-encoded channels from 0 to 255, kept as doubles so that sums and means of many pixels lose
// nothing to rounding.
struct Rgb
{
    double r = 0, g = 0, b = 0;
};

// Turns linear light from 0 to 1 back into an encoded channel. The clamp is needed because the
// matrices have negative entries and some above 1: pure blue under protanopia gives red -0.204868,
// which becomes 0.
double Encoded(double linear)
{
    const double v = std::fmin(1.0, std::fmax(0.0, linear));
    return 255.0 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
struct Simulation
{
    const char* name;
    // Each row makes one output channel from linear red, green and blue. The rows sum to 1 up to
    // rounding, so greys keep their colour; the identity matrix sends normal vision down the same
    // path.
    double m[3][3];
};
constexpr Simulation Simulations[] = {
    {"none", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

// The order matters: the matrices apply to linear light, so the channels are decoded before the
// product and encoded again after it.
Rgb Simulate(const Rgb& c, const Simulation& s)
{
    const double l[3] = {LinearChannel(c.r), LinearChannel(c.g), LinearChannel(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = Encoded(s.m[i][0] * l[0] + s.m[i][1] * l[1] + s.m[i][2] * l[2]);
    return Rgb{out[0], out[1], out[2]};
}

// CIE 1976 colour difference, through XYZ under D65.
double DeltaE(const Rgb& a, const Rgb& b)
{
    return DeltaE76(LabOf(a.r, a.g, a.b), LabOf(b.r, b.g, b.b));
}

// Means of pixel sets of a picture.
class Picture
{
public:
    // A failed load leaves the surface null, and the other methods use it unchecked, so a test
    // asserts Loaded first.
    explicit Picture(int id)
    {
        const Resource r = FindResource(id);
        if (r)
            surface = DecodePicture(r.data, r.size);
    }
    // Gives out the surface for changing. The tests use it to apply the look to their own decoded
    // copy, so neither test sees the other's changes.
    Surface* operator->() { return surface.get(); }
    bool Loaded() const { return surface != nullptr; }
    uint16_t Px(int x, int y) const { return surface->PixelAt(x, y); }
    uint16_t Cell(int cell, int x, int y) const
    {
        return Px(cell % 60 * 10 + x, cell / 60 * 10 + y);
    }

    // The predicate gets coordinates of the whole picture, not offsets into the rectangle, so it
    // can look at neighbouring or partner pixels itself.
    template <typename Keep> Rgb Mean(int left, int top, int w, int h, Keep keep) const
    {
        Rgb sum;
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                if (!keep(x, y))
                    continue;
                uint8_t r, g, b;
                Rgb565ToRgb888(Px(x, y), r, g, b);
                sum.r += r;
                sum.g += g;
                sum.b += b;
                ++n;
            }
        // With no pixel kept the result is black, which the pellet search below takes to mean that
        // nothing was found.
        return n == 0 ? sum : Rgb{sum.r / n, sum.g / n, sum.b / n};
    }

    // A figure's body: its pixels that do not border the key (the outline does).
    Rgb Body(int first, int cells) const
    {
        Rgb sum;
        // Read from the picture rather than written as a constant, so it is whatever the corner
        // holds after the look was applied.
        const uint16_t key = Px(0, 0);
        for (int c = first; c < first + cells; ++c) {
            const int left = c % 60 * 10, top = c / 60 * 10;
            const Rgb m = Mean(left, top, 10, 10, [&](int x, int y) {
                if (Px(x, y) == key)
                    return false;
                const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& s : d) {
                    // A pixel on the cell's edge has a neighbour outside and is dropped too. The
                    // bounds are tested before the neighbour is read, so the next cell's picture
                    // never decides.
                    const int nx = x + s[0], ny = y + s[1];
                    if (nx < left || ny < top || nx >= left + 10 || ny >= top + 10 ||
                        Px(nx, ny) == key)
                        return false;
                }
                return true;
            });
            // Each cell's mean gets the same weight, however many body pixels it has, so a wide
            // open mouth counts as much as a closed one.
            sum.r += m.r / cells;
            sum.g += m.g / cells;
            sum.b += m.b / cells;
        }
        return sum;
    }

private:
    std::unique_ptr<Surface> surface;
};

std::set<int32_t> FloorsOfTheLevel()
{
    DataFile data;
    std::string message;
    EXPECT_EQ(ReadDataFile(std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat", data, message),
              DataFileStatus::Ok)
        << message;
    std::set<int32_t> floors;
    for (const int32_t v : data.tiles)
        if (World::IsPassable(v)) {
            // The level may hold either picture of a floor, while play can show both, so both
            // enter the set: tile 721 adds 720 and 721.
            floors.insert(v & ~1);
            floors.insert(v | 1);
        }
    return floors;
}

} // namespace

TEST(ColourBlindLook, FiguresStayApartUnderEverySimulation)
{
    Picture sheet(ResTileSheet), sidebar(ResSidebar);
    ASSERT_TRUE(sheet.Loaded());
    ASSERT_TRUE(sidebar.Loaded());
    ApplyColourBlindLook(*sheet.operator->());

    const Rgb eater = sheet.Body(EaterFirstCell, EaterCells);
    const Rgb ghost = sheet.Body(GhostFirstCell, GhostCells);
    const std::set<int32_t> floors = FloorsOfTheLevel();
    ASSERT_FALSE(floors.empty());
    // The pellet: the pixels its floor has and the eaten floor has not, lit ones only.
    Rgb pellet;
    int pellets = 0;
    // Every floor is judged as the plain mean of its cell, with and without its pellet, since
    // figures are seen against both.
    std::vector<Rgb> grounds;
    for (const int32_t floor : floors) {
        grounds.push_back(
            sheet.Mean(floor % 60 * 10, floor / 60 * 10, 10, 10, [](int, int) { return true; }));
        // An odd cell is the eaten picture and serves only as ground; the pellet is found from its
        // even partner.
        if ((floor & 1) != 0)
            continue;
        // The pixel offset to the eaten picture. For floor 720 it is (10, 0), as the partner 721
        // is the next cell in the row.
        const int dx = 10 * ((floor | 1) % 60 - floor % 60),
                  dy = 10 * ((floor | 1) / 60 - floor / 60);
        const Rgb m = sheet.Mean(floor % 60 * 10, floor / 60 * 10, 10, 10, [&](int x, int y) {
            uint8_t r, g, b;
            Rgb565ToRgb888(sheet.Px(x, y), r, g, b);
            return sheet.Px(x, y) != sheet.Px(x + dx, y + dy) && r + g + b > 600;
        });
        // A floor without bright differing pixels yields black. Averaging that in would darken the
        // pellet's colour.
        if (m.r + m.g + m.b > 0) {
            pellet.r += m.r;
            pellet.g += m.g;
            pellet.b += m.b;
            ++pellets;
        }
    }
    ASSERT_GT(pellets, 0);
    pellet = Rgb{pellet.r / pellets, pellet.g / pellets, pellet.b / pellets};
    uint8_t dr, dg, db;
    // One corner pixel stands for the whole dot. It comes from the sheet after the look was
    // applied, while the sidebar behind it is used as loaded.
    Rgb565ToRgb888(sheet.Px(RadarDot.left, RadarDot.top), dr, dg, db);
    const Rgb dot{double(dr), double(dg), double(db)};
    const Rgb radar = sidebar.Mean(0, 400, 200, 200, [](int, int) { return true; });

    std::printf("%-13s %12s %14s %14s %15s %12s\n", "simulation", "eater-ghost", "eater-floor",
                "ghost-floor", "pellet-floor", "dot-radar");
    for (const Simulation& s : Simulations) {
        // The smallest distance over all grounds decides, so a single floor that is too similar
        // fails the figure. Figure and ground are both simulated before they are compared.
        auto worstOnFloors = [&](const Rgb& figure) {
            double worst = 1e9;
            for (const Rgb& g : grounds)
                worst = std::fmin(worst, DeltaE(Simulate(figure, s), Simulate(g, s)));
            return worst;
        };
        const double eg = DeltaE(Simulate(eater, s), Simulate(ghost, s));
        const double ef = worstOnFloors(eater), gf = worstOnFloors(ghost),
                     pf = worstOnFloors(pellet);
        const double dotOnRadar = DeltaE(Simulate(dot, s), Simulate(radar, s));
        // Printed before the checks, which are non-fatal, so the table comes out complete even
        // when a row fails.
        std::printf("%-13s %12.1f %14.1f %14.1f %15.1f %12.1f\n", s.name, eg, ef, gf, pf,
                    dotOnRadar);
        EXPECT_GE(eg, Required) << s.name;
        EXPECT_GE(ef, Required) << s.name;
        EXPECT_GE(gf, Required) << s.name;
        EXPECT_GE(pf, Required) << s.name;
        EXPECT_GE(dotOnRadar, Required) << s.name;
    }
}

TEST(ColourBlindLook, ShapeCuesDoNotNeedColour)
{
    Picture sheet(ResTileSheet);
    ASSERT_TRUE(sheet.Loaded());
    ApplyColourBlindLook(*sheet.operator->());
    const uint16_t key = sheet.Px(0, 0);
    // Packed to the surface's format so that rim pixels can be matched exactly.
    const uint16_t rim = Rgb565(EaterOutline.r, EaterOutline.g, EaterOutline.b);
    // Every eater picture has the bright rim all round it; no ghost picture has any.
    for (int c = EaterFirstCell; c < EaterFirstCell + EaterCells; ++c) {
        int rimPixels = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                rimPixels += sheet.Cell(c, x, y) == rim;
        EXPECT_GE(rimPixels, 16) << "eater cell " << c;
    }
    for (int c = GhostFirstCell; c < GhostFirstCell + GhostCells; ++c) {
        int dark = 0, shown = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint16_t p = sheet.Cell(c, x, y);
                EXPECT_NE(p, rim) << "ghost cell " << c;
                // The key is left out before brightness is measured; empty ground must not pass
                // for outline or eyes.
                if (p == key)
                    continue;
                ++shown;
                uint8_t r, g, b;
                Rgb565ToRgb888(p, r, g, b);
                // The sum of three channels can reach 765, so below 150 means an average under 50
                // in each.
                dark += r + g + b < 150;
            }
        // The ghosts keep their dark outline and eyes: light against dark, not hue alone.
        EXPECT_GT(shown, 40) << "ghost cell " << c;
        EXPECT_GT(dark, 8) << "ghost cell " << c;
    }
}
