// The whole pictures: sidebar, backdrop, game-over banner and the window icon.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

// Renders `text` with its ink `height` pixels high at its natural width (times
// `stretch`), centred on `centreX` with its top at `top`.
void RenderCentred(const Lettering& font, Mask& mask, const std::string& text, int centreX, int top,
                   int height, double stretch)
{
    const InkBox ref = font.Measure(text, 100, 1, 1);
    const int w = static_cast<int>(std::floor(
        (ref.right - ref.left) * double(height) / (ref.bottom - ref.top) * stretch + 0.5));
    font.RenderFitted(mask, text, centreX - w / 2, top, w, height);
}

void Letter(Image& image, const Lettering& font, const std::string& text, int x, int y, int w,
            int h, int shadow)
{
    Mask mask(image.Width(), image.Height());
    font.RenderFitted(mask, text, x, y, w - shadow, h - shadow);
    PaintLettering(image, mask, 0, 0, y, y + h - shadow,
                   LetterStyle{GreenToOrange, Colour{22, 4, 4}, shadow, false});
}

void Label(Image& image, const Lettering& font, const std::string& text, int centreX, int y, int h,
           int shadow)
{
    Mask mask(image.Width(), image.Height());
    RenderCentred(font, mask, text, centreX, y, h - shadow, 1.1);
    PaintLettering(image, mask, 0, 0, y, y + h - shadow,
                   LetterStyle{GreenToOrange, Colour{22, 4, 4}, shadow, false});
}

Colour GlossRed(double t)
{
    if (t < 0.46)
        return Mix(Colour{255, 240, 235}, Colour{255, 120, 105}, t / 0.46);
    return Mix(Colour{230, 30, 25}, Colour{120, 4, 8}, Clamp01((t - 0.46) / 0.54));
}

Colour White(double t)
{
    return Mix(Colour{255, 255, 255}, Colour{205, 205, 215}, Clamp01(t));
}

// Darkens a horizontal band with soft edges so text written there reads well.
void CalmBand(Image& image, int x0, int x1, int y0, int y1)
{
    for (int y = y0 - 3; y <= y1 + 3; ++y)
        for (int x = x0; x < x1; ++x) {
            const double inY = SmoothStep(y0 - 4, y0, y) * (1 - SmoothStep(y1, y1 + 4, y));
            const double inX = SmoothStep(x0 - 1, x0 + 6, x) * (1 - SmoothStep(x1 - 7, x1, x));
            image.Set(x, y, ToColour(image.Get(x, y)) * (1 - 0.22 * inY * inX));
        }
}

} // namespace

Image BuildSidebar(const Lettering& font)
{
    Image image(200, 600);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 200; ++x) {
            Colour c = SwirlRed(x, y, 60, 109);
            // A bevel round the upper zone frames it against the map view and the radar.
            if (x < 2 || y < 2)
                c = Mix(c, Colour{255, 140, 120}, 0.35);
            else if (x > 197 || y > 397)
                c = c * 0.5;
            image.Set(x, y, c);
        }
    CalmBand(image, 5, 195, 145, 170);
    CalmBand(image, 5, 195, 275, 300);
    Letter(image, font, "Vokra", 10, 24, 180, 32, 2);
    Label(image, font, "Score", 100, 101, 26, 2);
    Label(image, font, "Name", 100, 236, 26, 2);
    Label(image, font, "Radar", 100, 357, 28, 2);
    // Between the name and the radar the game writes what the keys do in each state.

    // The radar: one pixel per tile around the player in the middle, on a calm, dark
    // green ground with a faint grain that darkens towards its rim, so the red ghost dots
    // and the yellow mark are the only bright things in it. A darker clearing round the
    // mark and four short ticks on the view's frame lead the eye to the player.
    for (int y = 400; y < 600; ++y)
        for (int x = 0; x < 200; ++x) {
            const double dx = x + 0.5 - 100, dy = y + 0.5 - 500;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = Fbm(x / 12.0, y / 12.0, 64, 3, 401);
            Colour c = Colour{13, 32, 18} * (0.93 + 0.14 * n) * (1 - 0.35 * SmoothStep(60, 140, r));
            c = c * (0.55 + 0.45 * SmoothStep(3.0, 7.0, r));
            // A bevel like the upper zone's, shadowed at the top where it meets it.
            if (y < 402 || x < 2)
                c = c * 0.6;
            else if (x > 197 || y > 597)
                c = Mix(c, Colour{60, 110, 70}, 0.35);
            image.Set(x, y, c);
        }
    const Rgb tick{90, 130, 100};
    for (int k = 1; k <= 4; ++k) {
        image.Set(100, 470 + k, tick);
        image.Set(100, 529 - k, tick);
        image.Set(70 + k, 500, tick);
        image.Set(129 - k, 500, tick);
    }
    const Rgb grey{192, 192, 192};
    for (int i = 70; i <= 129; ++i) {
        image.Set(i, 470, grey);
        image.Set(i, 529, grey);
        image.Set(70, i + 400, grey);
        image.Set(129, i + 400, grey);
    }
    // The player's mark: three by three pixels of the eater's own body colour, which
    // nothing else on the radar (or the map view) takes.
    for (int y = 499; y <= 501; ++y)
        for (int x = 99; x <= 101; ++x)
            image.Set(x, y, Rgb{255, 196, 16});
    return image;
}

Image BuildBackdrop(const Lettering& font)
{
    Image image(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            image.Set(x, y, SwirlRed(x, y, 90, 110));
    Letter(image, font, "Vokra", 212, 63, 393, 70, 4);
    Letter(image, font, "Highscore", 265, 209, 270, 43, 3);
    // Between the title and the list the game writes how to start, in the player's
    // language and for the platform it runs on.

    // The recessed panel: the light falls from the top left, so the inner walls on the
    // top and left lie in shadow and those on the right and bottom catch it.
    const int left = 100, top = 270, right = 699, bottom = 549;
    const double band = 14, bevel = 8;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double dl = x - left, dt = y - top, dr = right - x, db = bottom - y;
            const double shade = std::fmin(dl, dt) / band;
            const double lit = std::fmin(dr, db) / bevel;
            Colour c;
            if (shade < 1 && shade <= lit) {
                c = Mix(Colour{0, 0, 0}, Colour{30, 6, 6}, shade * shade);
            } else if (lit < 1) {
                c = Mix(Colour{255, 90, 70}, Colour{170, 28, 24}, lit);
            } else {
                c = Mix(SwirlRed(x + 500, y, 80, 111), Colour{60, 14, 14}, 0.4) * 0.55;
            }
            image.Set(x, y, c);
        }

    Mask credit(800, 600);
    font.RenderFitted(credit, "Art & music: Vokra", 642, 567, 133, 10);
    PaintLettering(image, credit, 0, 0, 567, 577, LetterStyle{White, Colour{20, 4, 4}, 1, false});
    return image;
}

Image BuildBanner(const Lettering& font)
{
    Image image(600, 70, kKey);
    Mask mask(600, 70);
    font.RenderFitted(mask, "GAME OVER", 3, 2, 586, 61);
    PaintLettering(image, mask, 0, 0, 2, 63, LetterStyle{GlossRed, Colour{50, 4, 6}, 3, true});
    MendKeyLookalikes(image);
    return image;
}

Image BuildIcon()
{
    Image image(32, 32, kKey);
    const Rgb yellow{255, 255, 0}, olive{128, 128, 0};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double u = x + 0.5, v = y + 0.5;
            bool in;
            if (v < 15) {
                const double dx = u - 16, dy = v - 15;
                in = dx * dx + dy * dy <= 13.5 * 13.5;
            } else {
                in = u > 2.5 && u < 29.5 && v < 30;
                // The notch at the bottom middle.
                if (v > 30 - (4.5 - std::fabs(u - 16)) * 1.3)
                    in = false;
            }
            if (in)
                image.Set(x, y, yellow);
        }
    OutlineFigure(image, 0, 0, 32, 32, olive);
    image.FillRect(9, 11, 4, 4, olive);
    image.FillRect(19, 11, 4, 4, olive);
    return image;
}
