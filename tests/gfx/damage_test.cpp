// The damage list: cut to the frame, and merged into few rectangles that still cover
// every pixel added.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/damage.h"

namespace {

// Right and bottom edges are exclusive: {0, 0, 10, 10} covers x = 9 but not x = 10, where its
// neighbour begins.
bool Covered(const std::vector<Rect>& rects, int32_t x, int32_t y)
{
    for (const Rect& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

TEST(DamageList, RectanglesAreCutToTheFrameAndEmptyOnesDropped)
{
    DamageList damage;
    damage.SetBounds(800, 600);
    damage.Add(Rect{-10, -10, 5, 5});
    damage.Add(Rect{790, 590, 900, 700});
    damage.Add(Rect{10, 10, 10, 20});  // empty
    damage.Add(Rect{900, 0, 950, 10}); // wholly outside
    ASSERT_EQ(damage.Size(), 2u);
    EXPECT_TRUE(SameRect(damage.Rects()[0], Rect{0, 0, 5, 5}));
    EXPECT_TRUE(SameRect(damage.Rects()[1], Rect{790, 590, 800, 600}));
    // Leaves only the first rectangle, so the whole frame that AddAll appends lands at index 1.
    damage.Truncate(1);
    EXPECT_EQ(damage.Size(), 1u);
    damage.AddAll();
    EXPECT_TRUE(SameRect(damage.Rects()[1], Rect{0, 0, 800, 600}));
}

TEST(DamageList, MergedRectanglesCoverEveryPixelAddedAndStayFew)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> added;
        size_t atMost;
    };
    std::vector<Rect> dots;
    // The corners stay within 600..797 and 400..597, so each 2 x 2 dot fits the 800 x 600 frame.
    // Dot 1 is at (637, 453); dots 198 and 199 repeat dots 0 and 1, so duplicates are merged too.
    for (int i = 0; i < 200; ++i)
        dots.push_back(Rect{600 + (i * 37) % 198, 400 + (i * 53) % 198, 0, 0});
    for (Rect& r : dots) {
        r.right = r.left + 2;
        r.bottom = r.top + 2;
    }
    const Case cases[] = {
        {"overlapping", {Rect{0, 0, 100, 100}, Rect{50, 50, 150, 150}}, 2},
        {"one inside another", {Rect{0, 0, 100, 100}, Rect{10, 10, 20, 20}}, 1},
        {"neighbours", {Rect{0, 0, 10, 10}, Rect{10, 0, 20, 10}}, 1},
        {"far apart", {Rect{0, 0, 10, 10}, Rect{700, 500, 710, 510}}, 2},
        {"many dots", dots, 32},
    };
    for (const Case& c : cases) {
        DamageList damage;
        damage.SetBounds(800, 600);
        for (const Rect& r : c.added)
            damage.Add(r);
        const std::vector<Rect> merged = damage.Merged();
        // An upper bound only. An empty list would meet it, while an unmerged list would pass the
        // coverage check below, so both are needed.
        EXPECT_LE(merged.size(), c.atMost) << c.what;
        // Walks the rectangles as added, not as cut, so a new case must lie wholly inside the
        // frame. The first uncovered pixel ends the test.
        for (const Rect& r : c.added)
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    ASSERT_TRUE(Covered(merged, x, y)) << c.what << " at " << x << ", " << y;
    }
}

} // namespace
