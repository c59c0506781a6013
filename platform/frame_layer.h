// A part of the frame that is described rather than drawn: the map view of a frame in
// which it scrolled, as a square ring of tiles and the pictures drawn over it in order.
// A display that can compose it writes those pixels straight into the window, a few
// rows at a time while they are in the cache, and the frame's own copy of them is only
// made when something reads the frame. Plain memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

struct LayerPicture
{
    const Surface* from = nullptr;
    Rect source{};
    int32_t x = 0; // where its top-left pixel goes in the frame
    int32_t y = 0;
    bool keyed = false; // pixels equal to `from`'s colour key are left as they are
};

struct FrameLayer
{
    // The layer covers frame pixels (0, 0) to (size, size). Frame pixel (x, y) shows ring
    // pixel ((x + ringX) mod size, (y + ringY) mod size) under the pictures.
    const Surface* ring = nullptr;
    int32_t ringX = 0;
    int32_t ringY = 0;
    int32_t size = 0;
    std::vector<LayerPicture> pictures; // each lies wholly inside the layer

    Rect Area() const { return Rect{0, 0, size, size}; }
    // Whether the ring holds the whole square, so that DrawRows writes every pixel of a
    // part (without it, it writes none).
    bool Drawable() const
    {
        return ring != nullptr && size > 0 && ring->Width() >= size && ring->Height() >= size;
    }
    // The ring pixel that frame pixel (x, y) of the area shows under the pictures, and in
    // `run` how many pixels of the row follow it in the ring before it wraps.
    const uint16_t* RingPixels(int32_t x, int32_t y, int32_t& run) const
    {
        const int32_t cx = ((x + ringX) % size + size) % size;
        run = size - cx;
        return ring->Row(((y + ringY) % size + size) % size) + cx;
    }
    // Marks in `covered` (one entry a row of the area) the rows a picture lies on.
    void RowsCovered(std::vector<uint8_t>& covered) const;
    // Writes the layer's pixels of frame rectangle `part` (inside the area) to `to`, where
    // frame pixel (part.left, part.top) goes and rows are `pitch` pixels apart: the same
    // pixels as copying the ring out and drawing each picture over it with the frame's
    // rectangle copy, for any part.
    void DrawRows(const Rect& part, uint16_t* to, int32_t pitch) const;
};
