// Recolouring the tile sheet for the colour-blind-safe look.
#include "gfx/looks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gfx/figures.h"

namespace {

constexpr int32_t Cell = 10;
constexpr int32_t Columns = 60;

uint16_t Colour(const LookColour& c)
{
    return Rgb565(c.r, c.g, c.b);
}

// Never the key: a figure's pixel that came out as the key would turn into a hole.
uint16_t NotKey(uint16_t pixel, uint16_t key)
{
    return pixel == key ? static_cast<uint16_t>(pixel ^ 0x0020) : pixel;
}

template <typename Each> void ForCell(Surface& sheet, int32_t cell, Each each)
{
    const int32_t left = cell % Columns * Cell, top = cell / Columns * Cell;
    for (int32_t y = top; y < top + Cell; ++y)
        for (int32_t x = left; x < left + Cell; ++x)
            each(x, y, sheet.Row(y)[x]);
}

bool TouchesKey(const Surface& sheet, int32_t cell, int32_t x, int32_t y, uint16_t key)
{
    const int32_t left = cell % Columns * Cell, top = cell / Columns * Cell;
    const int32_t d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : d) {
        const int32_t nx = x + s[0], ny = y + s[1];
        if (nx < left || ny < top || nx >= left + Cell || ny >= top + Cell ||
            sheet.PixelAt(nx, ny) == key)
            return true;
    }
    return false;
}

// The ghosts keep their light and shade (eyes, hem, outline) on a blue ramp.
void RecolourGhost(Surface& sheet, int32_t cell, uint16_t key)
{
    ForCell(sheet, cell, [&](int32_t, int32_t, uint16_t& p) {
        if (p == key)
            return;
        uint8_t r, g, b;
        Rgb565ToRgb888(p, r, g, b);
        // Rec. 601 luma, 0..255; the cream body is near the top, the eyes near the bottom.
        const int32_t luma = (299 * r + 587 * g + 114 * b) / 1000;
        // Squared, so that the eyes and the outline stay dark against the light dome.
        const int32_t lit = luma > 235 ? 235 : luma;
        const int32_t t = lit * lit * 255 / (235 * 235);
        auto mix = [t](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>(from + (to - from) * t / 255);
        };
        p = NotKey(Rgb565(mix(GhostShadow.r, GhostLight.r), mix(GhostShadow.g, GhostLight.g),
                          mix(GhostShadow.b, GhostLight.b)),
                   key);
    });
}

// A white rim all round the eater: a shape no ghost has.
void OutlineEater(Surface& sheet, int32_t cell, uint16_t key)
{
    std::vector<std::pair<int32_t, int32_t>> rim;
    ForCell(sheet, cell, [&](int32_t x, int32_t y, uint16_t& p) {
        if (p != key && TouchesKey(sheet, cell, x, y, key))
            rim.emplace_back(x, y);
    });
    for (const auto& [x, y] : rim)
        sheet.Row(y)[x] = Colour(EaterOutline);
}

int32_t Luma(uint16_t p)
{
    uint8_t r, g, b;
    Rgb565ToRgb888(p, r, g, b);
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// The pellet is what its floor has and the eaten floor has not: its lit pixels turn
// white, keeping their shading; its shadow stays.
void WhitenPellet(Surface& sheet, int32_t cell)
{
    const int32_t eaten = cell | 1;
    const int32_t dx = (eaten % Columns - cell % Columns) * Cell;
    const int32_t dy = (eaten / Columns - cell / Columns) * Cell;
    ForCell(sheet, cell, [&](int32_t x, int32_t y, uint16_t& p) {
        const uint16_t floor = sheet.PixelAt(x + dx, y + dy);
        if (p == floor || Luma(p) <= Luma(floor) + 16)
            return;
        const int32_t level = std::min(255, 150 + Luma(p) / 2);
        p = Rgb565(static_cast<uint8_t>(level * PelletColour.r / 255),
                   static_cast<uint8_t>(level * PelletColour.g / 255),
                   static_cast<uint8_t>(level * PelletColour.b / 255));
    });
}

} // namespace

void ApplyColourBlindLook(Surface& sheet)
{
    if (sheet.Width() < Columns * Cell || sheet.Height() < Columns * Cell)
        return;
    const uint16_t key = sheet.PixelAt(0, 0);
    for (int32_t c = GhostFirstCell; c < GhostFirstCell + GhostCells; ++c)
        RecolourGhost(sheet, c, key);
    for (int32_t c = EaterFirstCell; c < EaterFirstCell + EaterCells; ++c)
        OutlineEater(sheet, c, key);
    for (int32_t c = FirstFloorCell; c < EndFloorCell; c += 2)
        WhitenPellet(sheet, c);
    for (int32_t y = RadarDot.top; y < RadarDot.bottom; ++y)
        for (int32_t x = RadarDot.left; x < RadarDot.right; ++x)
            sheet.Row(y)[x] = Colour(RadarGhostColour);
}
