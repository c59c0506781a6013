// The player: one pixel per tick with corner sliding, eating the pellet under it, and
// the ping-pong mouth. Moving the player moves the world's view origin.
#include "world/player.h"

#include "platform/clock.h"
#include "world/world.h"

namespace {

constexpr int32_t PlayerRows = 4; // facing right, up, down, left
constexpr int32_t AnimationStepMs = 50;

// The four directions in the order the game looks at them; the first bit set wins.
enum class Heading
{
    None,
    Left,
    Right,
    Up,
    Down
};

Heading HeadingOf(InputCode code)
{
    if (code & DirLeft)
        return Heading::Left;
    if (code & DirRight)
        return Heading::Right;
    if (code & DirUp)
        return Heading::Up;
    if (code & DirDown)
        return Heading::Down;
    return Heading::None;
}

// Animation row of the sheet for each heading.
int32_t RowOf(Heading heading)
{
    switch (heading) {
    case Heading::Left:
        return 3;
    case Heading::Right:
        return 0;
    case Heading::Up:
        return 1;
    case Heading::Down:
        return 2;
    case Heading::None:
        break;
    }
    return -1;
}

} // namespace

void Player::Init(int32_t rowFrames, int32_t startScore)
{
    cellShown = 0;
    // A row needs two frames to ping-pong; anything less would let the frame run away.
    framesPerRow = rowFrames >= 2 ? rowFrames : 2;
    step = 1;
    score = startScore;
    if (frame < 0 || frame >= PlayerRows * framesPerRow)
        frame = 0;
    // Step +1 on the open-mouth column would walk into the next row's picture; the
    // mouth turns back instead, as the ping-pong does at that column.
    if (frame % framesPerRow == framesPerRow - 1)
        step = -1;
}

void Player::Animate(uint32_t now)
{
    if (ElapsedSigned(now, lastStepTime) < AnimationStepMs)
        return;
    lastStepTime = static_cast<int32_t>(now);
    frame += step;
    const int32_t column = frame % framesPerRow;
    if (column == framesPerRow - 1 || column == 0)
        step = -step;
}

PlayerStep Player::Update(World& world, InputCode code)
{
    // The row follows the key even when the move was blocked; the column stays.
    const int32_t row = RowOf(HeadingOf(code));
    if (row >= 0)
        frame = frame % framesPerRow + row * framesPerRow;
    cellShown = frame;

    if (world.width <= 0 || world.height <= 0)
        return {};

    // Eat only while the box's corner is within 2 pixels of a tile corner on both axes;
    // the tile eaten is the one whose corner that is.
    int32_t ex = world.PlayerX();
    int32_t ey = world.PlayerY();
    if (ex % TileSize > 7)
        ex += 2;
    if (ey % TileSize > 7)
        ey += 2;
    if (ex % TileSize > 2 || ey % TileSize > 2)
        return {};

    // One past the world's edge is its first tile again.
    const int32_t tx = ex / TileSize % world.width;
    const int32_t ty = ey / TileSize % world.height;
    const int32_t v = world.TileAt(tx, ty);
    const int32_t e = (v & 0x7FFE) | 1;
    // Odd tiles are eaten already; a value outside the sheet is no pellet either.
    if (v == e || v < 0 || v >= CellCount)
        return {};

    ++score;
    world.SetTile(tx, ty, e);
    return PlayerStep{true, tx, ty};
}

void World::KeepViewInWorld()
{
    if (width <= 0 || height <= 0)
        return;
    viewX = WrapInto(viewX, PixelWidth());
    viewY = WrapInto(viewY, PixelHeight());
}

void World::MovePlayer(int32_t code)
{
    if (width <= 0 || height <= 0)
        return;
    // The origin only ever grows: one pixel back adds the world's size minus one, and the
    // frame reduces it after its ticks (KeepViewInWorld). A long stall runs that many ticks before
    // the next frame, so the origin is reduced here too, long before it could overflow; nothing
    // depends on it but its place in the world.
    constexpr int32_t originLimit = 1 << 30;
    if (viewX >= originLimit)
        viewX = WrapInto(viewX, PixelWidth());
    if (viewY >= originLimit)
        viewY = WrapInto(viewY, PixelHeight());
    const int32_t backX = PixelWidth() - 1;
    const int32_t backY = PixelHeight() - 1;
    // The columns and rows under the player's box, inside the world.
    const int32_t cL = PlayerX() / TileSize;
    const int32_t cR = (cL + (PlayerX() % TileSize != 0)) % width;
    const int32_t rT = PlayerY() / TileSize;
    const int32_t rB = (rT + (PlayerY() % TileSize != 0)) % height;
    const auto floorAt = [this](int32_t c, int32_t r) { return IsPassable(TileAt(c, r)); };

    // Between tiles the box only moves on inside tiles already tested. At a tile edge the
    // two tiles ahead decide; when only one is open the box slides across towards it,
    // which steers the player into side corridors without pixel-exact timing.
    const Heading heading = HeadingOf(code);
    if (heading == Heading::None)
        return;
    const bool horizontal = heading == Heading::Left || heading == Heading::Right;
    const bool back = heading == Heading::Left || heading == Heading::Up;
    int32_t& along = horizontal ? viewX : viewY;
    int32_t& across = horizontal ? viewY : viewX;
    const int32_t alongBack = horizontal ? backX : backY;
    const int32_t acrossBack = horizontal ? backY : backX;
    if (along % TileSize != 0) {
        along += back ? alongBack : 1;
        return;
    }
    // The column (row) ahead of the leading edge, at the box's first and last row (column).
    const int32_t ahead =
        horizontal ? (back ? cL - 1 + width : cL + 1) : (back ? rT - 1 + height : rT + 1);
    const bool a = horizontal ? floorAt(ahead, rT) : floorAt(cL, ahead);
    const bool b = horizontal ? floorAt(ahead, rB) : floorAt(cR, ahead);
    if (a && b)
        along += back ? alongBack : 1;
    else if (a)
        across += acrossBack;
    else if (b)
        across += 1;
}
