// Composing a layer's pixels, any rectangle of it at a time.
#include "platform/frame_layer.h"

#include <algorithm>
#include <cstring>

// Composes any rectangle of a layer into the caller's memory: the ring's pixels go down first,
// then the pictures in list order, so a later one covers an earlier one. RowsCovered tells which
// rows the pictures touch. Both work in frame pixels and leave the layer unchanged.
void FrameLayer::DrawRows(const Rect& part, uint16_t* to, int32_t pitch) const
{
    const Rect cut{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, size),
                   std::min(part.bottom, size)};
    if (!Drawable() || cut.right <= cut.left || cut.bottom <= cut.top)
        return;
    // Offsets count from the corner of `part`, not of `cut`: if part.left is -2, frame column 0
    // lands two pixels into the row.
    const auto at = [&](int32_t x, int32_t y) {
        return to + static_cast<ptrdiff_t>(y - part.top) * pitch + (x - part.left);
    };
    // The ring, in up to two pieces a row where it wraps.
    for (int32_t y = cut.top; y < cut.bottom; ++y) {
        int32_t run = 0;
        const uint16_t* from = RingPixels(cut.left, y, run);
        const int32_t first = std::min(cut.right - cut.left, run);
        const int32_t second = cut.right - cut.left - first;
        uint16_t* out = at(cut.left, y);
        std::memcpy(out, from, static_cast<size_t>(first) * sizeof(uint16_t));
        // Stepping back by `size` from the wrap leads to ring column 0. With size 8, ringX 6 and
        // columns 0 to 4, the first piece is ring columns 6 and 7, the second 0 to 2.
        if (second > 0)
            std::memcpy(out + first, from + first - size,
                        static_cast<size_t>(second) * sizeof(uint16_t));
    }
    // Each picture, cut to the part, in the order drawn.
    for (const LayerPicture& p : pictures) {
        if (p.from == nullptr)
            continue;
        const int32_t w = p.source.right - p.source.left;
        const int32_t h = p.source.bottom - p.source.top;
        const int32_t left = std::max(p.x, cut.left), right = std::min(p.x + w, cut.right);
        const int32_t top = std::max(p.y, cut.top), bottom = std::min(p.y + h, cut.bottom);
        if (right <= left || bottom <= top)
            continue;
        const uint32_t key = p.keyed ? p.from->ColorKey() : NoColorKey;
        // What the cut removes is skipped in the source too: a picture at x 10 cut at column 12
        // starts two pixels into its source.
        for (int32_t y = top; y < bottom; ++y)
            CopyPixels(at(left, y),
                       p.from->Row(p.source.top + y - p.y) + p.source.left + left - p.x,
                       static_cast<size_t>(right - left), key);
    }
}

void FrameLayer::RowsCovered(std::vector<uint8_t>& covered) const
{
    covered.assign(static_cast<size_t>(std::max(size, 0)), 0);
    for (const LayerPicture& p : pictures) {
        // Clamped to the layer, so a picture reaching past its edge cannot index outside
        // `covered`.
        const int32_t top = std::max(p.y, 0);
        const int32_t bottom = std::min(p.y + (p.source.bottom - p.source.top), size);
        for (int32_t y = top; y < bottom; ++y)
            covered[static_cast<size_t>(y)] = 1;
    }
}
