// The tile sheet: every cell where the game looks for it, both fonts, and the radar dot.
#include <cmath>

#include "art.h"
#include "gfx/glyph_rects.h"

namespace {

// Every glyph has its baseline this many rows below the top of its rectangle, so a
// line of text mixing the three rows of the table stands on one line.
constexpr int kBaseline = 19;
constexpr double kEm = 26;

Colour WhiteToRed(double t)
{
    const Colour top{255, 255, 255}, mid{255, 170, 150}, bottom{220, 30, 30};
    return t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, bottom, Clamp01(t * 2 - 1));
}

void DrawLargeGlyph(Image& sheet, const Lettering& font, int code, const GlyphRect& g)
{
    if (code == ' ')
        return; // six pixels of key colour: the pen moves, nothing is drawn
    const std::string text(1, static_cast<char>(code));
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
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code)
        DrawLargeGlyph(sheet, font, code, FontRects[code - FirstGlyph]);
    DrawSmallFont(sheet, font);
    // The radar dot every ghost leaves on the sidebar.
    sheet.FillRect(8, 590, 2, 2, Rgb{255, 0, 0});
    MendKeyLookalikes(sheet);
    return sheet;
}
