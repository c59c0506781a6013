// Bitmap surfaces and sprites: loading, the colour key, and drawing whole or clipped.
#include "gfx/sprite.h"

#include <algorithm>

#include "gfx/screen_device.h"

// Gives each sprite a surface of its own or one lent by another sprite, and hands rectangles of it
// to the screen device, which does the copying. Loading sets the colour key once; each draw then
// says through its keying whether the key counts. Clipped drawing trims the rectangle first.
bool BitmapSurface::SetColorKey()
{
    if (!surface)
        return false;
    surface->SetColorKeyFromTopLeft();
    return true;
}

void Sprite::Set(BitmapSurface* s, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    surface = s;
    source = Rect{left, top, right, bottom};
}

void Sprite::LoadImage(ScreenDevice& screen, int id, int32_t width, int32_t height)
{
    source = Rect{0, 0, width, height};
    // The surface loaded before is released: nothing leaks per game cycle or activation.
    loaded.reset();
    // Cleared before loading, since it may point at the surface just released and stays null if
    // the load fails.
    surface = nullptr;
    std::unique_ptr<BitmapSurface> made;
    screen.CreateSurfaceFromBitmap(made, id);
    if (made) {
        made->SetColorKey();
        loaded = std::move(made);
        surface = loaded.get();
    }
}

void Sprite::SelectCell(int32_t cell)
{
    source = SheetCell(cell);
}

bool Sprite::Draw(ScreenDevice& screen, int32_t x, int32_t y, Keying keying) const
{
    return screen.BlitToBack(x, y, surface, source, keying);
}

void DrawCut(ScreenDevice& screen, const BitmapSurface* surface, const Rect& source,
             const Rect& clip, int32_t x, int32_t y, Keying keying)
{
    int32_t l = source.left, t = source.top, r = source.right, b = source.bottom;
    // With clip.top 0, y = -4 and a 10-row source, t moves down 4, y becomes 0 and 6 rows remain.
    if (y < clip.top) {
        t += clip.top - y;
        y = clip.top;
    }
    if (y + (b - t) > clip.bottom)
        b = t + (clip.bottom - y);
    if (x < clip.left) {
        l += clip.left - x;
        x = clip.left;
    }
    if (x + (r - l) > clip.right)
        r = l + (clip.right - x);
    // A picture wholly outside the clip ends here with b <= t or r <= l.
    if (b > t && r > l)
        screen.BlitToBack(x, y, surface, Rect{l, t, r, b}, keying);
}

void Sprite::DrawClipped(ScreenDevice& screen, const Rect& clip, int32_t x, int32_t y,
                         Keying keying) const
{
    DrawCut(screen, surface, source, clip, x, y, keying);
}
