// Time: the tick count in milliseconds (unsigned, wraps after 49.7 days), the game's two
// ways of measuring time elapsed on it, and the calendar time. A headless run swaps in a
// virtual clock that only moves when told.
#pragma once

#include <cstdint>

uint32_t GetTickCount();
int64_t CalendarSeconds();

// The tick loop: unsigned difference, so ticks keep running across the wrap.
inline uint32_t ElapsedUnsigned(uint32_t now, uint32_t since)
{
    return now - since;
}

// Animations, the list scroll and the key repeat: signed difference against a last
// time that starts at 0. (A tick count of 2^31 or more makes the first difference
// negative, which counts as "not yet due"; replays depend on that timing.)
inline int32_t ElapsedSigned(uint32_t now, int32_t since)
{
    return static_cast<int32_t>(now - static_cast<uint32_t>(since));
}

// From now on GetTickCount reads `startMs` and changes only through AdvanceVirtualClock.
void UseVirtualClock(uint32_t startMs);
void AdvanceVirtualClock(uint32_t ms);
