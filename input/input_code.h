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
