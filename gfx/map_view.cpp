// Placeholder: the map view.
#include "gfx/map_view.h"

HRESULT RenderMapView(World&, ScreenDevice&, Sprite&, Sprite&, TileAnimator&) { return S_OK; }
void DrawTile(const World&, ScreenDevice&, Sprite&, const TileAnimator&, int32_t, int32_t) {}
int32_t TileCellShown(const TileAnimator&, int32_t value) { return value; }
