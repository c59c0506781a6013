// The tile sheet: every cell where the game looks for it, both fonts, and the radar dot.
#include <cmath>

#include "art.h"

namespace {

struct GlyphBox
{
    int code, left, top, right, bottom;
};

// Where the game's text code looks up each character (right and bottom exclusive).
const GlyphBox kGlyphs[] = {
    {32, 0, 398, 6, 422},      {33, 22, 398, 37, 422},    {34, 38, 398, 49, 422},
    {35, 50, 398, 72, 422},    {36, 73, 398, 93, 422},    {37, 94, 398, 112, 422},
    {38, 114, 398, 133, 422},  {39, 134, 398, 140, 422},  {40, 141, 398, 151, 422},
    {41, 151, 398, 161, 422},  {42, 164, 398, 175, 422},  {43, 179, 398, 195, 422},
    {44, 198, 398, 206, 422},  {45, 209, 398, 218, 422},  {46, 219, 398, 227, 422},
    {47, 229, 398, 242, 422},  {48, 243, 398, 263, 422},  {49, 263, 398, 276, 422},
    {50, 276, 398, 295, 422},  {51, 296, 398, 315, 422},  {52, 316, 398, 337, 422},
    {53, 339, 398, 358, 422},  {54, 359, 398, 379, 422},  {55, 380, 398, 399, 422},
    {56, 400, 398, 420, 422},  {57, 421, 398, 441, 422},  {58, 464, 398, 472, 422},
    {59, 475, 398, 483, 422},  {60, 486, 398, 497, 422},  {61, 501, 398, 516, 422},
    {62, 520, 398, 531, 422},  {63, 533, 398, 552, 422},  {64, 553, 398, 577, 422},
    {65, 577, 398, 599, 422},  {66, 3, 424, 24, 448},     {67, 25, 424, 44, 448},
    {68, 44, 424, 64, 448},    {69, 64, 424, 84, 448},    {70, 84, 424, 104, 448},
    {71, 105, 424, 126, 448},  {72, 126, 424, 148, 448},  {73, 148, 424, 164, 448},
    {74, 485, 454, 506, 477},  {75, 182, 424, 205, 448},  {76, 204, 424, 221, 448},
    {77, 222, 424, 249, 448},  {78, 249, 424, 273, 448},  {79, 273, 424, 293, 448},
    {80, 293, 424, 313, 448},  {81, 314, 424, 335, 448},  {82, 336, 424, 355, 448},
    {83, 356, 424, 376, 448},  {84, 377, 424, 396, 448},  {85, 396, 424, 417, 448},
    {86, 417, 424, 437, 448},  {87, 437, 424, 462, 448},  {88, 462, 424, 484, 448},
    {89, 484, 424, 507, 448},  {90, 507, 424, 527, 448},  {91, 529, 424, 540, 448},
    {92, 540, 424, 553, 448},  {93, 553, 424, 563, 448},  {94, 564, 424, 577, 448},
    {95, 577, 424, 590, 448},  {96, 590, 424, 598, 448},  {97, 4, 454, 19, 479},
    {98, 19, 454, 34, 479},    {99, 35, 454, 49, 479},    {100, 51, 454, 66, 479},
    {101, 66, 454, 82, 479},   {102, 82, 454, 97, 479},   {103, 99, 454, 114, 479},
    {104, 115, 454, 130, 479}, {105, 131, 454, 143, 479}, {106, 149, 454, 164, 479},
    {107, 165, 454, 183, 479}, {108, 183, 454, 191, 479}, {109, 192, 454, 212, 479},
    {110, 213, 454, 228, 479}, {111, 229, 454, 244, 479}, {112, 244, 454, 260, 479},
    {113, 262, 454, 276, 479}, {114, 276, 454, 291, 479}, {115, 291, 454, 306, 479},
    {116, 307, 454, 322, 479}, {117, 323, 454, 339, 479}, {118, 340, 454, 359, 479},
    {119, 359, 454, 383, 479}, {120, 383, 454, 402, 479}, {121, 403, 454, 419, 479},
    {122, 420, 454, 436, 479}, {123, 437, 454, 447, 479}, {124, 451, 454, 456, 479},
    {125, 460, 454, 471, 479},
};

// Every glyph has its baseline this many rows below the top of its rectangle, so a
// line of text mixing the three rows of the table stands on one line.
constexpr int kBaseline = 19;
constexpr double kEm = 26;

Colour WhiteToRed(double t)
{
    const Colour top{255, 255, 255}, mid{255, 170, 150}, bottom{220, 30, 30};
    return t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, bottom, Clamp01(t * 2 - 1));
}

void DrawLargeGlyph(Image& sheet, const Lettering& font, const GlyphBox& g)
{
    if (g.code == ' ')
        return; // six pixels of key colour: the pen moves, nothing is drawn
    const std::string text(1, static_cast<char>(g.code));
    const int w = g.right - g.left, h = g.bottom - g.top;
    // Ink stays one pixel clear of the left edge, and one clear of the right and bottom
    // for the shadow, so neighbouring rectangles never share a painted pixel.
    const int avail = w - 2;
    const int above = kBaseline - 1;     // rows above the baseline
    const int below = h - 1 - kBaseline; // rows from the baseline down, shadow excluded
    InkBox ink = font.Measure(text, kEm, 1, 1);
    if (ink.Empty())
        return;
    // Tall outlines (brackets, braces) are squeezed only as far as the rectangle needs
    // and then moved up, rather than shrunk to fit above the baseline.
    const int inkH = ink.bottom - ink.top;
    const double sy = inkH > above + below ? double(above + below) / inkH : 1.0;
    const int inkW = ink.right - ink.left;
    // A broad face: narrow outlines are widened to fill most of their rectangle.
    double sx = inkW > avail ? double(avail) / inkW : std::fmin(double(avail) / inkW, 1.6);
    ink = font.Measure(text, kEm, sx, sy);
    while (ink.right - ink.left > avail && sx > 0.3) {
        sx *= 0.97;
        ink = font.Measure(text, kEm, sx, sy);
    }
    int baseline = kBaseline;
    if (ink.bottom > below)
        baseline -= ink.bottom - below;
    else if (-ink.top > above)
        baseline += -ink.top - above;
    const int slack = avail - (ink.right - ink.left);
    const int penX = 1 + slack / 2 - ink.left;
    Mask mask(w, h);
    font.Render(mask, text, kEm, sx, sy, penX, baseline);
    // Whatever the outline's rounding leaves outside the allowed area is cut away.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 1 || x > w - 2 || y > h - 2)
                mask.Ref(x, y) = 0;
    const LetterStyle style{GreenToOrange, Colour{60, 28, 12}, 1, true};
    PaintLettering(sheet, mask, g.left, g.top, g.top + 1, g.top + kBaseline, style);
}

// The small font: two lines packed from the left, white shading to red.
void DrawSmallFont(Image& sheet, const Lettering& font)
{
    const double em = 16;
    const LetterStyle style{WhiteToRed, Colour{70, 10, 10}, 1, true};
    for (int line = 0; line < 2; ++line) {
        const int top = line == 0 ? 549 : 574;
        const int first = line == 0 ? '!' : 'O';
        const int last = line == 0 ? 'N' : '}';
        // The second line starts right of the radar dot, which stands alone at its left.
        int x = line == 0 ? 2 : 14;
        const int baseline = top + 16;
        for (int code = first; code <= last; ++code) {
            const std::string text(1, static_cast<char>(code));
            const InkBox ink = font.Measure(text, em, 1, 1);
            if (ink.Empty())
                continue;
            Mask mask(ink.right - ink.left + 2, 24);
            font.Render(mask, text, em, 1, 1, -ink.left, 16);
            for (int yy = 22; yy < 24; ++yy)
                for (int xx = 0; xx < mask.width; ++xx)
                    mask.Ref(xx, yy) = 0;
            PaintLettering(sheet, mask, x, top, top + 16 + ink.top, baseline, style);
            x += ink.right - ink.left + 3;
        }
    }
}

} // namespace

Colour GreenToOrange(double t)
{
    const Colour green{70, 200, 60}, yellow{245, 232, 70}, orange{250, 150, 30}, deep{215, 100, 20};
    if (t < 0.5)
        return Mix(green, yellow, t * 2);
    if (t < 1)
        return Mix(yellow, orange, t * 2 - 1);
    return Mix(orange, deep, Clamp01((t - 1) * 4));
}

void PaintLettering(Image& image, const Mask& mask, int ox, int oy, double top, double bottom,
                    const LetterStyle& style)
{
    const int s = style.shadowOffset;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const int ix = ox + x, iy = oy + y;
            if (!image.Inside(ix, iy))
                continue;
            const double cov = mask.At(x, y);
            const double shadowCov = mask.At(x - s, y - s);
            const double t = (iy + 0.5 - top) / (bottom - top);
            Colour c = style.shading(t);
            const double gx = mask.At(x + 1, y) - mask.At(x - 1, y);
            const double gy = mask.At(x, y + 1) - mask.At(x, y - 1);
            const double facing = 0.5 * (gx + gy); // > 0 where the edge faces the light
            if (facing > 0)
                c = Mix(c, Colour{255, 255, 235}, 0.5 * Clamp01(facing));
            else
                c = c * (1 - 0.4 * Clamp01(-facing));
            if (style.keyed) {
                if (cov >= 0.5)
                    image.Set(ix, iy, c);
                else if (cov > 0.12 || shadowCov >= 0.35)
                    image.Set(ix, iy, style.shadow);
            } else {
                Colour under = ToColour(image.Get(ix, iy));
                under = Mix(under, style.shadow, 0.75 * Clamp01(shadowCov));
                image.Set(ix, iy, Mix(under, c, cov));
            }
        }
}

Image BuildTileSheet(const Lettering& font)
{
    Image sheet(600, 600, kKey);
    DrawPlayerFrames(sheet);
    DrawGhostFrames(sheet);
    DrawSpareFigures(sheet);
    DrawFloors(sheet);
    DrawWalls(sheet);
    DrawTextures(sheet);
    for (const GlyphBox& g : kGlyphs)
        DrawLargeGlyph(sheet, font, g);
    DrawSmallFont(sheet, font);
    // The radar dot every ghost leaves on the sidebar.
    sheet.FillRect(8, 590, 2, 2, Rgb{255, 0, 0});
    MendKeyLookalikes(sheet);
    return sheet;
}
