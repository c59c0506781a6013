// The InputCode: one 32-bit value per frame, the typed character in the low byte and
// the steering direction in bits 9..12. The last direction stays after release.
#pragma once

#include <cstdint>

using InputCode = int32_t;

constexpr InputCode DirUp = 0x0200;
constexpr InputCode DirDown = 0x0400;
constexpr InputCode DirLeft = 0x0800;
constexpr InputCode DirRight = 0x1000;
constexpr InputCode DirMask = 0x1E00;

// The character byte, read unsigned: 0 none, 10 Backspace, 13 Enter, 32 space, ...
constexpr uint32_t CharacterOf(InputCode code)
{
    return static_cast<uint32_t>(code) & 0xFFu;
}

// The characters the game's states look for.
constexpr uint32_t CharBackspace = 10;
constexpr uint32_t CharEnter = 13;
constexpr uint32_t CharSpace = 32;
// Codes up to this one are no typed letter (none, Backspace, Enter, ...): on the
// highscore list they leave the list scrolling instead of starting a game.
constexpr uint32_t LastControlCode = 30;
