// Drawing the figures over the map view: the eater's picture from the cell the rules
// chose, the ghosts clipped to the view with their radar dots, slot 0 on top.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "gfx/figures.h"
#include "support/drawing_rig.h"
#include "world/ghosts.h"
#include "world/player.h"
#include "world/random.h"
#include "gfx/tile_animator.h"
#include "world/world.h"

namespace {

// A display's back buffer and a tile sheet whose every pixel names its cell.
struct Canvas : DrawingRig
{
    TileAnimator animator;

    Canvas()
    {
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 600; ++x)
                Sheet().Row(y)[x] = Shade(y / 10 * 60 + x / 10);
        KeySheet(); // cell 0's colour: no ghost pixel is keyed out
        animator.Init(0);
    }
    static uint16_t Shade(int32_t cell) { return uint16_t(0x1000 + cell); }
    uint16_t At(int32_t x, int32_t y) const { return screen.backBuffer->PixelAt(x, y); }
    // A pack of one ghost, placed in `world` (and then where the test wants it).
    Ghost& OneGhost(World& world)
    {
        pack.count = 1;
        pack.ghosts.push_back(std::make_unique<Ghost>(&world));
        return *pack.ghosts.back();
    }
    void Draw(const World& world) { DrawGhosts(screen, sheet, animator, world, pack); }
    GhostPack pack;
};

const uint16_t DotShade = Canvas::Shade(59 * 60); // the sheet's cell holding (8, 590)

} // namespace

TEST(GhostDraw, ClippedToTheViewWithARadarDot)
{
    Canvas canvas;
    World world;
    world.Reset(200, 200);
    world.viewX = 0;
    world.viewY = 0;
    Ghost* ghost = &canvas.OneGhost(world);
    ghost->cell = 70;
    ghost->x = 1995; // five pixels left of the view
    ghost->y = 100;
    canvas.Draw(world);

    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(canvas.At(x, 100), Canvas::Shade(70)) << x;
    EXPECT_EQ(canvas.At(5, 100), 0) << "only the visible half";
    EXPECT_EQ(canvas.At(0, 110), 0);
    // Offset from the view's centre (300, 300) is (-305, -200), plus half the world.
    const int32_t rx = (1995 - 300 + 1000) % 2000 / 10, ry = (100 - 300 + 1000) / 10;
    EXPECT_EQ(rx, 69);
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ(canvas.At(600 + rx + dx, 400 + ry + dy), DotShade);
    EXPECT_EQ(canvas.At(600 + rx + 2, 400 + ry), 0);
    EXPECT_EQ(canvas.At(600 + rx, 400 + ry + 2), 0);
}

TEST(GhostDraw, TheAnimatorPicksTheFace)
{
    Canvas canvas;
    canvas.animator.Init(1);
    canvas.animator.Define(0, 2, 10);
    canvas.animator.SetFrame(0, 0, 70);
    canvas.animator.SetFrame(0, 1, 71);
    canvas.animator.Update(1000); // 70 now shows 71's picture
    World world;
    world.Reset(200, 200);
    Ghost* ghost = &canvas.OneGhost(world);
    ghost->cell = 70;
    ghost->x = 300;
    ghost->y = 300;
    canvas.Draw(world);
    EXPECT_EQ(canvas.At(305, 305), Canvas::Shade(71));
    EXPECT_EQ(canvas.At(700, 500), DotShade) << "the view's centre is the radar's (100, 100)";
}

TEST(GhostDraw, RadarDotsThatWouldCrossTheBufferEdgeAreDropped)
{
    const struct
    {
        const char* what;
        int32_t width, height;
        int32_t x, y; // view origin at (0, 0)
        bool dot;
        int32_t rx, ry;
    } cases[] = {
        {"radar column 198", 200, 200, 1280, 300, true, 198, 100},
        {"radar column 199", 200, 200, 1290, 300, false, 0, 0},
        {"radar row 199", 200, 200, 300, 1295, false, 0, 0},
        {"radar column 0", 200, 200, 1300, 300, true, 0, 100},
        // A world smaller than the view still centres on the radar's middle.
        {"30 x 20 world, the view's centre", 30, 20, 0, 100, true, 15, 10},
        {"30 x 20 world, a corner", 30, 20, 140, 0, true, 29, 0},
        // A world larger than the radar: the dots beyond it are not drawn.
        {"400 x 400 world, inside the radar", 400, 400, 100, 100, true, 180, 180},
        {"400 x 400 world, the view's centre is radar column 200", 400, 400, 300, 300, false, 0, 0},
        {"400 x 400 world, beyond the radar", 400, 400, 320, 300, false, 0, 0},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        World world;
        world.Reset(c.width, c.height);
        Ghost* ghost = &canvas.OneGhost(world);
        ghost->x = c.x;
        ghost->y = c.y;
        canvas.Draw(world);
        int dots = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 600; x < 800; ++x)
                dots += canvas.At(x, y) == DotShade;
        if (c.dot) {
            EXPECT_EQ(dots, 4) << c.what;
            EXPECT_EQ(canvas.At(600 + c.rx, 400 + c.ry), DotShade) << c.what;
        } else {
            EXPECT_EQ(dots, 0) << c.what;
        }
    }
}

TEST(GhostDraw, PackDrawsSlotZeroOnTopFromTheSheetItIsGiven)
{
    Canvas canvas;
    World world;
    world.Reset(200, 200);
    world.random.Seed(4);
    auto pack = GhostPack::Create(3, &world);
    ASSERT_TRUE(pack);
    for (int i = 0; i < 3; ++i) {
        pack->ghosts[i]->x = 100;
        pack->ghosts[i]->y = 100;
        pack->ghosts[i]->cell = 80 + i;
    }
    // A sheet whose picture is gone (a failed load) draws neither faces nor dots.
    Sprite gone;
    DrawGhosts(canvas.screen, gone, canvas.animator, world, *pack);
    EXPECT_EQ(canvas.At(105, 105), 0);
    EXPECT_EQ(canvas.At(680, 480), 0) << "no sheet surface: no dot";
    int32_t dx = 0, dy = 0;
    EXPECT_FALSE(GhostRadarDotAt(world, *pack->ghosts[0], canvas.screen, gone, dx, dy));

    DrawGhosts(canvas.screen, canvas.sheet, canvas.animator, world, *pack);
    EXPECT_EQ(canvas.At(105, 105), Canvas::Shade(80));
    EXPECT_EQ(canvas.At(680, 480), DotShade);
    ASSERT_TRUE(GhostRadarDotAt(world, *pack->ghosts[0], canvas.screen, canvas.sheet, dx, dy));
    EXPECT_EQ(dx, 680);
    EXPECT_EQ(dy, 480);

    // The dots alone go where the whole drawing put them, and nothing else.
    canvas.Back().Fill(0);
    DrawRadarDots(canvas.screen, canvas.sheet, world, *pack);
    EXPECT_EQ(canvas.At(680, 480), DotShade);
    EXPECT_EQ(canvas.At(105, 105), 0);
}
