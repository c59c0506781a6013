// The pictures and sounds of the game, each drawn by one function of the generator.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "lettering.h"

constexpr int kCell = 10;

// sprites.cpp: the player, the ghosts and the spare figures, on the key colour.
void DrawPlayerFrames(Image& sheet);
void DrawGhostFrames(Image& sheet);
void DrawSpareFigures(Image& sheet);

// tiles.cpp: floors with and without pellets, and the single-cell and animated walls.
void DrawFloors(Image& sheet);
void DrawWalls(Image& sheet);

// textures.cpp: the 3 x 3 and 2 x 2 wall textures, and the backgrounds of the screens.
void DrawTextures(Image& sheet);
Colour SwirlRed(double x, double y, double scale, uint32_t seed);

// sheet.cpp: the whole tile sheet with both fonts.
Image BuildTileSheet(const Lettering& font);

// Lettering: a mask painted in a vertical shading (t = 0 at image row `top`, 1 at
// `bottom`), lit from the top left, with a shadow `shadow` pixels down and right. Keyed
// lettering stands on the key colour with no half-transparent pixel: partly covered
// edge pixels take the shadow colour, so every letter keeps a dark rim. Unkeyed
// lettering is blended into the picture beneath it.
using Shading = Colour (*)(double t);
Colour GreenToOrange(double t);
struct LetterStyle
{
    Shading shading;
    Colour shadow;
    int shadowOffset;
    bool keyed;
};
void PaintLettering(Image& image, const Mask& mask, int ox, int oy, double top, double bottom,
                    const LetterStyle& style);

// screens.cpp
Image BuildSidebar(const Lettering& font);
Image BuildBackdrop(const Lettering& font);
Image BuildBanner(const Lettering& font);
Image BuildIcon();

// sound.cpp: complete RIFF WAVE files.
std::vector<uint8_t> BuildEatSound();
std::vector<uint8_t> BuildStartMusic();
