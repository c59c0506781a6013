// The real tick count from the steady clock, and the virtual one for headless runs.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {
const auto processStart = std::chrono::steady_clock::now();
bool virtualInUse = false;
uint32_t virtualNow = 0;
bool virtualCalendarSet = false;
int64_t virtualCalendar = 0;
bool realHeld = false;
uint32_t heldTicks = 0;
int64_t heldCalendar = 0;

uint32_t RealTicks()
{
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    // Like the system's own count, start well away from zero so that the first
    // elapsed-time tests against a last time of 0 count as long ago.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(1000000 + ms);
}
} // namespace

uint32_t ClockMs()
{
    if (virtualInUse)
        return virtualNow;
    return realHeld ? heldTicks : RealTicks();
}

int64_t CalendarSeconds()
{
    if (virtualInUse && virtualCalendarSet)
        return virtualCalendar;
    if (realHeld && !virtualInUse)
        return heldCalendar;
    return static_cast<int64_t>(std::time(nullptr));
}

void UseVirtualClock(uint32_t startMs)
{
    virtualInUse = true;
    virtualNow = startMs;
    virtualCalendarSet = false;
}

void AdvanceVirtualClock(uint32_t ms)
{
    virtualNow += ms;
}

void SetVirtualClock(uint32_t ms)
{
    virtualNow = ms;
}

void SetVirtualCalendar(int64_t seconds)
{
    virtualCalendarSet = true;
    virtualCalendar = seconds;
}

ClockReadings SaveClock()
{
    return ClockReadings{virtualInUse, virtualNow, virtualCalendarSet, virtualCalendar};
}

void RestoreClock(const ClockReadings& readings)
{
    virtualInUse = readings.virtualInUse;
    virtualNow = readings.virtualNow;
    virtualCalendarSet = readings.virtualCalendarSet;
    virtualCalendar = readings.virtualCalendar;
}

std::string FormatCalendar(int64_t seconds, const char* format, bool utc)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if ((utc ? gmtime_r(&when, &parts) : localtime_r(&when, &parts)) == nullptr)
        return "unknown";
    char text[64];
    const size_t n = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, n);
}

double RealSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void HoldRealClock()
{
    realHeld = true;
    heldTicks = RealTicks();
    heldCalendar = static_cast<int64_t>(std::time(nullptr));
}

void SleepRealMilliseconds(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
