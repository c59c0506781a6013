// The single-cell map tiles: floors with their pellets, bricks, flames, stripes, blocks
// and the animated pipes. Tiles are drawn opaque, so every one fills its cell.
#include <cmath>
#include <functional>

#include "art.h"
#include "noise.h"

namespace {

using CellShader = std::function<Colour(double u, double v)>;

int CellX(int cell)
{
    return (cell % 60) * kCell;
}
int CellY(int cell)
{
    return (cell / 60) * kCell;
}

// Fills a cell with the mean of 4 x 4 samples of `shade`, for smooth edges.
void PaintCell(Image& sheet, int cell, const CellShader& shade)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            Colour sum;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    sum = sum + shade(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            sheet.Set(x0 + x, y0 + y, sum * (1.0 / 16));
        }
}

// A bevel for square blocks: lighter on the top and left edges, darker bottom and right.
Colour Bevel(Colour c, int x, int y, int size, double strength)
{
    if (x == 0 || y == 0)
        return Mix(c, Colour{255, 255, 255}, 0.35 * strength);
    if (x == size - 1 || y == size - 1)
        return c * (1 - 0.45 * strength);
    if (x == 1 || y == 1)
        return Mix(c, Colour{255, 255, 255}, 0.12 * strength);
    return c;
}

// ---- floors ----

Colour FloorStone(double u, double v, uint32_t seed, Colour dark, Colour light)
{
    // Tiles of a floor repeat every cell: the noise repeats every 10 pixels.
    const double n = Fbm(u / 2.5, v / 2.5, 4, 3, seed);
    const double grain = Lattice(static_cast<int>(u), static_cast<int>(v), seed + 3);
    return Mix(dark, light, Clamp01(n * 0.9 + 0.05 + 0.08 * grain));
}

using FloorFn = std::function<Colour(double, double)>;

enum class Pellet
{
    GreenDot,
    PinkDiamond,
    CreamRing,
    RedDot
};

// Draws the pellet of an even floor cell over its floor, with a soft shadow below right.
void DrawPellet(Image& sheet, int x0, int y0, Pellet kind)
{
    auto shadow = [&](int x, int y) {
        sheet.Set(x0 + x, y0 + y, ToColour(sheet.Get(x0 + x, y0 + y)) * 0.55);
    };
    switch (kind) {
    case Pellet::GreenDot:
    case Pellet::RedDot: {
        const bool green = kind == Pellet::GreenDot;
        const Colour base = green ? Colour{110, 235, 80} : Colour{235, 45, 35};
        const Colour light = green ? Colour{225, 255, 205} : Colour{255, 190, 170};
        const Colour deep = green ? Colour{50, 150, 40} : Colour{160, 20, 20};
        shadow(6, 5);
        shadow(6, 6);
        shadow(5, 6);
        sheet.Set(x0 + 4, y0 + 4, light);
        sheet.Set(x0 + 5, y0 + 4, base);
        sheet.Set(x0 + 4, y0 + 5, base);
        sheet.Set(x0 + 5, y0 + 5, deep);
        break;
    }
    case Pellet::PinkDiamond: {
        const int rows[4][2] = {{4, 5}, {3, 6}, {3, 6}, {4, 5}};
        for (int r = 0; r < 4; ++r) {
            sheet.Set(x0 + rows[r][1] + 1, y0 + 3 + r,
                      ToColour(sheet.Get(x0 + rows[r][1] + 1, y0 + 3 + r)) * 0.55);
        }
        shadow(4, 7);
        shadow(5, 7);
        for (int r = 0; r < 4; ++r)
            for (int x = rows[r][0]; x <= rows[r][1]; ++x) {
                const int lit = (x - 3) + r; // 0 at the top left
                Colour c = Mix(Colour{255, 150, 210}, Colour{200, 60, 140}, lit / 6.0);
                sheet.Set(x0 + x, y0 + 3 + r, c);
            }
        sheet.Set(x0 + 4, y0 + 4, Colour{255, 230, 245});
        break;
    }
    case Pellet::CreamRing:
        for (int y = 3; y <= 6; ++y) {
            shadow(7, y);
            shadow(y, 7);
        }
        for (int y = 3; y <= 6; ++y)
            for (int x = 3; x <= 6; ++x) {
                const bool hole = x >= 4 && x <= 5 && y >= 4 && y <= 5;
                const bool corner = (x == 3 || x == 6) && (y == 3 || y == 6);
                if (hole || corner)
                    continue;
                const double lit = ((x - 3) + (y - 3)) / 6.0;
                sheet.Set(x0 + x, y0 + y, Mix(Colour{255, 248, 215}, Colour{190, 165, 110}, lit));
            }
        sheet.Set(x0 + 4, y0 + 3, Colour{255, 255, 240});
        break;
    }
}

void DrawFloorPair(Image& sheet, int evenCell, const FloorFn& floor, Pellet pellet)
{
    PaintCell(sheet, evenCell, floor);
    PaintCell(sheet, evenCell + 1, floor);
    DrawPellet(sheet, CellX(evenCell), CellY(evenCell), pellet);
}

// ---- walls ----

void DrawBricks(Image& sheet, int cell, uint32_t seed, Colour brick, Colour mortar, int jointTop,
                int jointBottom)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const int course = y / 5;
            const int row = y % 5;
            const int joint = course == 0 ? jointTop : jointBottom;
            if (row == 4 || x == joint) {
                const double n = Lattice(x, y, seed + 9);
                sheet.Set(x0 + x, y0 + y, mortar * (0.85 + 0.2 * n));
                continue;
            }
            // Which brick: left or right of the joint, so each brick gets its own tone.
            const int id = course * 2 + (x > joint ? 1 : 0);
            const double tone = 0.8 + 0.35 * Lattice(id, cell, seed);
            const double n = Fbm(x / 2.5, y / 2.5, 4, 2, seed + 1);
            Colour c = brick * (tone * (0.8 + 0.4 * n));
            const int left = x == (joint + 1) % kCell;
            if (row == 0 || left)
                c = Mix(c, Colour{255, 220, 200}, 0.3);
            else if (row == 3 || x == (joint + kCell - 1) % kCell)
                c = c * 0.7;
            sheet.Set(x0 + x, y0 + y, c);
        }
}

// Cold flames, indigo at the rim to a blue-white core: the eater owns the yellow-orange,
// and a flame beside it must never look like it (all stay beyond a CIE76 distance of 25).
Colour FlameRamp(double t)
{
    const Colour stops[6] = {{24, 10, 64},   {64, 30, 160},   {70, 110, 235},
                             {90, 190, 255}, {180, 235, 255}, {245, 252, 255}};
    t = Clamp01(t) * 5;
    const int i = t >= 5 ? 4 : static_cast<int>(t);
    return Mix(stops[i], stops[i + 1], t - i);
}

void DrawFlame(Image& sheet, int frame)
{
    // The noise repeats every 20 pixels upward and moves 20/16 pixels a frame, so the
    // sixteenth frame leads back into the first.
    const double shift = frame * 20.0 / 16.0;
    PaintCell(sheet, 960 + frame, [&](double u, double v) {
        const double sv = v + shift;
        const double warp = Fbm2(u / 5.0, sv / 5.0, 2, 4, 2, 961) - 0.5;
        const double n = Fbm2((u + 3 * warp) / 2.5, sv / 2.5, 4, 8, 3, 960);
        const double body = 1 - std::fabs(u - 5) / 6.5;
        const double heat = (v / 10.0) * 0.9 + body * 0.35 + (n - 0.5) * 1.1 - 0.1;
        return FlameRamp(heat);
    });
}

void DrawStripes(Image& sheet, int cell, int variant)
{
    PaintCell(sheet, cell, [&](double u, double v) {
        const Colour blue{30, 60, 150};
        const Colour pale{150, 190, 255};
        double s;
        switch (variant) {
        case 0:
            s = std::fmod(u + v, 5.0);
            break;
        case 1:
            s = std::fmod(u + 10 - v, 5.0);
            break;
        case 2:
            s = std::fmod(u + v, 2.5) * 2;
            break;
        case 3:
            s = std::fmod(u + v, 10.0) / 2;
            break;
        default:
            s = std::fmin(std::fmod(u + v, 5.0), std::fmod(u + 10 - v, 5.0));
            break;
        }
        const double stripe = SmoothStep(0.0, 0.6, s) * (1 - SmoothStep(1.4, 2.0, s));
        const double n = Fbm(u / 2.5, v / 2.5, 4, 2, 976 + variant);
        Colour c = Mix(blue * (0.8 + 0.3 * n), pale, stripe * 0.85);
        return c;
    });
}

Colour Hue(int i)
{
    const Colour hues[7] = {{220, 40, 40},  {50, 190, 60},  {50, 90, 220}, {240, 200, 40},
                            {160, 60, 200}, {40, 190, 200}, {240, 120, 30}};
    return hues[i % 7];
}

void DrawBall(Image& sheet, int cell, Colour colour)
{
    PaintCell(sheet, cell, [&](double u, double v) {
        const double dx = u - 5, dy = v - 5;
        const double d2 = dx * dx + dy * dy;
        Colour backing = Colour{70, 62, 58} * (0.9 + 0.25 * Fbm(u / 2.5, v / 2.5, 4, 2, cell));
        if (u < 1 || v < 1)
            backing = backing * 1.3;
        if (u > 9 || v > 9)
            backing = backing * 0.6;
        if (d2 > 4.3 * 4.3) {
            // The ball's shadow falls to the lower right.
            const double sx = u - 5.8, sy = v - 5.8;
            return sx * sx + sy * sy < 4.3 * 4.3 ? backing * 0.6 : backing;
        }
        const double nx = dx / 4.3, ny = dy / 4.3,
                     nz = std::sqrt(std::fmax(0.0, 1 - nx * nx - ny * ny));
        const double light = std::fmax(0.0, -0.55 * nx - 0.62 * ny + 0.56 * nz);
        Colour c = colour * (0.35 + 0.8 * light);
        double shine = Clamp01(light * 1.05);
        shine *= shine;
        shine *= shine;
        shine *= shine;
        return Mix(c, Colour{255, 255, 255}, shine * 0.85);
    });
}

void DrawBevelSquare(Image& sheet, int cell, Colour colour, int seed)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double n = Fbm(x / 2.5, y / 2.5, 4, 3, seed);
            Colour c = colour * (0.8 + 0.35 * n);
            c = Bevel(c, x, y, kCell, 1.0);
            // A second, inner bevel turned the other way makes the face look sunk in.
            if (x >= 2 && x <= 7 && y >= 2 && y <= 7) {
                if (x == 2 || y == 2)
                    c = c * 0.8;
                else if (x == 7 || y == 7)
                    c = Mix(c, Colour{255, 255, 255}, 0.2);
            }
            sheet.Set(x0 + x, y0 + y, c);
        }
}

void DrawStone(Image& sheet, int cell, Colour colour, int seed)
{
    PaintCell(sheet, cell, [&](double u, double v) {
        const double n = Fbm(u / 2.5, v / 2.5, 4, 3, seed);
        const double dx = (u - 5) / 4.6, dy = (v - 5) / 4.4;
        const double d = std::sqrt(dx * dx + dy * dy) + (n - 0.5) * 0.35;
        const Colour mortar{60, 55, 50};
        if (d > 1)
            return mortar;
        const double light = Clamp01(0.6 - 0.5 * dx - 0.55 * dy);
        return colour * ((0.55 + 0.6 * light) * (0.85 + 0.3 * n));
    });
}

void DrawBlocks(Image& sheet)
{
    int cell = 1080;
    for (int i = 0; i < 7; ++i)
        DrawBall(sheet, cell++, Hue(i));
    DrawBricks(sheet, cell++, 31, Colour{190, 70, 45}, Colour{150, 145, 135}, 3, 8);
    DrawBricks(sheet, cell++, 32, Colour{120, 120, 130}, Colour{70, 70, 70}, 6, 1);
    DrawBricks(sheet, cell++, 33, Colour{200, 160, 90}, Colour{110, 90, 60}, 4, 9);
    const Colour stones[4] = {{150, 150, 150}, {200, 170, 120}, {100, 110, 130}, {160, 120, 110}};
    for (int i = 0; i < 4; ++i)
        DrawStone(sheet, cell++, stones[i], 40 + i);
    for (int i = 0; i < 7; ++i)
        DrawBevelSquare(sheet, cell++, Hue(i + 3), 50 + i);
}

// ---- pipes ----

// Colour of the pipe's cross-section at `across` (0..9) pixels from its lit side.
Colour PipeBand(int across, Colour background)
{
    // Bands 1..8: a green pipe lit from one side, a red stripe, then a blue one into shadow.
    static const Colour bands[8] = {{30, 80, 35}, {120, 225, 120}, {50, 165, 65}, {140, 30, 30},
                                    {95, 15, 20}, {90, 140, 240},  {40, 70, 180}, {20, 30, 90}};
    return across >= 1 && across <= 8 ? bands[across - 1] : background;
}

Colour PipeBackground(int x, int y, int seed)
{
    const double n = Fbm(x / 2.5, y / 2.5, 4, 2, seed);
    return Colour{58, 58, 70} * (0.85 + 0.3 * n);
}

const Colour kMark{255, 60, 40};
const Colour kMarkDark{215, 20, 20};

// Vertical pipe cell with its mark at pixel row `markRow`.
void DrawVerticalPipe(Image& sheet, int cell, int markRow)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            sheet.Set(x0 + x, y0 + y, PipeBand(x, PipeBackground(x, y, 1621)));
    sheet.Set(x0 + 4, y0 + markRow, kMark);
    sheet.Set(x0 + 5, y0 + markRow, kMarkDark);
}

void DrawHorizontalPipe(Image& sheet, int cell, int markColumn)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            sheet.Set(x0 + x, y0 + y, PipeBand(y, PipeBackground(x, y, 1680)));
    sheet.Set(x0 + markColumn, y0 + 4, kMark);
    sheet.Set(x0 + markColumn, y0 + 5, kMarkDark);
}

void DrawCrossing(Image& sheet, int cell, int step)
{
    const int x0 = CellX(cell), y0 = CellY(cell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            Colour c = PipeBand(y, PipeBackground(x, y, 1681));
            // The upright pipe runs over the level one; their cores join in the middle.
            const bool core = (x == 4 || x == 5) && (y == 4 || y == 5);
            if (x >= 1 && x <= 8 && !core)
                c = PipeBand(x, c);
            sheet.Set(x0 + x, y0 + y, c);
        }
    sheet.Set(x0 + step, y0 + 4, kMark);
    sheet.Set(x0 + step, y0 + 5, kMarkDark);
    const int row = (4 + step) % kCell;
    sheet.Set(x0 + 4, y0 + row, kMark);
    sheet.Set(x0 + 5, y0 + row, kMarkDark);
}

// A pipe end: `from` 0 right, 1 top, 2 left, 3 bottom; the arrowhead points the other way.
void DrawPipeEnd(Image& sheet, int cell, int from)
{
    PaintCell(sheet, cell, [&](double u, double v) {
        // Canonical picture: the pipe enters from the right and the arrow points left.
        double cu = u, cv = v;
        switch (from) {
        case 1:
            cu = 10 - v;
            cv = u;
            break; // transposed "from left": pipe from the top
        case 2:
            cu = 10 - u;
            break;
        case 3:
            cu = v;
            cv = u;
            break; // transposed: pipe from the bottom
        default:
            break;
        }
        const bool upright = from == 1 || from == 3;
        const int px = static_cast<int>(u), py = static_cast<int>(v);
        const Colour bg = PipeBackground(px, py, 1622 + from);
        Colour c = bg;
        const int across = static_cast<int>(cv);
        if (cu >= 5)
            c = PipeBand(across, bg);
        // Arrowhead: tip at cu = 0.8, base at cu = 5.2, spanning the pipe's width and more.
        const double t = (cu - 0.8) / 4.4;
        if (t >= 0 && t <= 1 && std::fabs(cv - 5) <= t * 4.4) {
            const double lit = upright ? (u - 5) + (v - 5) : (cv - 5) + (cu - 3);
            c = Mix(Colour{255, 110, 90}, Colour{170, 15, 15}, Clamp01(0.5 + lit / 8));
        }
        return c;
    });
}

} // namespace

void DrawFloors(Image& sheet)
{
    // The stone floors differ only in their two colours and their pellet.
    struct StoneFloor
    {
        int32_t value;
        Colour dark, light;
        Pellet pellet;
    };
    // Dark and quiet beside the walls, so the figures and the pellets stand out on them.
    const StoneFloor stones[] = {
        {600, Colour{40, 43, 50}, Colour{64, 67, 74}, Pellet::GreenDot},
        {602, Colour{48, 43, 44}, Colour{72, 66, 64}, Pellet::PinkDiamond},
        {660, Colour{14, 22, 58}, Colour{26, 40, 92}, Pellet::CreamRing},
        {720, Colour{46, 31, 20}, Colour{76, 54, 36}, Pellet::GreenDot},
        {724, Colour{70, 48, 20}, Colour{100, 72, 32}, Pellet::RedDot},
        {726, Colour{58, 14, 16}, Colour{90, 26, 26}, Pellet::GreenDot},
    };
    for (const StoneFloor& f : stones)
        DrawFloorPair(
            sheet, f.value,
            [&](double u, double v) { return FloorStone(u, v, f.value, f.dark, f.light); },
            f.pellet);
    // Violet with diagonal stripes.
    DrawFloorPair(
        sheet, 722,
        [&](double u, double v) {
            const double s = std::fmod(u + v, 5.0);
            const double stripe = SmoothStep(0.5, 1.2, s) * (1 - SmoothStep(2.8, 3.5, s));
            const double n = Fbm(u / 2.5, v / 2.5, 4, 2, 722);
            return Mix(Colour{44, 22, 60}, Colour{66, 36, 88}, stripe) * (0.92 + 0.16 * n);
        },
        Pellet::GreenDot);
}

void DrawWalls(Image& sheet)
{
    const Colour brick{190, 50, 35};
    const Colour mortar{150, 150, 150};
    DrawBricks(sheet, 900, 900, brick, mortar, 9, 4);
    DrawBricks(sheet, 901, 901, brick, mortar, 4, 9);
    DrawBricks(sheet, 902, 902, brick * 0.85, mortar, 9, 4);
    DrawBricks(sheet, 903, 903, Colour{170, 60, 40}, mortar * 0.9, 2, 7);
    DrawBricks(sheet, 1020, 1020, Colour{200, 45, 40}, Colour{238, 236, 228}, 9, 4);

    for (int f = 0; f < 16; ++f)
        DrawFlame(sheet, f);
    for (int i = 0; i < 5; ++i)
        DrawStripes(sheet, 976 + i, i);
    DrawBlocks(sheet);

    for (int i = 0; i < 10; ++i) {
        // The marks of all three pipe animations step together, so they run on from
        // one pipe into the next.
        DrawVerticalPipe(sheet, 1621 + 2 * i, (4 + i) % kCell);
        DrawHorizontalPipe(sheet, 1680 + 2 * i, i);
        DrawCrossing(sheet, 1681 + 2 * i, i);
    }
    for (int from = 0; from < 4; ++from)
        DrawPipeEnd(sheet, 1622 + 2 * from, from);
}
