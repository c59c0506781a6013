// The keyed figures of the tile sheet: the eater in four directions, the ghost's 35
// faces and the spare figures. Shapes are sampled at 4 x 4 per pixel and lit from the
// top left; every figure ends in a dark outline on the key colour.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

// Light from the top left and a little in front.
constexpr double kLightX = -0.55, kLightY = -0.62, kLightZ = 0.56;

double Lambert(double nx, double ny, double nz)
{
    const double d = nx * kLightX + ny * kLightY + nz * kLightZ;
    return d < 0 ? 0 : d;
}

double Pow16(double v)
{
    v *= v;
    v *= v;
    v *= v;
    return v * v;
}

// Maps a point of a cell facing `dir` (0 right, 1 up, 2 down, 3 left) to the cell that
// faces right, so the mouth and eye are drawn once and turn with the figure.
void ToRightFacing(int dir, double u, double v, double& cu, double& cv)
{
    switch (dir) {
    case 1:
        cu = 10 - v;
        cv = u;
        break;
    case 2:
        cu = v;
        cv = 10 - u;
        break;
    case 3:
        cu = 10 - u;
        cv = v;
        break;
    default:
        cu = u;
        cv = v;
        break;
    }
}

void DrawPlayerFrame(Image& sheet, int x0, int y0, int dir, int opening)
{
    // Deep, saturated yellow: far from the ghosts' pale lemon and bright on every floor.
    const Colour yellow{255, 196, 16};
    const Colour highlight{255, 240, 150};
    const Colour rim{240, 110, 0};
    const Colour eye{120, 60, 0};
    const Colour lip{120, 50, 0};
    // The wedge opens in even steps to a right angle in the seventh frame.
    const double half = kPi / 4 * opening / 6.0;
    const double slope = opening > 0 ? DetSin(half) / DetCos(half) : 0;
    const double radius = 4.0;
    DrawFigure(sheet, x0, y0, kCell, kCell, [&](double u, double v, Colour& out) {
        const double dx = u - 5, dy = v - 5;
        const double d2 = dx * dx + dy * dy;
        if (d2 > radius * radius)
            return false;
        double cu, cv;
        ToRightFacing(dir, u, v, cu, cv);
        const double f = cu - 5, s = cv - 5;
        if (opening > 0 && f > -0.2 && std::fabs(s) < (f + 0.2) * slope)
            return false;
        const double nx = dx / radius, ny = dy / radius;
        const double nz = std::sqrt(std::fmax(0.0, 1 - nx * nx - ny * ny));
        const double light = Lambert(nx, ny, nz);
        Colour c = yellow * (0.86 + 0.22 * light);
        // Rim light on the lower right edge, a soft highlight on the upper left.
        const double edge = SmoothStep(0.55, 1.0, std::sqrt(d2) / radius);
        c = Mix(c, rim, 0.8 * edge * Clamp01(0.3 + 0.6 * (nx + ny)));
        c = Mix(c, highlight, Pow16(Clamp01(light * 1.08)) * 0.8);
        if (opening == 0 && cv >= 4 && cv < 5 && cu >= 5.2)
            c = lip;
        if (cu >= 5 && cu < 6 && cv >= 2 && cv < 3)
            c = eye;
        out = c;
        return true;
    });
    // A dark brown ring all round, the mouth's edges included.
    OutlineFigure(sheet, x0, y0, kCell, kCell, Rgb{52, 22, 0}, true);
}

struct EyePose
{
    int dx, dy, lid; // lid 0 open, 1 half shut, 2 shut
};

// The eyes over the 35 frames: look left, up, right, blink, down and shut, and end
// where they began so the loop has no jump.
EyePose GhostEyes(int frame)
{
    static const EyePose poses[35] = {
        {0, 0, 0},  {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0},
        {-1, 0, 0}, {-1, -1, 0}, {-1, -1, 0}, {-1, -1, 0}, {0, -1, 0}, {0, -1, 0}, {1, -1, 0},
        {1, -1, 0}, {1, -1, 0},  {1, -1, 0},  {1, 0, 0},   {1, 0, 0},  {1, 0, 0},  {1, 0, 1},
        {1, 0, 2},  {1, 0, 1},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},  {0, 1, 0},  {0, 1, 0},
        {0, 1, 0},  {0, 1, 1},   {0, 1, 2},   {0, 1, 2},   {0, 1, 2},  {0, 0, 1},  {0, 0, 0},
    };
    return poses[frame % 35];
}

struct GhostLook
{
    Colour body;
    Colour eye;
    Colour eyeLight;
    Rgb outline;
    double shadow = 0.68; // brightness of the body on its unlit side
};

void DrawGhost(Image& sheet, int x0, int y0, int frame, const GhostLook& look)
{
    const double cx = 5, cy = 4.6, radius = 3.9;
    // The hem ripples one wavelength every 7 frames, five times in the loop of 35.
    const double phase = 2 * kPi * (frame % 7) / 7.0;
    DrawFigure(sheet, x0, y0, kCell, kCell, [&](double u, double v, Colour& out) {
        const double dx = u - cx;
        if (std::fabs(dx) > radius)
            return false;
        double nx = dx / radius, ny, nz;
        if (v < cy) {
            const double dy = v - cy;
            if (dx * dx + dy * dy > radius * radius)
                return false;
            ny = dy / radius;
        } else {
            const double ripple = 0.5 + 0.5 * DetSin(2 * kPi * u / 2.6 - phase);
            if (v > 9.0 - 1.6 * ripple * ripple)
                return false;
            ny = 0.15;
        }
        nz = std::sqrt(std::fmax(0.0, 1 - nx * nx - ny * ny));
        const double light = Lambert(nx, ny, nz);
        Colour c = look.body * (look.shadow + (1.1 - look.shadow) * light);
        c = Mix(c, look.body * look.shadow, SmoothStep(6.0, 9.0, v) * 0.6);
        c = Mix(c, Colour{255, 255, 235}, Pow16(Clamp01(light * 1.1)) * 0.55);
        out = c;
        return true;
    });
    const EyePose pose = GhostEyes(frame);
    const Colour lid = look.body * 0.8;
    for (int e = 0; e < 2; ++e) {
        const int ex = x0 + (e == 0 ? 2 : 6) + pose.dx;
        const int ey = y0 + 4 + pose.dy;
        for (int py = 0; py < 2; ++py)
            for (int px = 0; px < 2; ++px) {
                Colour c = look.eye;
                if (pose.lid == 0 && px == 0 && py == 0)
                    c = look.eyeLight;
                if (pose.lid == 1 && py == 0)
                    c = lid;
                if (pose.lid == 2)
                    c = py == 0 ? lid : look.eye * 1.6;
                sheet.Set(ex + px, ey + py, c);
            }
    }
    OutlineFigure(sheet, x0, y0, kCell, kCell, look.outline, true);
}

// Pale lemon cream, lit almost evenly so it stays pale all over, with near-black green
// eyes and a dark olive outline: another figure than the deep yellow eater.
const GhostLook kLemon{{252, 248, 178}, {0, 58, 14}, {40, 110, 40}, Rgb{58, 54, 12}, 0.86};

} // namespace

void DrawPlayerFrames(Image& sheet)
{
    for (int dir = 0; dir < 4; ++dir)
        for (int col = 0; col < 7; ++col)
            DrawPlayerFrame(sheet, (dir * 7 + col) * kCell, 0, dir, col);
}

void DrawGhostFrames(Image& sheet)
{
    for (int f = 0; f < 35; ++f)
        DrawGhost(sheet, f * kCell, kCell, f, kLemon);
}

void DrawSpareFigures(Image& sheet)
{
    // Cells 30-35: a small dark dot low on the left of each cell.
    for (int c = 30; c <= 35; ++c)
        sheet.FillRect(c * kCell + 2, 6, 2, 2, Rgb{110, 42, 24});

    const GhostLook yellow{{255, 215, 60}, {30, 70, 20}, {110, 150, 70}, Rgb{90, 60, 0}};
    const GhostLook green{{90, 200, 80}, {10, 50, 20}, {60, 120, 60}, Rgb{15, 60, 15}};
    const GhostLook brown{{170, 110, 60}, {40, 20, 10}, {110, 80, 50}, Rgb{60, 30, 10}};
    const GhostLook grey{{175, 175, 180}, {40, 50, 60}, {110, 120, 130}, Rgb{50, 50, 55}};
    const GhostLook ochre{{215, 165, 50}, {60, 40, 10}, {130, 100, 40}, Rgb{80, 50, 0}};
    const GhostLook pale{{240, 235, 170}, {30, 90, 40}, {100, 160, 90}, Rgb{90, 85, 40}};
    DrawGhost(sheet, 0, 20, 0, yellow);
    DrawGhost(sheet, 0, 30, 4, green);
    DrawGhost(sheet, 20, 30, 8, brown);
    DrawGhost(sheet, 30, 30, 12, grey);
    DrawGhost(sheet, 40, 30, 17, ochre);
    DrawGhost(sheet, 50, 30, 26, pale);

    // Cell 186: a soft green blob, dithered at its rim instead of blended.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double dx = x + 0.5 - 5, dy = y + 0.5 - 5;
            const double d = std::sqrt(dx * dx + dy * dy) / 4.6;
            const double wobble = 0.18 * (Lattice(x, y, 186) - 0.5);
            if (d + wobble > 1)
                continue;
            const double t = 1 - d;
            sheet.Set(60 + x, 30 + y, Mix(Colour{30, 90, 30}, Colour{150, 240, 120}, t * t));
        }
}
