// The wall textures that span 3 x 3 (or 2 x 2) cells. Each is sampled on a torus of
// its own size, so a map can repeat it in both directions without a seam.
#include <cmath>
#include <functional>

#include "art.h"
#include "noise.h"

namespace {

using Texture = std::function<Colour(double x, double y)>; // x, y in 0..30

Colour Ramp(const Colour* stops, int count, double t)
{
    // Spreads 0..1 over the gaps between stops, so `count` must be at least 2. With four stops,
    // 0.5 becomes 1.5, halfway between stops 1 and 2. Values outside the range take the end
    // colours, which callers use when they stretch their noise.
    t = Clamp01(t) * (count - 1);
    // At `t` = 1 the index would be the last stop, with no neighbour after it. Stepping back one
    // gives a fraction of 1, which is the last stop's colour.
    int i = static_cast<int>(t);
    if (i >= count - 1)
        i = count - 2;
    return Mix(stops[i], stops[i + 1], t - i);
}

// Fractal noise on the 30-pixel torus: four lattice cells across at the base octave.
double N(double x, double y, uint32_t seed, int octaves = 4)
{
    // 30 / 7.5 = 4, the period passed on, so the pattern closes at the edge. Callers may multiply
    // x and y by whole numbers, as 2 gives 8 cells or two full periods; a fraction such as 1.5 in
    // one period's place would show a seam unless it still gave a multiple of 4.
    return Fbm(x / 7.5, y / 7.5, 4, octaves, seed);
}

// Domain warp: the point pushed along two noise fields.
void Warp(double& x, double& y, double amount, uint32_t seed)
{
    // Both offsets are read before the point moves, so the second doesn't depend on the first. The
    // moved point can lie outside 0..30, so feed it only to functions that repeat every 30 pixels.
    const double wx = N(x, y, seed, 3) - 0.5;
    const double wy = N(x + 11, y + 7, seed + 1, 3) - 0.5;
    x += amount * wx;
    y += amount * wy;
}

double Wave(double t)
{
    // Turns a sine into 0..1 with one cycle per unit of `t`. A texture stays seamless when `t`
    // changes by a whole number across its width and height.
    return 0.5 + 0.5 * DetSin(2 * kPi * t);
}

Colour Camouflage(double x, double y)
{
    const double n = N(x, y, 11);
    const Colour c[4] = {{62, 78, 40}, {98, 110, 56}, {120, 96, 60}, {48, 58, 36}};
    // Hard thresholds instead of a blend give the patches sharp edges; the finer noise below only
    // varies their brightness.
    const int band = n < 0.42 ? 0 : n < 0.5 ? 1 : n < 0.58 ? 2 : 3;
    return c[band] * (0.9 + 0.2 * N(x * 2, y * 2, 12, 2));
}

Colour Water(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 14, 21);
    const double n = N(wx, wy, 22);
    // Zero along the contour where the noise is 0.5, so the light forms thin winding lines. They
    // fade out once `caustic` reaches 1 / 3.2, which is noise about 0.16 away from the middle.
    const double caustic = std::fabs(n - 0.5) * 2;
    const Colour deep{20, 60, 130}, light{140, 210, 250};
    return Mix(deep, light, Clamp01(1 - caustic * 3.2) * 0.8 + 0.1 * N(x, y, 23));
}

Colour Rings(double x, double y)
{
    // Opposite edges lie equally far from the centre (15 at x = 0 and at x = 30), so the rings
    // meet across the seam. The noise added to `d` bends them.
    const double dx = std::fmin(std::fabs(x - 15), 30 - std::fabs(x - 15));
    const double dy = std::fmin(std::fabs(y - 15), 30 - std::fabs(y - 15));
    const double d = std::sqrt(dx * dx + dy * dy) + 3 * N(x, y, 31);
    const double r = Wave(d / 4.0);
    return Mix(Colour{120, 60, 30}, Colour{210, 150, 80}, r) * (0.85 + 0.2 * N(x, y, 32));
}

Colour Metal(double x, double y)
{
    // Cells of 7.5 by 1.5 pixels draw the noise out into horizontal streaks. The periods 4 and 20
    // are 30 divided by those sizes and must change with them.
    const double streak = Fbm2(x / 7.5, y / 1.5, 4, 20, 3, 41) * 0.7 + 0.3 * N(x, y, 42);
    Colour c = Mix(Colour{110, 115, 125}, Colour{190, 195, 205}, streak);
    // A plate per cell, with a rivet in its top left corner.
    const double px = std::fmod(x, 10.0), py = std::fmod(y, 10.0);
    if (px < 0.6 || py < 0.6)
        c = Mix(c, Colour{230, 235, 240}, 0.5);
    else if (px > 9.4 || py > 9.4)
        c = c * 0.55;
    // The rivet is a disc of radius about 1.14 centred at (2.2, 2.2). `rx + ry` is negative
    // towards the upper left, which makes that side bright.
    const double rx = px - 2.2, ry = py - 2.2;
    if (rx * rx + ry * ry < 1.3)
        c = Mix(Colour{90, 95, 105}, Colour{235, 240, 250}, Clamp01(0.5 - 0.4 * (rx + ry)));
    return c;
}

Colour Tiger(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 10, 51);
    // Four stripes cross the width and the slant adds one over the height. Both are whole numbers,
    // so the stripes join at the edges.
    const double s = Wave(wx / 7.5 + wy / 30);
    const Colour orange{230, 130, 30}, dark{50, 28, 16};
    return Mix(orange * (0.85 + 0.3 * N(x, y, 52)), dark, SmoothStep(0.72, 0.82, s));
}

Colour Gold(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 12, 61);
    const Colour stops[4] = {{120, 80, 20}, {200, 150, 40}, {255, 220, 110}, {255, 250, 210}};
    // Stretches the noise around 0.5 to use more of the ramp: 0.5 stays 0.5, while values under
    // about 0.14 or over about 0.86 land on the end stops.
    return Ramp(stops, 4, N(wx, wy, 62) * 1.4 - 0.2);
}

Colour Swirl(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 18, 71);
    // The second warp starts from the point the first one moved, which folds the bands more than
    // one larger push would.
    Warp(wx, wy, 12, 73);
    const double s = Wave(N(wx, wy, 74) * 3);
    return Mix(Colour{60, 20, 90}, Colour{200, 120, 230}, s);
}

Colour Marble(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 16, 81);
    // Two sine cycles fit across the tile along each axis, and the absolute value touches zero
    // twice a cycle. The dark veins follow those zeros, while `v` is under 0.18.
    const double v = std::fabs(DetSin(2 * kPi * (wx + wy) / 30 * 2));
    const double vein = 1 - SmoothStep(0.0, 0.18, v);
    Colour c = Mix(Colour{215, 212, 205}, Colour{245, 244, 240}, N(x, y, 82));
    return Mix(c, Colour{95, 100, 110}, vein * 0.8);
}

Colour Sand(double x, double y)
{
    const double ripple = Wave((y + 2.5 * N(x, y, 91)) / 5.0);
    // Cells are half a pixel wide, so each of the four samples PaintTexture takes in a pixel reads
    // its own grain: at 0.25 and 0.75 the indices are 0 and 1.
    const double grain = Lattice(static_cast<int>(x * 2), static_cast<int>(y * 2), 92);
    return Colour{200, 170, 110} * (0.8 + 0.15 * ripple + 0.1 * grain);
}

Colour Ice(double x, double y)
{
    const Cells c = Worley(x / 7.5, y / 7.5, 4, 101);
    // The nearest and second nearest cell points are equally far away on a cell border, so a small
    // `f2 - f1` marks the cracks.
    const double crack = 1 - SmoothStep(0.0, 0.08, c.f2 - c.f1);
    Colour base =
        Mix(Colour{160, 210, 235}, Colour{230, 248, 255}, c.id * 0.6 + 0.4 * N(x, y, 102));
    return Mix(base, Colour{90, 140, 180}, crack);
}

Colour Lava(double x, double y)
{
    const Cells c = Worley(x / 6.0, y / 6.0, 5, 111);
    const double glow = 1 - SmoothStep(0.0, 0.22, c.f2 - c.f1);
    const Colour crust = Colour{70, 30, 25} * (0.8 + 0.5 * N(x, y, 112));
    // Squaring the inner glow keeps yellow to the middle of a crack; towards its rim the colour
    // turns orange and then crust.
    return Mix(crust, Mix(Colour{255, 120, 20}, Colour{255, 230, 90}, glow * glow), glow);
}

Colour Moss(double x, double y)
{
    const double stone = N(x, y, 121);
    const double moss = SmoothStep(0.45, 0.6, N(x + 5, y + 9, 122));
    Colour c = Mix(Colour{95, 95, 90}, Colour{150, 150, 140}, stone);
    return Mix(c, Colour{70, 130, 50} * (0.8 + 0.4 * N(x * 2, y * 2, 123, 2)), moss);
}

Colour Planks(double x, double y)
{
    const int plank = static_cast<int>(y / 5);
    // Shifts the grain noise by a different amount for each plank, so the grain doesn't run on
    // from one plank into the next.
    const double offset = Lattice(plank, 0, 131) * 30;
    const double grain = Wave((y + 1.5 * Fbm((x + offset) / 7.5, y / 2.5, 4, 3, 132)) / 1.6);
    Colour c = Mix(Colour{130, 80, 40}, Colour{180, 120, 65}, grain) *
               (0.85 + 0.25 * Lattice(plank, 1, 133));
    const double py = std::fmod(y, 5.0);
    if (py < 0.5)
        c = Mix(c, Colour{230, 190, 140}, 0.4);
    else if (py > 4.5)
        c = c * 0.5;
    return c;
}

Colour Granite(double x, double y)
{
    const double speck = Lattice(static_cast<int>(x * 2), static_cast<int>(y * 2), 141);
    Colour c = Mix(Colour{120, 110, 115}, Colour{180, 165, 165}, N(x, y, 142));
    // The test is made per sample, not per pixel, so a speck usually covers part of a pixel and is
    // softened by the averaging.
    if (speck > 0.85)
        c = Colour{215, 150, 140};
    else if (speck < 0.12)
        c = Colour{60, 55, 60};
    return c;
}

Colour Rust(double x, double y)
{
    const double n = N(x, y, 151);
    const Colour stops[4] = {{90, 45, 25}, {160, 75, 30}, {200, 110, 50}, {120, 120, 120}};
    // The last stop is bare grey metal, reached once the noise is 0.8 or more, since 0.8 * 1.5 -
    // 0.2 = 1.
    return Ramp(stops, 4, n * 1.5 - 0.2) * (0.85 + 0.2 * N(x * 3, y * 3, 152, 2));
}

Colour Jade(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 20, 161);
    const double s = Wave(N(wx, wy, 162) * 2.5);
    return Mix(Colour{20, 110, 70}, Colour{140, 220, 160}, s * s);
}

Colour Cobbles(double x, double y)
{
    const Cells c = Worley(x / 5.0, y / 5.0, 6, 171);
    const double edge = SmoothStep(0.05, 0.25, c.f2 - c.f1);
    const Colour stone =
        Mix(Colour{110, 100, 90}, Colour{175, 165, 150}, c.id) * (0.85 + 0.25 * N(x, y, 172));
    // `edge` acts twice: it blends mortar into stone and also dims the stone near the joint, which
    // makes the cobbles look rounded.
    return Mix(Colour{55, 50, 45}, stone * (0.75 + 0.3 * edge), edge);
}

Colour Clouds(double x, double y)
{
    double wx = x, wy = y;
    Warp(wx, wy, 8, 181);
    const double n = N(wx, wy, 182);
    return Mix(Colour{60, 120, 210}, Colour{245, 248, 255}, SmoothStep(0.45, 0.7, n));
}

Colour Crystal(double x, double y)
{
    const Cells c = Worley(x / 7.5, y / 7.5, 4, 191);
    const double facet = c.id;
    const double edge = SmoothStep(0.0, 0.1, c.f2 - c.f1);
    const Colour face = Mix(Colour{90, 40, 140}, Colour{210, 160, 250}, facet);
    // Here the mix starts from the pale colour, so cell borders are bright lines. A face is
    // brightest at its cell point, where `f1` is 0 and the factor 1.2.
    return Mix(Colour{250, 230, 255}, face * (0.8 + 0.4 * (1 - c.f1)), edge);
}

// A tile at (px, py) inside it, lit on its top and left edges (closer than `lit`, mixed
// towards `light`) and darkened by `shade` on its bottom and right ones (past `shadedX` or
// `shadedY`).
Colour BevelEdges(Colour c, double px, double py, double lit, double shadedX, double shadedY,
                  Colour light, double lightMix, double shade)
{
    // The lit edges are tested first, so the top right and bottom left corners come out light.
    if (px < lit || py < lit)
        return Mix(c, light, lightMix);
    if (px > shadedX || py > shadedY)
        return c * shade;
    return c;
}

Colour Ceramic(double x, double y)
{
    const int tx = static_cast<int>(x / 5), ty = static_cast<int>(y / 5);
    const double px = std::fmod(x, 5.0), py = std::fmod(y, 5.0);
    // Six tiles fit across the 30 pixels. The count must stay even, or two tiles of one colour
    // would meet at the seam.
    Colour c = (tx + ty) % 2 ? Colour{40, 90, 190} : Colour{225, 230, 240};
    c = c * (0.92 + 0.12 * N(x, y, 201));
    return BevelEdges(c, px, py, 0.6, 4.4, 4.4, Colour{255, 255, 255}, 0.35, 0.6);
}

Colour Scales(double x, double y)
{
    const double row = std::floor(y / 5);
    // Odd rows move by half a scale, and the result is centred to run from -2.5 to 2.5. The
    // distance is taken from the middle of the row's top edge, so each scale darkens downwards and
    // outwards.
    const double sx = std::fmod(x + (static_cast<int>(row) % 2) * 2.5, 5.0) - 2.5;
    const double sy = std::fmod(y, 5.0);
    const double d = std::sqrt(sx * sx + sy * sy) / 5.0;
    return Mix(Colour{40, 120, 90}, Colour{150, 220, 140}, Clamp01(1 - d)) *
           (0.85 + 0.2 * N(x, y, 211));
}

Colour Blocks(double x, double y)
{
    // Four courses of 7.5 pixels, so the alternating offset repeats within the 30.
    const int by = static_cast<int>(y / 7.5);
    const double sx = x + (by % 2) * 7.5;
    // The wrap joins the two halves of a block cut by the edge in a shifted course: x = 0 gives
    // 7.5 and block 0, x = 29 gives 36.5, index 2, and so block 0 again.
    const int bx = static_cast<int>(sx / 15) % 2;
    const double px = std::fmod(sx, 15.0), py = std::fmod(y, 7.5);
    Colour c =
        Colour{150, 140, 120} * (0.8 + 0.25 * Lattice(bx, by, 221)) * (0.85 + 0.25 * N(x, y, 222));
    return BevelEdges(c, px, py, 1, 14, 6.5, Colour{235, 225, 200}, 0.4, 0.5);
}

Colour Bark(double x, double y)
{
    // Folding the noise at 0.5 makes sharp dark creases there. Cells of 3.75 by 15 pixels stretch
    // them upright, with 8 and 2 as the matching periods.
    const double ridge = std::fabs(Fbm2(x / 3.75, y / 15.0, 8, 2, 4, 231) * 2 - 1);
    return Mix(Colour{60, 40, 25}, Colour{140, 100, 65}, ridge) * (0.85 + 0.2 * N(x, y, 232));
}

Colour Leopard(double x, double y)
{
    // 20 x 20 pixels: the lattice repeats every 4 cells of 5 pixels.
    const Cells c = Worley(x / 5.0, y / 5.0, 4, 241);
    const Colour fur =
        Mix(Colour{210, 160, 70}, Colour{240, 200, 110}, Fbm(x / 5, y / 5, 4, 3, 242));
    const double ring = SmoothStep(0.22, 0.3, c.f1) * (1 - SmoothStep(0.4, 0.48, c.f1));
    const double core = 1 - SmoothStep(0.18, 0.24, c.f1);
    Colour col = Mix(fur, Colour{60, 35, 15}, ring);
    // The core goes on last, over the ring, because the two overlap between 0.22 and 0.24.
    return Mix(col, Colour{190, 120, 50}, core);
}

void PaintTexture(Image& sheet, int x0, int y0, int size, const Texture& tex)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum;
            // Averages a 2 x 2 grid of samples at 0.25 and 0.75 inside the pixel, which smooths
            // hard edges. Textures get coordinates relative to their own corner, so their place on
            // the sheet doesn't alter the pattern.
            for (int s = 0; s < 4; ++s)
                sum = sum + tex(x + 0.25 + 0.5 * (s % 2), y + 0.25 + 0.5 * (s / 2));
            sheet.Set(x0 + x, y0 + y, sum * 0.25);
        }
}

} // namespace

void DrawTextures(Image& sheet)
{
    // The position in this table is the place on the sheet: entry i starts at x = i * 30, and
    // twenty fill the 600 pixels. Reordering moves a texture to other cells.
    const Texture row[20] = {Camouflage, Water, Rings,   Metal,  Tiger,   Gold,   Swirl,
                             Marble,     Sand,  Ice,     Lava,   Moss,    Planks, Granite,
                             Rust,       Jade,  Cobbles, Clouds, Crystal, Ceramic};
    for (int i = 0; i < 20; ++i)
        PaintTexture(sheet, i * 30, 190, 30, row[i]);
    const Texture extra[3] = {Scales, Blocks, Bark};
    for (int i = 0; i < 3; ++i)
        PaintTexture(sheet, i * 30, 220, 30, extra[i]);
    // Size 20 matches this texture's own period of 4 cells of 5 pixels; painted at 30 it would not
    // tile.
    PaintTexture(sheet, 0, 250, 20, Leopard);
}

Colour SwirlRed(double x, double y, double scale, uint32_t seed)
{
    // Not tiled: sampled on a torus far larger than any screen.
    const double u = x / scale, v = y / scale;
    const int period = 64;
    // The noise is warped in two stages: the first pair of fields moves the point to q, the second
    // pair is read at q, and their result displaces the original point for the final read. This
    // uses `seed` to `seed + 4`, so two patterns need seeds at least 5 apart to share no field.
    const double wx = Fbm(u, v, period, 3, seed) - 0.5;
    const double wy = Fbm(u + 5.2, v + 1.3, period, 3, seed + 1) - 0.5;
    const double qx = u + 3.0 * wx, qy = v + 3.0 * wy;
    const double w2x = Fbm(qx, qy, period, 3, seed + 2) - 0.5;
    const double w2y = Fbm(qx + 1.7, qy + 9.2, period, 3, seed + 3) - 0.5;
    const double n = Fbm(u + 4.0 * w2x, v + 4.0 * w2y, period, 4, seed + 4);
    const double swirl = 0.5 + 0.5 * DetSin(n * 9);
    const Colour stops[4] = {{52, 12, 14}, {90, 20, 22}, {134, 32, 28}, {176, 62, 46}};
    // The bands choose most of the colour and the raw noise tilts it. With `swirl` 1 and `n` 0.5
    // the sum is 0.65, just short of the third stop; Ramp clamps what falls outside 0..1.
    return Ramp(stops, 4, swirl * 0.6 + (n - 0.5) * 0.7 + 0.05);
}
