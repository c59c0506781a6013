// The figures over the map view, drawn from the rules' state and changing none of it:
// the eater at its fixed place in the view.
#pragma once

#include "platform/surface.h"

class Player;
class ScreenDevice;
class Sprite;

// Where the eater's picture lies on the tile sheet: the cell it shows now.
Rect PlayerPicture(const Player& player);
// The eater at (290, 290) in the view, with the sheet's colour key.
void DrawPlayer(ScreenDevice& screen, const Sprite& tileSheet, const Player& player);
