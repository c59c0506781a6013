// The ghosts' pursuit, their placement, the touch test, and the occupancy grid through
// which they block each other (gfx/figures.h draws them).
#include "world/ghosts.h"

#include <cstdlib>
#include <string>

#include "world/random.h"
#include "world/ring.h"
#include "world/tile_draw.h"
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
    GhostState next;
};

// Wall following, one row per state: turn to the wall's side, go on, turn to the other
// side, reverse. The first move that goes through gives the new state.
constexpr Try FollowTable[9][4] = {
    {},
    // WallBelowHeadingRight
    {{Down, WallLeftHeadingDown},
     {Right, WallBelowHeadingRight},
     {Up, WallRightHeadingUp},
     {Left, WallAboveHeadingLeft}},
    // WallBelowHeadingLeft
    {{Down, WallRightHeadingDown},
     {Left, WallBelowHeadingLeft},
     {Up, WallLeftHeadingUp},
     {Right, WallAboveHeadingRight}},
    // WallRightHeadingUp
    {{Right, WallBelowHeadingRight},
     {Up, WallRightHeadingUp},
     {Left, WallAboveHeadingLeft},
     {Down, WallLeftHeadingDown}},
    // WallRightHeadingDown
    {{Right, WallAboveHeadingRight},
     {Down, WallRightHeadingDown},
     {Left, WallBelowHeadingLeft},
     {Up, WallLeftHeadingUp}},
    // WallAboveHeadingRight
    {{Up, WallLeftHeadingUp},
     {Right, WallAboveHeadingRight},
     {Down, WallRightHeadingDown},
     {Left, WallBelowHeadingLeft}},
    // WallAboveHeadingLeft
    {{Up, WallRightHeadingUp},
     {Left, WallAboveHeadingLeft},
     {Down, WallLeftHeadingDown},
     {Right, WallBelowHeadingRight}},
    // WallLeftHeadingUp
    {{Left, WallBelowHeadingLeft},
     {Up, WallLeftHeadingUp},
     {Right, WallAboveHeadingRight},
     {Down, WallRightHeadingDown}},
    // WallLeftHeadingDown
    {{Left, WallAboveHeadingLeft},
     {Down, WallLeftHeadingDown},
     {Right, WallBelowHeadingRight},
     {Up, WallRightHeadingUp}},
};

int32_t Sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

// The state a blocked chase turns into, by the distances' signs and the coin: the wall
// is on the side the player lies, and the coin picks the way along it.
GhostState BlockedState(int32_t dx, int32_t dy, bool coin)
{
    GhostState heads = Chasing, tails = Chasing;
    if (std::abs(dx) > std::abs(dy)) {
        if (dx > 0) {
            heads = dy > 0    ? WallBelowHeadingRight
                    : dy == 0 ? WallRightHeadingUp
                              : WallAboveHeadingRight;
            tails = dy > 0    ? WallBelowHeadingLeft
                    : dy == 0 ? WallRightHeadingDown
                              : WallAboveHeadingLeft;
        } else {
            heads = dy > 0   ? WallBelowHeadingLeft
                    : dy < 0 ? WallAboveHeadingLeft
                             : WallLeftHeadingDown;
            tails = dy > 0   ? WallBelowHeadingRight
                    : dy < 0 ? WallAboveHeadingRight
                             : WallLeftHeadingUp;
        }
    } else if (dx > 0) {
        heads = dy > 0 ? WallRightHeadingDown : WallRightHeadingUp;
        tails = dy > 0 ? WallRightHeadingUp : WallRightHeadingDown;
    } else if (dx < 0) {
        heads = dy > 0 ? WallLeftHeadingDown : WallLeftHeadingUp;
        tails = dy > 0 ? WallLeftHeadingUp : WallLeftHeadingDown;
    } else {
        heads = dy > 0 ? WallBelowHeadingLeft : WallAboveHeadingRight;
        tails = dy > 0 ? WallBelowHeadingRight : WallAboveHeadingLeft;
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
            if (world.IsPassableAt(tx, ty) && world.GhostCountAt(tx * TileSize, ty * TileSize) == 0)
                return true;
        }
    }
    return false;
}

Ghost::Ghost(World* w) : world(w)
{
    if (world == nullptr)
        return;
    cell = FirstFaceCell + world->random.Next() % FaceCells;
    if (world->cellCount <= 0)
        return;
    const World& map = *world;
    const auto free = [&map](int32_t tx, int32_t ty) {
        return map.IsPassableAt(tx, ty) && map.GhostCountAt(tx * TileSize, ty * TileSize) == 0;
    };
    int32_t tx = 0, ty = 0;
    const auto floor = [&map](int32_t x, int32_t y, int32_t end) {
        return map.FirstFloorInRow(y, x, end);
    };
    const TileDraw found = DrawTile(world->random, map.width, map.height, free, floor, tx, ty);
    if (found == TileDraw::None)
        return;
    placedByScan = found == TileDraw::Scanned;
    x = tx * TileSize;
    y = ty * TileSize;
}

bool Ghost::StepX(int32_t direction)
{
    return StepAlong(true, direction);
}

bool Ghost::StepY(int32_t direction)
{
    return StepAlong(false, direction);
}

bool Ghost::StepAlong(bool alongX, int32_t direction)
{
    if (direction == 0)
        return false;
    world->ClearGhost(x, y);
    int32_t& along = alongX ? x : y;
    const int32_t across = alongX ? y : x;
    const int32_t tiles = alongX ? world->width : world->height;
    const int32_t pixels = tiles * TileSize;
    // Only the column (row) the leading edge enters is probed; between tiles that is one
    // the box already covers. It is probed at the box's first and last row (column).
    int32_t ahead = 0, target = 0;
    if (direction < 0) {
        ahead = along == 0 ? tiles - 1 : (along - 1) / TileSize;
        target = (along - 1 + pixels) % pixels;
    } else {
        ahead = ((along + TileSize) / TileSize) % tiles;
        target = (along + 1) % pixels;
    }
    const int32_t first = across / TileSize;
    const int32_t last =
        ((across + TileSize - 1) / TileSize) % (alongX ? world->height : world->width);
    const auto open = [&](int32_t side) {
        return alongX ? world->IsPassableAt(ahead, side) : world->IsPassableAt(side, ahead);
    };
    const bool moved =
        open(first) && open(last) &&
        (alongX ? world->GhostCountAt(target, y) : world->GhostCountAt(x, target)) == 0;
    if (moved)
        along = target;
    world->MarkGhost(x, y);
    return moved;
}

int32_t Ghost::DistX(int32_t fromX) const
{
    return RingDistance(world->PlayerX() - fromX, world->PixelWidth());
}

int32_t Ghost::DistY(int32_t fromY) const
{
    return RingDistance(world->PlayerY() - fromY, world->PixelHeight());
}

void Ghost::Step()
{
    if (state < Chasing || state > WallLeftHeadingDown)
        state = Chasing;
    if (state == Chasing) {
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
        const bool coin = world->random.Next() > 0x3FFF;
        state = BlockedState(dx, dy, coin);
        stuckX = x;
        stuckY = y;
        lastState = Chasing;
        earlierState = Chasing;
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
    if ((state == WallBelowHeadingRight && earlierState == WallAboveHeadingLeft) ||
        (state == WallBelowHeadingLeft && earlierState == WallAboveHeadingRight)) {
        state = Chasing;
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
    state = Chasing;
}

std::unique_ptr<GhostPack> GhostPack::Create(int32_t count, World* world)
{
    if (world == nullptr)
        return nullptr;
    if (!HasFreeFloorTile(*world)) {
        world->Say("cannot place the ghosts: the map has no free floor tile");
        return nullptr;
    }
    auto pack = std::make_unique<GhostPack>();
    pack->count = count > 0 ? count : 0;
    pack->world = world;
    pack->ghosts.resize(static_cast<size_t>(pack->count));
    // The last slot draws its random numbers first.
    int32_t scanned = 0;
    for (int32_t i = pack->count - 1; i >= 0; --i) {
        pack->ghosts[i] = std::make_unique<Ghost>(world);
        scanned += pack->ghosts[i]->placedByScan;
    }
    if (scanned > 0)
        world->Say("the map has hardly any free floor; " + std::to_string(scanned) + " of the " +
                   std::to_string(pack->count) + " ghosts were placed by a scan after " +
                   std::to_string(RandomTileDraws) + " random draws each found nothing");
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
        if (std::abs(g.DistX()) < TileSize && std::abs(g.DistY()) < TileSize)
            return true;
    }
    return false;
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
    constexpr int32_t last = TileSize - 1; // the box's far pixel
    const int32_t right = px + last < pw ? px + last : px + last - pw;
    const int32_t bottom = py + last < ph ? py + last : py + last - ph;
    const size_t c0 = static_cast<size_t>(px / TileSize);
    const size_t c1 = static_cast<size_t>(right / TileSize);
    const size_t r0 = static_cast<size_t>(py / TileSize) * world.width;
    const size_t r1 = static_cast<size_t>(bottom / TileSize) * world.width;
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
