// Collecting damage, and joining it into few rectangles before it is sent.
#include "gfx/damage.h"

#include <algorithm>

namespace {

int64_t Area(const RECT& r)
{
    return int64_t(r.right - r.left) * (r.bottom - r.top);
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Sending a rectangle costs about as much as this many pixels, so joining two whose
// bounding box adds fewer pixels than that is a gain.
constexpr int64_t RectCost = 256;
constexpr size_t MaxRects = 32;

} // namespace

void DamageList::Add(const RECT& r)
{
    const RECT cut = Intersection(r, bounds);
    if (!IsEmpty(cut))
        rects.push_back(cut);
}

void DamageList::Truncate(size_t count)
{
    if (count < rects.size())
        rects.resize(count);
}

std::vector<RECT> DamageList::Merged() const
{
    std::vector<RECT> out;
    out.reserve(rects.size());
    for (const RECT& r : rects) {
        RECT joined = r;
        // Keep joining until the rectangle swallowed every neighbour worth taking in.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < out.size(); ++i) {
                const RECT u = Union(out[i], joined);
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
        // Too many to send one by one: each joins the others whose middle lies in the
        // same sixteenth of the frame (all of them moving radar dots, say), not the whole
        // frame's worth of pixels between them.
        constexpr int32_t Cells = 4;
        RECT joined[Cells * Cells];
        bool used[Cells * Cells] = {};
        const int32_t w = std::max<int32_t>(1, bounds.right - bounds.left);
        const int32_t h = std::max<int32_t>(1, bounds.bottom - bounds.top);
        for (const RECT& r : out) {
            const int32_t cx = std::clamp((r.left + r.right) / 2 - bounds.left, 0, w - 1);
            const int32_t cy = std::clamp((r.top + r.bottom) / 2 - bounds.top, 0, h - 1);
            const int32_t cell = cy * Cells / h * Cells + cx * Cells / w;
            joined[cell] = used[cell] ? Union(joined[cell], r) : r;
            used[cell] = true;
        }
        out.clear();
        for (int32_t i = 0; i < Cells * Cells; ++i)
            if (used[i])
                out.push_back(joined[i]);
    }
    return out;
}
