// Name entry: the name typed before a game, at most 20 characters.
#pragma once

#include <cstdint>
#include <string>

#include "input/input_code.h"

constexpr size_t MaxNameLength = 20;

// Backspace (10) removes the last character; a character above 31 is appended while
// the name is shorter than 20; anything else is ignored.
void EditName(std::string& name, InputCode code);
