// What the drawing tests draw with, all in plain memory and without a display: a world,
// the screen device's 800 x 600 back buffer, and a 600 x 600 tile sheet with the sprite
// that shows it. A test paints the sheet as its check needs, then calls KeySheet.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "platform/surface.h"
#include "world/world.h"

struct DrawingRig
{
    World world;
    ScreenDevice screen;
    BitmapSurface sheetSurface;
    Sprite sheet;

    DrawingRig()
    {
        screen.backBuffer = std::make_unique<Surface>(800, 600);
        sheetSurface.surface = std::make_unique<Surface>(600, 600);
        sheet.Set(&sheetSurface, 0, 0, 600, 600);
    }

    Surface& Back() { return *screen.backBuffer; }
    const Surface& Back() const { return *screen.backBuffer; }
    Surface& Sheet() { return *sheetSurface.surface; }
    // The sheet's top-left pixel becomes its colour key, as for a loaded picture.
    void KeySheet() { sheetSurface.SetColorKey(); }
};
