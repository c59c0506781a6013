// The display with its drawing buffer; Present hands the frame and its damage to the video.
#include "gfx/screen_device.h"

#include "gfx/sprite.h"
#include "platform/bitmap.h"
#include "platform/resources.h"
#include "platform/video.h"

ScreenDevice::~ScreenDevice()
{
    Destroy();
}

bool ScreenDevice::CreateFullScreen(Video* win, int32_t width, int32_t height)
{
    if (win == nullptr)
        return false;
    // The game sets the display up again every cycle; a live display of the same size is
    // kept, so the buffers keep their addresses and no mode switch flickers.
    if (display == win && backBuffer && backBuffer->Width() == width &&
        backBuffer->Height() == height) {
        backBuffer->Fill(0);
        damage.Clear();
        wholeFrameNeeded = true;
        scrollPending = false;
        DropLayer();
        return true;
    }
    Destroy();
    if (!win->Open(width, height))
        return false;
    display = win;
    backBuffer = std::make_unique<Surface>(width, height);
    damage.SetBounds(width, height);
    damage.Clear();
    wholeFrameNeeded = true;
    return true;
}

bool ScreenDevice::Present()
{
    if (!backBuffer)
        return false;
    if (display == nullptr)
        return false;
    if (wholeFrameNeeded) {
        damage.AddAll();
        scrollPending = false;
    }
    bool shown = true;
    const FrameScroll* moved = scrollPending ? &scroll : nullptr;
    lastFrameChanged = !damage.Empty() || moved != nullptr || layerState == LayerState::Open;
    // A display that shows nothing is handed the damage unjoined.
    const bool reads = display->ReadsChanges();
    const auto changed = [&] { return reads ? damage.Merged() : damage.Rects(); };
    bool done = false;
    if (layerState == LayerState::Open) {
        done = display->PresentLayered(*backBuffer, changed(), layer, moved, shown);
        if (done)
            layerState = LayerState::Shown;
        else
            DrawLayer();
    }
    if (!done && moved != nullptr)
        done = display->PresentScrolled(*backBuffer, changed(), *moved, shown);
    if (!done) {
        if (moved != nullptr)
            damage.Add(moved->area);
        shown = display->Present(*backBuffer, changed());
    }
    scrollPending = false;
    damage.Clear();
    wholeFrameNeeded = false;
    return shown;
}

bool ScreenDevice::Destroy()
{
    scrollPending = false;
    DropLayer();
    backBuffer.reset();
    damage.Clear();
    wholeFrameNeeded = true;
    if (display != nullptr)
        display->Close();
    display = nullptr;
    return true;
}

bool ScreenDevice::CreateSurfaceFromBitmap(std::unique_ptr<BitmapSurface>& out, int id)
{
    if (display == nullptr)
        return false;
    out.reset();

    // Each picture is decoded once; every game cycle loads it anew (the backdrop serves
    // as the map view's scroll cache and is drawn over) as a copy of those pixels.
    std::unique_ptr<const Surface>& decoded = decodedPictures[id];
    if (!decoded) {
        const Resource res = FindResource(id);
        if (res) {
            decoded = DecodePicture(res.data, res.size);
            ReleaseResourcePages(res);
        }
    }
    if (!decoded)
        return false;

    auto made = std::make_unique<BitmapSurface>();
    made->surface = std::make_unique<Surface>(*decoded);
    out = std::move(made);
    return true;
}

bool ScreenDevice::BlitToBack(int32_t x, int32_t y, const BitmapSurface* surface,
                              const Rect& source, Keying keying)
{
    if (!backBuffer || surface == nullptr || !surface->surface)
        return false;
    const Surface* from = surface->surface.get();
    // A source outside its surface is refused by the copy below, and nothing is drawn.
    if (layerState != LayerState::None && !suspended && from->Holds(source)) {
        const int64_t right = int64_t(x) + (source.right - source.left);
        const int64_t bottom = int64_t(y) + (source.bottom - source.top);
        const int32_t size = layer.size;
        const bool inside = x >= 0 && y >= 0 && right <= size && bottom <= size;
        if (layerState == LayerState::Open && inside) {
            layer.pictures.push_back(
                LayerPicture{from, source, x, y, keying == Keying::SkipColorKey});
            damage.Add(Rect{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
            return true;
        }
        if (x < size && y < size && right > 0 && bottom > 0)
            DrawLayer(); // drawn over part of the layer: the layer first
    }
    const bool copied = backBuffer->Copy(x, y, from, source, keying);
    if (copied)
        damage.Add(Rect{x, y, x + (source.right - source.left), y + (source.bottom - source.top)});
    return copied;
}

bool ScreenDevice::OpenLayer(const Surface* ring, int32_t ringX, int32_t ringY, int32_t size)
{
    if (!backBuffer || display == nullptr || !display->TakesLayers() || ring == nullptr ||
        suspended || size <= 0 || size > backBuffer->Width() || size > backBuffer->Height() ||
        ring->Width() < size || ring->Height() < size)
        return false;
    layer.ring = ring;
    layer.ringX = ringX;
    layer.ringY = ringY;
    layer.size = size;
    layer.pictures.clear();
    layerState = LayerState::Open;
    damage.Add(layer.Area());
    return true;
}

void ScreenDevice::DrawLayer()
{
    if (layerState == LayerState::None || suspended || !backBuffer)
        return;
    layer.DrawRows(layer.Area(), backBuffer->Pixels(), backBuffer->Width());
    layerState = LayerState::None;
}

bool ScreenDevice::TakesScrolls() const
{
    return backBuffer && display != nullptr && display->TakesScrolls() && !wholeFrameNeeded;
}

void ScreenDevice::ScrollArea(const Rect& area, int32_t dx, int32_t dy)
{
    scroll = FrameScroll{area, dx, dy};
    scrollPending = true;
}
