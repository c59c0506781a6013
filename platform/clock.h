// Time: the tick count in milliseconds (unsigned, wraps after 49.7 days), the game's two
// ways of measuring time elapsed on it, and the calendar time. A headless run swaps in a
// virtual clock that only moves when told.
#pragma once

#include <cstdint>
#include <string>

uint32_t ClockMs();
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

// From now on ClockMs reads `startMs` and changes only through AdvanceVirtualClock.
void UseVirtualClock(uint32_t startMs);
void AdvanceVirtualClock(uint32_t ms);
// Sets the virtual clock to `ms` (a recorded reading).
void SetVirtualClock(uint32_t ms);
// With the virtual clock in use, CalendarSeconds reads `seconds` from now on (until the
// next UseVirtualClock); before that even a headless run reads the real calendar.
void SetVirtualCalendar(int64_t seconds);

// Which clock is read and what the virtual one reads, to put back after a replay that
// runs in the middle of a game (watching a run of the world board).
struct ClockReadings
{
    bool virtualInUse = false;
    uint32_t virtualNow = 0;
    bool virtualCalendarSet = false;
    int64_t virtualCalendar = 0;
};
ClockReadings SaveClock();
void RestoreClock(const ClockReadings& readings);

// While recording: from now until the next call, the real ClockMs and
// CalendarSeconds keep what they read now, so that every reading taken in a frame is
// the one recorded for it. (The virtual clock is not affected.)
void HoldRealClock();
// Sleeps the thread for `ms` of real time (pacing a replay in a window).
void SleepRealMilliseconds(uint32_t ms);

// A calendar time written with strftime's `format`, in UTC or in the local time zone.
std::string FormatCalendar(int64_t seconds, const char* format, bool utc);

// Seconds on the steady clock, real even while the game reads the virtual one
// (measuring how fast a replay runs, pacing a replay in a window).
double RealSeconds();
