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

HRESULT ScreenDevice::CreateFullScreen(Video* win, int32_t width, int32_t height)
{
    if (win == nullptr)
        return E_FAIL;
    // The game sets the display up again every cycle; a live display of the same size is
    // kept, so the buffers keep their addresses and no mode switch flickers.
    if (directDraw == win && backBuffer && backBuffer->Width() == width &&
        backBuffer->Height() == height) {
        backBuffer->Fill(0);
        damage.Clear();
        wholeFrameNeeded = true;
        scrollPending = false;
        DropLayer();
        return S_OK;
    }
    Destroy();
    if (!win->Open(width, height))
        return E_FAIL;
    directDraw = win;
    backBuffer = std::make_unique<Surface>(width, height);
    damage.SetBounds(width, height);
    damage.Clear();
    wholeFrameNeeded = true;
    return S_OK;
}

HRESULT ScreenDevice::Present()
{
    if (!backBuffer)
        return E_POINTER;
    if (directDraw == nullptr)
        return E_FAIL;
    if (wholeFrameNeeded) {
        damage.AddAll();
        scrollPending = false;
    }
    HRESULT shown = S_OK;
    const FrameScroll* moved = scrollPending ? &scroll : nullptr;
    lastFrameChanged = !damage.Empty() || moved != nullptr || layerState == LayerState::Open;
    // A display that shows nothing is handed the damage unjoined.
    const bool reads = directDraw->ReadsChanges();
    const auto changed = [&] { return reads ? damage.Merged() : damage.Rects(); };
    bool done = false;
    if (layerState == LayerState::Open) {
        done = directDraw->PresentLayered(*backBuffer, changed(), layer, moved, shown);
        if (done)
            layerState = LayerState::Shown;
        else
            DrawLayer();
    }
    if (!done && moved != nullptr)
        done = directDraw->PresentScrolled(*backBuffer, changed(), *moved, shown);
    if (!done) {
        if (moved != nullptr)
            damage.Add(moved->area);
        shown = directDraw->Present(*backBuffer, changed());
    }
    scrollPending = false;
    damage.Clear();
    wholeFrameNeeded = false;
    return shown;
}

HRESULT ScreenDevice::Destroy()
{
    scrollPending = false;
    DropLayer();
    backBuffer.reset();
    damage.Clear();
    wholeFrameNeeded = true;
    if (directDraw != nullptr)
        directDraw->Close();
    directDraw = nullptr;
    return S_OK;
}

HRESULT ScreenDevice::CreateSurfaceFromBitmap(std::unique_ptr<BitmapSurface>& out, int id)
{
    if (directDraw == nullptr)
        return E_INVALIDARG;
    out.reset();

    std::unique_ptr<Surface> bitmap;
    const Resource res = FindResource(id);
    if (res) {
        bitmap = DecodeBmp(res.data, res.size);
        ReleaseResourcePages(res);
    }
    if (!bitmap)
        return E_FAIL;

    // The surface is made at the bitmap's own size, so the decoded pixels are its
    // pixels as they stand: adopted rather than copied.
    auto made = std::make_unique<BitmapSurface>();
    made->surface = std::move(bitmap);
    out = std::move(made);
    return S_OK;
}

HRESULT ScreenDevice::BlitToBack(int32_t x, int32_t y, const BitmapSurface* surface,
                                 const RECT& source, uint32_t flags)
{
    if (!backBuffer || surface == nullptr || !surface->surface)
        return E_POINTER;
    const Surface* from = surface->surface.get();
    // A source outside its surface is refused by the copy below, and nothing is drawn.
    if (layerState != LayerState::None && !suspended && from->Holds(source)) {
        const int64_t right = int64_t(x) + (source.right - source.left);
        const int64_t bottom = int64_t(y) + (source.bottom - source.top);
        const int32_t size = layer.size;
        const bool inside = x >= 0 && y >= 0 && right <= size && bottom <= size;
        if (layerState == LayerState::Open && inside) {
            layer.pictures.push_back(
                LayerPicture{from, source, x, y, (flags & DDBLTFAST_SRCCOLORKEY) != 0});
            damage.Add(RECT{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
            return S_OK;
        }
        if (x < size && y < size && right > 0 && bottom > 0)
            DrawLayer(); // drawn over part of the layer: the layer first
    }
    const HRESULT hr = backBuffer->BltFast(x, y, from, source, flags);
    if (hr == S_OK)
        damage.Add(RECT{x, y, x + (source.right - source.left), y + (source.bottom - source.top)});
    return hr;
}

bool ScreenDevice::OpenLayer(const Surface* ring, int32_t ringX, int32_t ringY, int32_t size)
{
    if (!backBuffer || directDraw == nullptr || !directDraw->TakesLayers() || ring == nullptr ||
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
    return backBuffer && directDraw != nullptr && directDraw->TakesScrolls() && !wholeFrameNeeded;
}

void ScreenDevice::ScrollArea(const RECT& area, int32_t dx, int32_t dy)
{
    scroll = FrameScroll{area, dx, dy};
    scrollPending = true;
}
