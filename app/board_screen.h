// What the world board shows on the game's screens, drawn with the game's own font: the
// band under the game-over picture (the question, "World rank k", "sending...", ...).
#pragma once

#include <string>

#include "app/board_client.h"
#include "gfx/font.h"
#include "gfx/screen_device.h"

// The band's place: under the game-over picture, across the view and the sidebar.
constexpr Rect BoardBand{0, 224, 800, 276};

// Draws `text` (one or two lines, split at '\n') on a dark band and marks the band as
// changed; nothing for an empty text.
void DrawBoardBand(ScreenDevice& screen, const GlyphTable& glyphs, const std::string& text);

// The line under the list's panel naming the list shown ("World   Tab: Today").
constexpr Rect BoardListLabel{240, 550, 640, 566};

// The line about the daily and weekly mazes, under the list's label.
constexpr Rect BoardMazeLine{240, 566, 640, 582};

// A world list where the local one scrolls, in the same rows and font, at the same
// scroll offset; the player's own entries (by run id, or by name) on a bar, the entry
// `chosen` (to watch; -1 none) framed. While it loads, or when it cannot be had, one line
// in the panel says so.
void DrawWorldList(ScreenDevice& screen, const GlyphTable& glyphs, const BoardList& list,
                   int32_t scrollOffset, const std::string& playerName,
                   const std::vector<std::string>& ownRuns, int32_t chosen = -1);
