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
        RECT all = out[0];
        for (const RECT& r : out)
            all = Union(all, r);
        out.assign(1, all);
    }
    return out;
}
