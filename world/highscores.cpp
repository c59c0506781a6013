// Placeholder: highscores and name entry.
#include "world/highscores.h"

#include "world/world.h"

void EditName(std::string&, InputCode) {}
void World::InsertHighscore(int32_t, const std::string&) {}
void World::ScrollHighscores(uint32_t) {}
void World::DrawHighscoreList(ScreenDevice&, const GlyphTable&) const {}
