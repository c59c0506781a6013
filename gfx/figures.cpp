// Drawing the figures: the eater from the cell the rules chose for it, the ghosts from
// their places and faces, their dots on the radar.
#include "gfx/figures.h"

#include "gfx/map_view.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/ghosts.h"
#include "world/player.h"
#include "world/ring.h"
#include "gfx/tile_animator.h"
#include "world/world.h"

namespace {

// The ghost's face and its radar dot.
void DrawGhost(ScreenDevice& screen, const Sprite& tileSheet, const TileAnimator& animator,
               const World& world, const Ghost& ghost)
{
    int32_t sx = 0, sy = 0;
    GhostViewPosition(world, ghost, sx, sy);
    DrawCut(screen, tileSheet.surface, SheetCell(animator.Resolve(ghost.cell)),
            Rect{0, 0, MapViewSize, MapViewSize}, sx, sy, Keying::SkipColorKey);

    int32_t dx = 0, dy = 0;
    if (GhostRadarDotAt(world, ghost, screen, tileSheet, dx, dy))
        screen.backBuffer->Copy(dx, dy, tileSheet.surface->surface.get(), RadarDot, Keying::Opaque);
}

} // namespace

Rect PlayerPicture(const Player& player)
{
    return SheetCell(player.cellShown);
}

void DrawPlayer(ScreenDevice& screen, const Sprite& tileSheet, const Player& player)
{
    screen.BlitToBack(PlayerViewOffset, PlayerViewOffset, tileSheet.surface, PlayerPicture(player),
                      Keying::SkipColorKey);
}

void GhostViewPosition(const World& world, const Ghost& ghost, int32_t& sx, int32_t& sy)
{
    const int32_t pw = world.PixelWidth();
    const int32_t ph = world.PixelHeight();
    // The view origin is normally reduced already; reducing again costs nothing and keeps
    // the positions right if it was not.
    const int32_t vx = WrapInto(world.viewX, pw);
    const int32_t vy = WrapInto(world.viewY, ph);
    // The extra tile lets a ghost just left of or above the view show its visible part.
    sx = WrapInto(int64_t(pw) + TileSize + ghost.x - vx, pw) - TileSize;
    sy = WrapInto(int64_t(ph) + TileSize + ghost.y - vy, ph) - TileSize;
}

bool GhostRadarDotAt(const World& world, const Ghost& ghost, const ScreenDevice& screen,
                     const Sprite& tileSheet, int32_t& dx, int32_t& dy)
{
    const int32_t pw = world.PixelWidth();
    const int32_t ph = world.PixelHeight();
    const int32_t vx = WrapInto(world.viewX, pw);
    const int32_t vy = WrapInto(world.viewY, ph);
    // The radar shows the whole world a pixel per tile with the view's centre in its
    // middle. A dot at the buffer's edge is refused whole by the copy, never clipped.
    const int32_t rx = WrapInto(int64_t(pw - MapViewSize) / 2 + pw + ghost.x - vx, pw) / TileSize;
    const int32_t ry = WrapInto(int64_t(ph - MapViewSize) / 2 + ph + ghost.y - vy, ph) / TileSize;
    if (rx > RadarSize || ry > RadarSize || !screen.backBuffer || tileSheet.surface == nullptr ||
        !tileSheet.surface->surface)
        return false;
    dx = RadarLeft + rx;
    dy = RadarTop + ry;
    return true;
}

void DrawRadarDots(ScreenDevice& screen, const Sprite& tileSheet, const World& world,
                   const GhostPack& pack)
{
    for (int32_t i = pack.count - 1; i >= 0; --i) {
        int32_t x = 0, y = 0;
        if (GhostRadarDotAt(world, *pack.ghosts[i], screen, tileSheet, x, y))
            screen.backBuffer->Copy(x, y, tileSheet.surface->surface.get(), RadarDot,
                                    Keying::Opaque);
    }
}

void DrawGhosts(ScreenDevice& screen, const Sprite& tileSheet, const TileAnimator& animator,
                const World& world, const GhostPack& pack)
{
    for (int32_t i = pack.count - 1; i >= 0; --i)
        DrawGhost(screen, tileSheet, animator, world, *pack.ghosts[i]);
}
