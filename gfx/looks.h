// The colour-blind-safe look: the figures' colours changed in the tile sheet as it is
// loaded, so that the eater, the ghosts, the pellets and the radar's dots stay apart for
// players who tell red from green poorly (or blue from yellow), with shape cues that do
// not need colour at all. The standard look is the sheet as drawn.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "world/data_file.h"

// The sheet's cells the look changes.
constexpr int32_t EaterFirstCell = 0, EaterCells = 28;
constexpr int32_t GhostFirstCell = 60, GhostCells = 35;
constexpr int32_t FirstFloorCell = FirstFloorValue,
                  EndFloorCell = EndFloorValue; // pellet v, eaten v | 1

// The colours of the look (8-bit sRGB): the ghosts go from a deep blue in their shadows
// to a light sky blue, the eater keeps its yellow and gets a white outline, the pellets
// turn white and the radar's ghost dots light blue.
struct LookColour
{
    uint8_t r, g, b;
};
constexpr LookColour GhostShadow{10, 22, 70};
constexpr LookColour GhostLight{120, 190, 255};
constexpr LookColour EaterOutline{250, 250, 250};
constexpr LookColour PelletColour{255, 255, 255};
constexpr LookColour RadarGhostColour{130, 210, 255};

// Recolours the 600 x 600 tile sheet in place (its key colour is the top-left pixel).
void ApplyColourBlindLook(Surface& sheet);
