// Placeholder: the ghosts.
#include "world/ghosts.h"

#include "world/world.h"

Ghost::Ghost(Surface* bb, BitmapSurface* sheet, World* w) : world(w), sheetSurface(sheet), backBuffer(bb) {}
bool Ghost::StepX(int32_t) { return false; }
bool Ghost::StepY(int32_t) { return false; }
int32_t Ghost::DistX(int32_t) const { return 1000; }
int32_t Ghost::DistY(int32_t) const { return 1000; }
void Ghost::Step() {}
void Ghost::Draw(ScreenDevice&, Sprite&, const TileAnimator&) const {}
std::unique_ptr<GhostPack> GhostPack::Create(int32_t, Surface*, BitmapSurface*, World*) { return nullptr; }
void GhostPack::Step() {}
bool GhostPack::TouchesPlayer() const { return false; }
void GhostPack::Draw(ScreenDevice&, Sprite&, const TileAnimator&) const {}
void GhostPack::SetSheetSurface(BitmapSurface* s) { sheetSurface = s; }
void World::MarkGhost(int32_t, int32_t) {}
void World::ClearGhost(int32_t, int32_t) {}
int32_t World::GhostCountAt(int32_t, int32_t) const { return 0; }
