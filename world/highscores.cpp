// The highscore table: typing the name, entering a finished game's score and saving
// it, and the scroll of the list between games (gfx/highscore_list.h draws it).
#include "world/highscores.h"

#include "platform/clock.h"
#include "world/world.h"

namespace {

// One pixel per step, at most one step per 6 ms. At the last offset the final row has
// left the panel at the top, so the list starts over with an empty panel.
constexpr int32_t ScrollIntervalMs = 6;
constexpr int32_t LastScrollOffset = 2816;

} // namespace

void EditName(std::string& name, InputCode code)
{
    const uint32_t c = CharacterOf(code);
    if (c == CharBackspace) {
        if (!name.empty())
            name.pop_back();
        return;
    }
    // 0 means no new key this frame; other control values are not part of a name.
    if (name.size() < MaxNameLength && c > 31)
        name.push_back(static_cast<char>(c));
}

int32_t World::PlaceFor(int32_t score) const
{
    // Strictly lower: among equal scores the older entries keep the higher places.
    int32_t place = 0;
    while (place < HighscoreCount && highscores[place].score >= score)
        ++place;
    return place;
}

void World::InsertHighscore(int32_t score, const std::string& name)
{
    const int32_t place = PlaceFor(score);
    if (place == HighscoreCount)
        return; // not good enough: the table and the file stay as they are

    for (int i = HighscoreCount - 1; i > place; --i)
        highscores[i] = highscores[i - 1];
    highscores[place].score = score;
    highscores[place].SetName(name); // at most the field's 20 bytes
    Save();
}

void World::ScrollHighscores(uint32_t now)
{
    if (ElapsedSigned(now, scrollTime) < ScrollIntervalMs)
        return;
    scrollTime = static_cast<int32_t>(now);
    // Tested before the increment so that no stored offset can overflow it.
    scrollOffset = (scrollOffset < 0 || scrollOffset >= LastScrollOffset) ? 0 : scrollOffset + 1;
}
