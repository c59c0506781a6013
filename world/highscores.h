// Name entry: the name typed before a game, at most 20 characters.
#pragma once

#include <cstdint>
#include <string>

#include "input/input_code.h"
#include "platform/surface.h"

constexpr size_t MaxNameLength = 20;

// Backspace (10) removes the last character; a character above 31 is appended while
// the name is shorter than 20; anything else is ignored.
void EditName(std::string& name, InputCode code);

// Where the list of scores scrolls: the inside of the recessed panel on the backdrop
// picture, the rows rising into it from below, and the columns of place, score and name.
// The world board's lists are drawn in the same place.
constexpr Rect ListPanel{100, 287, 700, 533};
constexpr int32_t ListFirstRowY = 600;
constexpr int32_t ListRowHeight = 25;
constexpr int32_t ListPlaceX = 200;
constexpr int32_t ListScoreX = 280;
constexpr int32_t ListNameX = 380;
