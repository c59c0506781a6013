// Tile animation: the remap table, the rates, the changed-picture flags, and the game's
// animations as the map view and the ghosts show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/vokramap/tile_kinds.h"
#include "world/ghosts.h"
#include "gfx/tile_animator.h"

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

namespace {

// What a sheet cell shows, named without the animator: the map tool's names of the map
// tiles, and the ghosts' faces. The kinds that move are the ones the game animates.
std::string KindOf(int32_t cell)
{
    if (cell >= Ghost::FirstFaceCell && cell < Ghost::FirstFaceCell + Ghost::FaceCells)
        return "ghost face";
    return vokramap::TileName(cell);
}

bool Moves(const std::string& kind)
{
    return kind == "flame" || kind == "upright pipe" || kind == "level pipe" ||
           kind == "pipe crossing" || kind == "ghost face";
}

} // namespace

// Watched every 10 ms for eight seconds, each picture of a moving kind either stands or
// shows the next picture of its own kind in sheet order, all of its kind at the same
// update, and so passes every picture of its kind and comes back: flames run as a wave
// along a row, a ghost's face never shows a wall. Every other cell keeps its picture and
// is never drawn again. The three pipes step together, so their marks run on from one
// pipe into the next.
TEST(TileAnimator, EachGameAnimationCyclesThroughThePicturesOfItsKind)
{
    std::map<std::string, std::vector<int32_t>> cellsOfKind;
    std::vector<std::string> kinds(3600);
    for (int32_t c = 0; c < 3600; ++c) {
        kinds[c] = KindOf(c);
        if (Moves(kinds[c]))
            cellsOfKind[kinds[c]].push_back(c);
    }
    ASSERT_EQ(cellsOfKind.size(), 5u);

    TileAnimator a;
    a.Init(5);
    DefineGameAnimations(a);
    std::vector<int32_t> shown(3600), steps(3600);
    for (int32_t c = 0; c < 3600; ++c)
        shown[c] = c;
    for (uint32_t ms = 0; ms < 8000; ms += 10) {
        a.MarkAllDrawn();
        a.Update(1000000 + ms);
        std::map<std::string, int> movedOfKind;
        for (int32_t c = 0; c < 3600; ++c) {
            const int32_t now = a.Resolve(c);
            if (!Moves(kinds[c])) {
                ASSERT_EQ(now, c) << kinds[c] << " " << c << " at " << ms << " ms";
                ASSERT_EQ(a.cellDrawn[c], 1) << c << " at " << ms << " ms";
                continue;
            }
            if (now == shown[c]) {
                ASSERT_EQ(a.cellDrawn[c], 1) << c << " at " << ms << " ms";
                continue;
            }
            const std::vector<int32_t>& own = cellsOfKind[kinds[c]];
            const auto at = std::find(own.begin(), own.end(), shown[c]);
            ASSERT_NE(at, own.end()) << c << " showed " << shown[c];
            const int32_t next = std::next(at) == own.end() ? own.front() : *std::next(at);
            ASSERT_EQ(now, next) << kinds[c] << " " << c << " at " << ms << " ms shows " << now
                                 << " (" << KindOf(now) << ")";
            ASSERT_EQ(a.cellDrawn[c], 0) << c << " at " << ms << " ms";
            shown[c] = now;
            ++steps[c];
            ++movedOfKind[kinds[c]];
        }
        for (const auto& [kind, moved] : movedOfKind)
            ASSERT_EQ(moved, static_cast<int>(cellsOfKind[kind].size())) << kind << " at " << ms;
        const int32_t mark = (shown[vokramap::PipeVertical] - vokramap::PipeVertical) / 2;
        ASSERT_EQ((shown[vokramap::PipeHorizontal] - vokramap::PipeHorizontal) / 2, mark) << ms;
        ASSERT_EQ((shown[vokramap::PipeCrossing] - vokramap::PipeCrossing) / 2, mark) << ms;
    }
    for (const auto& [kind, cells] : cellsOfKind)
        for (int32_t c : cells)
            EXPECT_GE(steps[c], static_cast<int>(cells.size())) << kind << " " << c;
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
