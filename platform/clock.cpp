// The real tick count from the steady clock, and the virtual one for headless runs.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {
// The one moment every real tick count is measured from; fixed at start-up, never changed.
const auto processStart = std::chrono::steady_clock::now();

uint32_t RealTicks()
{
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    // Like the system's own count, start well away from zero so that the first
    // elapsed-time tests against a last time of 0 count as long ago.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(1000000 + ms);
}
} // namespace

uint32_t Clock::Ms() const
{
    if (virtualInUse)
        return virtualNow;
    return realHeld ? heldTicks : RealTicks();
}

int64_t Clock::CalendarSeconds() const
{
    if (virtualInUse && virtualCalendarSet)
        return virtualCalendar;
    if (realHeld && !virtualInUse)
        return heldCalendar;
    return static_cast<int64_t>(std::time(nullptr));
}

void Clock::UseVirtual(uint32_t startMs)
{
    virtualInUse = true;
    virtualNow = startMs;
    virtualCalendarSet = false;
}

void Clock::AdvanceVirtual(uint32_t ms)
{
    virtualNow += ms;
}

void Clock::SetVirtual(uint32_t ms)
{
    virtualNow = ms;
}

void Clock::SetVirtualCalendar(int64_t seconds)
{
    virtualCalendarSet = true;
    virtualCalendar = seconds;
}

void Clock::HoldReal()
{
    realHeld = true;
    heldTicks = RealTicks();
    heldCalendar = static_cast<int64_t>(std::time(nullptr));
}

uint32_t ProcessMilliseconds()
{
    return RealTicks() - 1000000u;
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

void SleepRealMilliseconds(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
