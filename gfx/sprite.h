// Surfaces made from bitmaps, and the sprite record through which everything is drawn:
// a surface and a source rectangle, drawn whole, by 10 x 10 cell or cut to a rectangle.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/surface.h"
#include "world/data_file.h"

class ScreenDevice;

class BitmapSurface
{
public:
    std::unique_ptr<Surface> surface;

    // The stored value of the top-left pixel becomes the colour key.
    bool SetColorKey();
    void Destroy() { surface.reset(); }
};

// The cell index addresses the 600 x 600 tile sheet by 10 x 10 cells, 60 to a row; the
// cells are the tile values (CellCount of them, world/data_file.h).
constexpr int32_t SheetColumns = 60;
// The sheet's pixels of `cell`.
constexpr Rect SheetCell(int32_t cell)
{
    return Rect{(cell % SheetColumns) * 10, (cell / SheetColumns) * 10,
                (cell % SheetColumns) * 10 + 10, (cell / SheetColumns) * 10 + 10};
}

// Copies the part of `source` of `surface` that falls inside `clip` when drawn at (x, y)
// into the back buffer; nothing when none does.
void DrawCut(ScreenDevice& screen, const BitmapSurface* surface, const Rect& source,
             const Rect& clip, int32_t x, int32_t y, Keying keying);

class Sprite
{
public:
    BitmapSurface* surface = nullptr; // not owning; may point at another sprite's surface
    Rect source{};

    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    void Set(BitmapSurface* s, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Shows the whole bitmap `id` with its colour key set; the surface it loaded before is
    // released. Without a display or the bitmap the sprite has no surface afterwards.
    void LoadImage(ScreenDevice& screen, int id, int32_t width, int32_t height);
    void SelectCell(int32_t cell);
    int32_t Width() const { return source.right - source.left; }
    bool Draw(ScreenDevice& screen, int32_t x, int32_t y, Keying keying) const;
    void DrawClipped(ScreenDevice& screen, const Rect& clip, int32_t x, int32_t y,
                     Keying keying) const;

private:
    std::unique_ptr<BitmapSurface> loaded; // the surface LoadImage made, if any
};
