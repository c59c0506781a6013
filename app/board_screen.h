// What the world board shows on the game's screens, drawn with the game's own font: the
// band under the game-over picture (the question, "World rank k", "sending...", ...).
#pragma once

#include <string>

#include "gfx/font.h"
#include "gfx/screen_device.h"

// The band's place: under the game-over picture, across the view and the sidebar.
constexpr RECT BoardBand{0, 224, 800, 276};

// Draws `text` (one or two lines, split at '\n') on a dark band and marks the band as
// changed; nothing for an empty text.
void DrawBoardBand(ScreenDevice& screen, const GlyphTable& glyphs, const std::string& text);
