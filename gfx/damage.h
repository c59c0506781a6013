// The rectangles of the frame that changed since the frame shown before: collected while
// a frame is drawn, so that presenting it sends only them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/surface.h"

inline bool IsEmpty(const Rect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline Rect Intersection(const Rect& a, const Rect& b)
{
    return Rect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

inline bool SameRect(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DamageList
{
public:
    // Damage is cut to the frame of width x height.
    void SetBounds(int32_t width, int32_t height) { bounds = Rect{0, 0, width, height}; }
    void Add(const Rect& r);
    void AddAll() { Add(bounds); }
    size_t Size() const { return rects.size(); }
    // Forgets what was added after the first `count` rectangles: drawing that is known
    // to have left the pixels as they were.
    void Truncate(size_t count);
    void Clear() { rects.clear(); }
    bool Empty() const { return rects.empty(); }
    const std::vector<Rect>& Rects() const { return rects; }
    // A few rectangles that cover every one added: overlapping or nearby ones are joined
    // where that sends hardly more pixels, and too many become one.
    std::vector<Rect> Merged() const;

private:
    Rect bounds{0, 0, 0, 0};
    std::vector<Rect> rects; // as added, so a caller can take back what it added last
};
