// Tile animation: the remap table, the rates, and the changed-picture flags.
#include <gtest/gtest.h>

#include "world/tile_animator.h"

TEST(TileAnimator, InitIsTheIdentityWithEveryCellChanged)
{
    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    a.Update(1000000);
    a.Init(5); // a second run starts afresh
    for (int c = 0; c < 3600; ++c) {
        ASSERT_EQ(a.Resolve(c), c);
        ASSERT_EQ(a.cellDrawn[c], 0);
    }
    EXPECT_EQ(a.animationCount, 5);
    EXPECT_EQ(a.animations.size(), 5u);
}

TEST(TileAnimator, OneStepOfEachGameAnimation)
{
    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    a.MarkAllDrawn();
    a.Update(1000000);
    const struct
    {
        int32_t first, stride, count;
    } lists[] = {{960, 1, 16}, {1621, 2, 10}, {1680, 2, 10}, {1681, 2, 10}, {60, 1, 35}};
    for (const auto& l : lists) {
        for (int i = 0; i < l.count; ++i) {
            const int32_t cell = l.first + l.stride * i;
            const int32_t next = l.first + l.stride * ((i + 1) % l.count);
            EXPECT_EQ(a.Resolve(cell), next) << cell;
            EXPECT_EQ(a.cellDrawn[cell], 0) << cell;
        }
    }
    EXPECT_EQ(a.Resolve(94), 60);
    EXPECT_EQ(a.Resolve(600), 600);
    EXPECT_EQ(a.cellDrawn[600], 1);
    EXPECT_EQ(a.cellDrawn[1622], 1); // pipe ends are not animated
}

TEST(TileAnimator, RatesAndOneStepPerCall)
{
    const struct
    {
        int32_t rate;
        int32_t interval;
    } rates[] = {{8, 125}, {5, 200}, {10, 100}, {1, 1000}, {1001, 0}};
    for (const auto& r : rates) {
        TileAnimator a;
        a.Init(1);
        a.Define(0, 3, r.rate);
        for (int i = 0; i < 3; ++i)
            a.SetFrame(0, i, 100 + i);
        const uint32_t t = 1000000;
        a.Update(t); // lastStep starts at 0: due at once
        EXPECT_EQ(a.Resolve(100), 101);
        if (r.interval > 0) {
            a.Update(t + r.interval - 1);
            EXPECT_EQ(a.Resolve(100), 101) << r.rate;
        }
        a.Update(t + r.interval);
        EXPECT_EQ(a.Resolve(100), 102) << r.rate;
        a.Update(t + r.interval + 3600000); // an hour's pause: still one step
        EXPECT_EQ(a.Resolve(100), 100) << r.rate;
    }
}

TEST(TileAnimator, ThirtyFiveFaceStepsComeBackToTheStart)
{
    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    for (uint32_t s = 0; s < 35; ++s)
        a.Update(1000000 + s * 100);
    for (int c = 60; c < 95; ++c)
        EXPECT_EQ(a.Resolve(c), c);
}

TEST(TileAnimator, SingleFrameKeepsItsPictureButMarksItsCell)
{
    TileAnimator a;
    a.Init(1);
    a.Define(0, 1, 1);
    a.SetFrame(0, 0, 42);
    a.MarkAllDrawn();
    a.Update(1000000);
    EXPECT_EQ(a.Resolve(42), 42);
    EXPECT_EQ(a.cellDrawn[42], 0);
    EXPECT_EQ(a.cellDrawn[41], 1);
}

TEST(TileAnimator, CellsOutsideTheSheetAreSafe)
{
    TileAnimator a;
    a.Init(1);
    a.Define(0, 2, 1);
    a.SetFrame(0, 0, -1); // ignored
    a.SetFrame(0, 5, 10); // slot out of range: ignored
    a.SetFrame(7, 0, 10); // animation out of range: ignored
    a.Update(1000000);
    EXPECT_EQ(a.Resolve(-5), -5);
    EXPECT_EQ(a.Resolve(3600), 3600);
    EXPECT_TRUE(a.IsDrawn(3600));
    EXPECT_TRUE(a.IsDrawn(-1));
}

// The map view skips its scan for changed tiles while nothing changed: the summary flag
// must follow the cells' flags through a start, a step, a frame without one and a draw.
TEST(TileAnimator, AnyChangedFollowsTheCellFlags)
{
    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    EXPECT_TRUE(a.AnyChanged()); // every cell counts as changed at the start
    a.MarkAllDrawn();
    EXPECT_FALSE(a.AnyChanged());
    a.Update(1000000);
    EXPECT_TRUE(a.AnyChanged());
    a.MarkAllDrawn();
    a.Update(1000001); // too soon for any animation's next step
    EXPECT_FALSE(a.AnyChanged());
    for (int c = 0; c < 3600; ++c)
        ASSERT_EQ(a.cellDrawn[c], 1);
    a.Init(5);
    EXPECT_TRUE(a.AnyChanged());
}

TEST(TileAnimator, StilledFlamesStandWhileTheRestGoesOn)
{
    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    a.Update(1000000); // one step: the flames show their second picture
    StillFlashingAnimations(a, true);
    // Back at the first picture at once, and marked for the view to draw.
    for (int c = 960; c < 976; ++c) {
        EXPECT_EQ(a.Resolve(c), c) << c;
        EXPECT_EQ(a.cellDrawn[c], 0) << c;
    }
    EXPECT_TRUE(a.AnyChanged());
    a.MarkAllDrawn();
    for (uint32_t now = 1000100; now < 1010000; now += 50)
        a.Update(now);
    for (int c = 960; c < 976; ++c) {
        EXPECT_EQ(a.Resolve(c), c) << c;
        EXPECT_EQ(a.cellDrawn[c], 1) << c; // never drawn again: no flicker at all
    }
    EXPECT_EQ(a.cellDrawn[60], 0); // the ghosts' faces go on
    // And they burn again when asked.
    StillFlashingAnimations(a, false);
    a.Update(1020000);
    EXPECT_EQ(a.Resolve(960), 961);
}
