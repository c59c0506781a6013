// The ghosts' pursuit, their placement, drawing and radar dots, the touch test, and the
// occupancy grid through which they block each other.
#include "world/ghosts.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/random.h"
#include "world/ring.h"
#include "world/tile_animator.h"
#include "world/world.h"

namespace {

enum Move : uint8_t
{
    Right,
    Left,
    Down,
    Up
};

struct Try
{
    Move move;
    int8_t next;
};

// Wall following, one row per state 1..8: turn to the state's side, go on, turn to the
// other side, reverse. The first move that goes through gives the new state.
constexpr Try FollowTable[9][4] = {
    {},
    {{Down, 8}, {Right, 1}, {Up, 3}, {Left, 6}},
    {{Down, 4}, {Left, 2}, {Up, 7}, {Right, 5}},
    {{Right, 1}, {Up, 3}, {Left, 6}, {Down, 8}},
    {{Right, 5}, {Down, 4}, {Left, 2}, {Up, 7}},
    {{Up, 7}, {Right, 5}, {Down, 4}, {Left, 2}},
    {{Up, 3}, {Left, 6}, {Down, 8}, {Right, 1}},
    {{Left, 2}, {Up, 7}, {Right, 5}, {Down, 4}},
    {{Left, 6}, {Down, 8}, {Right, 1}, {Up, 3}},
};

int32_t Sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

// The state a blocked chase turns into, by the distances' signs and the coin.
int32_t BlockedState(int32_t dx, int32_t dy, bool coin)
{
    int32_t heads = 0, tails = 0;
    if (std::abs(dx) > std::abs(dy)) {
        if (dx > 0) {
            heads = dy > 0 ? 1 : dy == 0 ? 3 : 5;
            tails = dy > 0 ? 2 : dy == 0 ? 4 : 6;
        } else {
            heads = dy > 0 ? 2 : dy < 0 ? 6 : 8;
            tails = dy > 0 ? 1 : dy < 0 ? 5 : 7;
        }
    } else if (dx > 0) {
        heads = dy > 0 ? 4 : 3;
        tails = dy > 0 ? 3 : 4;
    } else if (dx < 0) {
        heads = dy > 0 ? 8 : 7;
        tails = dy > 0 ? 7 : 8;
    } else {
        heads = dy > 0 ? 2 : 5;
        tails = dy > 0 ? 1 : 6;
    }
    return coin ? tails : heads;
}

} // namespace

bool HasFreeFloorTile(const World& world)
{
    if (world.width <= 0 || world.height <= 0 || world.cellCount <= 0)
        return false;
    for (int32_t ty = 0; ty < world.height; ++ty) {
        for (int32_t tx = 0; tx < world.width; ++tx) {
            if (world.IsPassableAt(tx, ty) && world.GhostCountAt(tx * 10, ty * 10) == 0)
                return true;
        }
    }
    return false;
}

Ghost::Ghost(Surface* bb, BitmapSurface* sheet, World* w)
    : world(w), sheetSurface(sheet), backBuffer(bb)
{
    cell = 60 + Rand() % 35;
    if (world == nullptr || !HasFreeFloorTile(*world))
        return;
    int32_t tx = 0, ty = 0;
    do {
        tx = Rand() % world->width;
        ty = Rand() % world->height;
    } while (!world->IsPassableAt(tx, ty) || world->GhostCountAt(tx * 10, ty * 10) != 0);
    x = tx * 10;
    y = ty * 10;
}

bool Ghost::StepX(int32_t direction)
{
    if (direction == 0)
        return false;
    const int32_t w = world->width;
    const int32_t pw = world->PixelWidth();
    world->ClearGhost(x, y);
    // Only the column the leading edge enters is probed; between tiles that is a column
    // the box already covers.
    const int32_t rTop = y / 10;
    const int32_t rBottom = ((y + 9) / 10) % world->height;
    int32_t c = 0, nx = 0;
    if (direction < 0) {
        c = x == 0 ? w - 1 : (x - 1) / 10;
        nx = (x - 1 + pw) % pw;
    } else {
        c = ((x + 10) / 10) % w;
        nx = (x + 1) % pw;
    }
    const bool moved = world->IsPassableAt(c, rTop) && world->IsPassableAt(c, rBottom) &&
                       world->GhostCountAt(nx, y) == 0;
    if (moved)
        x = nx;
    world->MarkGhost(x, y);
    return moved;
}

bool Ghost::StepY(int32_t direction)
{
    if (direction == 0)
        return false;
    const int32_t h = world->height;
    const int32_t ph = world->PixelHeight();
    world->ClearGhost(x, y);
    const int32_t cLeft = x / 10;
    const int32_t cRight = ((x + 9) / 10) % world->width;
    int32_t r = 0, ny = 0;
    if (direction < 0) {
        r = y == 0 ? h - 1 : (y - 1) / 10;
        ny = (y - 1 + ph) % ph;
    } else {
        r = ((y + 10) / 10) % h;
        ny = (y + 1) % ph;
    }
    const bool moved = world->IsPassableAt(cLeft, r) && world->IsPassableAt(cRight, r) &&
                       world->GhostCountAt(x, ny) == 0;
    if (moved)
        y = ny;
    world->MarkGhost(x, y);
    return moved;
}

int32_t Ghost::DistX(int32_t fromX) const
{
    const int32_t pw = world->PixelWidth();
    const int32_t p = WrapInto(int64_t(world->viewX) + 290, pw);
    return RingDistance(p - fromX, pw);
}

int32_t Ghost::DistY(int32_t fromY) const
{
    const int32_t ph = world->PixelHeight();
    const int32_t p = WrapInto(int64_t(world->viewY) + 290, ph);
    return RingDistance(p - fromY, ph);
}

void Ghost::Step()
{
    if (state < 0 || state > 8)
        state = 0;
    if (state == 0) {
        const int32_t dx = DistX();
        const int32_t dy = DistY();
        bool moved = false;
        if (std::abs(dx) > std::abs(dy)) {
            moved = StepX(Sign(dx)) || StepY(Sign(dy));
        } else {
            moved = StepY(Sign(dy)) || StepX(Sign(dx));
        }
        if (moved)
            return;
        const bool coin = Rand() > 0x3FFF;
        state = BlockedState(dx, dy, coin);
        stuckX = x;
        stuckY = y;
        lastState = 0;
        earlierState = 0;
        // A blocked ghost makes its first wall-following move in this same tick.
    }

    for (const Try& t : FollowTable[state]) {
        const bool moved = t.move == Right  ? StepX(1)
                           : t.move == Left ? StepX(-1)
                           : t.move == Down ? StepY(1)
                                            : StepY(-1);
        if (moved) {
            state = t.next;
            break;
        }
    }

    // Two wall-following steps that undo each other would swing for ever; chase again.
    if ((state == 1 && earlierState == 6) || (state == 2 && earlierState == 5)) {
        state = 0;
        return;
    }
    earlierState = lastState;
    lastState = state;

    // Back to the chase once no farther from the player, on either axis, than where it
    // got stuck (both measured to where the player is now).
    if (std::abs(DistX()) > std::abs(DistX(stuckX)))
        return;
    if (std::abs(DistY()) > std::abs(DistY(stuckY)))
        return;
    state = 0;
}

void Ghost::Draw(ScreenDevice& screen, Sprite& sheetSprite, const TileAnimator& animator) const
{
    const int32_t pw = world->PixelWidth();
    const int32_t ph = world->PixelHeight();
    // The view origin is normally reduced already; reducing again costs nothing and keeps
    // the positions right if it was not.
    const int32_t vx = WrapInto(world->viewX, pw);
    const int32_t vy = WrapInto(world->viewY, ph);

    // The extra 10 lets a ghost just left of or above the view show its visible part.
    const int32_t sx = WrapInto(int64_t(pw) + 10 + x - vx, pw) - 10;
    const int32_t sy = WrapInto(int64_t(ph) + 10 + y - vy, ph) - 10;
    sheetSprite.SelectCell(animator.Resolve(cell));
    sheetSprite.DrawClipped(screen, RECT{0, 0, 600, 600}, sx, sy, DDBLTFAST_SRCCOLORKEY);

    // The radar shows the whole world a pixel per tile with the view's centre in its
    // middle. A dot at the buffer's edge is refused whole by the copy, never clipped.
    const int32_t rx = WrapInto(int64_t(pw - 600) / 2 + pw + x - vx, pw) / 10;
    const int32_t ry = WrapInto(int64_t(ph - 600) / 2 + ph + y - vy, ph) / 10;
    if (rx > 200 || ry > 200 || backBuffer == nullptr || sheetSurface == nullptr ||
        !sheetSurface->surface)
        return;
    backBuffer->BltFast(600 + rx, 400 + ry, sheetSurface->surface.get(), RECT{8, 590, 10, 592},
                        DDBLTFAST_NOCOLORKEY);
}

std::unique_ptr<GhostPack> GhostPack::Create(int32_t count, Surface* backBuffer,
                                             BitmapSurface* sheetSurface, World* world)
{
    if (world == nullptr || !HasFreeFloorTile(*world)) {
        std::fprintf(stderr, "vokra: cannot place the ghosts: the map has no free floor tile\n");
        return nullptr;
    }
    auto pack = std::make_unique<GhostPack>();
    pack->backBuffer = backBuffer;
    pack->sheetSurface = sheetSurface;
    pack->count = count > 0 ? count : 0;
    pack->world = world;
    pack->ghosts.resize(static_cast<size_t>(pack->count));
    // The last slot draws its random numbers first.
    for (int32_t i = pack->count - 1; i >= 0; --i)
        pack->ghosts[i] = std::make_unique<Ghost>(backBuffer, sheetSurface, world);
    return pack;
}

void GhostPack::Step()
{
    for (int32_t i = count - 1; i >= 0; --i)
        ghosts[i]->Step();
}

bool GhostPack::TouchesPlayer() const
{
    for (int32_t i = count - 1; i >= 0; --i) {
        const Ghost& g = *ghosts[i];
        if (std::abs(g.DistX()) < 10 && std::abs(g.DistY()) < 10)
            return true;
    }
    return false;
}

void GhostPack::Draw(ScreenDevice& screen, Sprite& sheetSprite, const TileAnimator& animator) const
{
    for (int32_t i = count - 1; i >= 0; --i)
        ghosts[i]->Draw(screen, sheetSprite, animator);
}

void GhostPack::SetSheetSurface(BitmapSurface* surface)
{
    sheetSurface = surface;
    for (int32_t i = count - 1; i >= 0; --i)
        ghosts[i]->SetSheetSurface(surface);
}

// The occupancy grid holds flags, not counts: clearing one ghost's box also clears a
// tile it shares with another. An aligned box names the same cell twice.
namespace {

struct BoxCells
{
    size_t index[4];
};

BoxCells CellsOf(const World& world, int32_t px, int32_t py)
{
    const int32_t pw = world.PixelWidth();
    const int32_t ph = world.PixelHeight();
    // Ghosts always pass a box inside the world; anything else is wrapped first.
    if (px < 0 || px >= pw)
        px = WrapInto(px, pw);
    if (py < 0 || py >= ph)
        py = WrapInto(py, ph);
    const int32_t right = px + 9 < pw ? px + 9 : px + 9 - pw;
    const int32_t bottom = py + 9 < ph ? py + 9 : py + 9 - ph;
    const size_t c0 = static_cast<size_t>(px / 10);
    const size_t c1 = static_cast<size_t>(right / 10);
    const size_t r0 = static_cast<size_t>(py / 10) * world.width;
    const size_t r1 = static_cast<size_t>(bottom / 10) * world.width;
    return BoxCells{{r0 + c0, r0 + c1, r1 + c0, r1 + c1}};
}

} // namespace

void World::MarkGhost(int32_t px, int32_t py)
{
    if (occupancy.empty())
        return;
    for (size_t i : CellsOf(*this, px, py).index)
        occupancy[i] = 1;
}

void World::ClearGhost(int32_t px, int32_t py)
{
    if (occupancy.empty())
        return;
    for (size_t i : CellsOf(*this, px, py).index)
        occupancy[i] = 0;
}

int32_t World::GhostCountAt(int32_t px, int32_t py) const
{
    if (occupancy.empty())
        return 0;
    int32_t sum = 0;
    for (size_t i : CellsOf(*this, px, py).index)
        sum += occupancy[i];
    return sum;
}
