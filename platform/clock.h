// Time: the tick count in milliseconds (unsigned, wraps after 49.7 days), the game's two
// ways of measuring time elapsed on it, and the calendar time, read from a Clock. A
// headless run switches its clock to virtual time, which only moves when told.
#pragma once

#include <cstdint>
#include <string>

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

// The game's clock: the tick count it reads and the calendar, real or virtual. Each Game
// owns one, so that a test or a replay that makes a fresh game starts on a fresh clock.
class Clock
{
public:
    // The tick count now, in milliseconds: the real one (starting well away from zero, so
    // that the first elapsed-time tests against a last time of 0 count as long ago), the
    // one held for this frame, or the virtual one.
    uint32_t Ms() const;
    // The calendar time now, in seconds since 1970.
    int64_t CalendarSeconds() const;

    // From now on Ms reads `startMs` and changes only through AdvanceVirtual and
    // SetVirtual.
    void UseVirtual(uint32_t startMs);
    void AdvanceVirtual(uint32_t ms);
    // Sets the virtual clock to `ms` (a recorded reading).
    void SetVirtual(uint32_t ms);
    // With the virtual clock in use, CalendarSeconds reads `seconds` from now on (until
    // the next UseVirtual); before that even a headless run reads the real calendar.
    void SetVirtualCalendar(int64_t seconds);

    // While recording: from now until the next call, the real Ms and CalendarSeconds keep
    // what they read now, so that every reading taken in a frame is the one recorded for
    // it. (The virtual clock is not affected.)
    void HoldReal();

private:
    bool virtualInUse = false;
    uint32_t virtualNow = 0;
    bool virtualCalendarSet = false;
    int64_t virtualCalendar = 0;
    bool realHeld = false;
    uint32_t heldTicks = 0;
    int64_t heldCalendar = 0;
};

// Milliseconds of real time since the process started (frame statistics).
uint32_t ProcessMilliseconds();
// Sleeps the thread for `ms` of real time (pacing a replay in a window).
void SleepRealMilliseconds(uint32_t ms);

// A calendar time written with strftime's `format`, in UTC or in the local time zone.
std::string FormatCalendar(int64_t seconds, const char* format, bool utc);

// Seconds on the steady clock, real even while the game reads the virtual one
// (measuring how fast a replay runs, pacing a replay in a window).
double RealSeconds();
