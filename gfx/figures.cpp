// Drawing the figures: the eater from the cell the rules chose for it.
#include "gfx/figures.h"

#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/player.h"
#include "world/world.h"

Rect PlayerPicture(const Player& player)
{
    return SheetCell(player.cellShown);
}

void DrawPlayer(ScreenDevice& screen, const Sprite& tileSheet, const Player& player)
{
    screen.BlitToBack(PlayerViewOffset, PlayerViewOffset, tileSheet.surface, PlayerPicture(player),
                      Keying::SkipColorKey);
}
