// Collecting damage, and joining it into few rectangles before it is sent.
#include "gfx/damage.h"

#include <algorithm>

namespace {

int64_t Area(const Rect& r)
{
    return int64_t(r.right - r.left) * (r.bottom - r.top);
}

Rect Union(const Rect& a, const Rect& b)
{
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Sending a rectangle costs about as much as this many pixels, so joining two whose
// bounding box adds fewer pixels than that is a gain.
constexpr int64_t RectCost = 256;
constexpr size_t MaxRects = 32;

// The rectangles, each small one joined with the others whose middle lies in the same
// cell of a cells x cells grid over `bounds`; up to `largeKept` large ones as they are.
std::vector<Rect> JoinedInCells(const std::vector<Rect>& rects, const Rect& bounds, int32_t cells,
                                size_t largeKept)
{
    constexpr int64_t Large = 1024; // pixels, or a side this long
    constexpr int32_t Long = 64;
    std::vector<Rect> out;
    std::vector<Rect> joined(static_cast<size_t>(cells) * cells);
    std::vector<bool> used(joined.size(), false);
    const int32_t w = std::max<int32_t>(1, bounds.right - bounds.left);
    const int32_t h = std::max<int32_t>(1, bounds.bottom - bounds.top);
    for (const Rect& r : rects) {
        const bool large = Area(r) >= Large || r.right - r.left >= Long || r.bottom - r.top >= Long;
        if (large && out.size() < largeKept) {
            out.push_back(r);
            continue;
        }
        const int32_t cx = std::clamp((r.left + r.right) / 2 - bounds.left, 0, w - 1);
        const int32_t cy = std::clamp((r.top + r.bottom) / 2 - bounds.top, 0, h - 1);
        const size_t cell = static_cast<size_t>(cy * cells / h * cells + cx * cells / w);
        joined[cell] = used[cell] ? Union(joined[cell], r) : r;
        used[cell] = true;
    }
    for (size_t i = 0; i < joined.size(); ++i)
        if (used[i])
            out.push_back(joined[i]);
    return out;
}

} // namespace

void DamageList::Add(const Rect& r)
{
    const Rect cut = Intersection(r, bounds);
    if (!IsEmpty(cut))
        rects.push_back(cut);
}

void DamageList::Truncate(size_t count)
{
    if (count < rects.size())
        rects.resize(count);
}

std::vector<Rect> DamageList::Merged() const
{
    std::vector<Rect> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) {
        Rect joined = r;
        // Keep joining until the rectangle swallowed every neighbour worth taking in.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < out.size(); ++i) {
                const Rect u = Union(out[i], joined);
                if (Area(u) <= Area(out[i]) + Area(joined) + RectCost) {
                    joined = u;
                    out[i] = out.back();
                    out.pop_back();
                    grew = true;
                    break;
                }
            }
        }
        out.push_back(joined);
    }
    if (out.size() > MaxRects) {
        // Too many to send one by one: each small one joins the others whose middle lies
        // in the same cell of a grid over the frame (all of them moving radar dots, say),
        // not the whole frame's worth of pixels between them; the finest grid that gives
        // few enough. Large ones (the strips a scrolled view uncovered) stay as they are,
        // up to half the rectangles sent.
        for (const int32_t cells : {8, 4, 1}) {
            std::vector<Rect> joined = JoinedInCells(out, bounds, cells, MaxRects / 2);
            if (joined.size() <= MaxRects || cells == 1) {
                out = std::move(joined);
                break;
            }
        }
    }
    return out;
}
