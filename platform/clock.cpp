// The real tick count from the steady clock, and the virtual one for headless runs.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace {
bool virtualInUse = false;
uint32_t virtualNow = 0;
const auto processStart = std::chrono::steady_clock::now();
} // namespace

uint32_t GetTickCount()
{
    if (virtualInUse)
        return virtualNow;
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    // Like the system's own count, start well away from zero so that the first
    // elapsed-time tests against a last time of 0 count as long ago.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(1000000 + ms);
}

int64_t CalendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void UseVirtualClock(uint32_t startMs)
{
    virtualInUse = true;
    virtualNow = startMs;
}

void AdvanceVirtualClock(uint32_t ms)
{
    virtualNow += ms;
}
