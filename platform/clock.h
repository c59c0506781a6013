// Time: the tick count in milliseconds (unsigned, wraps after 49.7 days) and the
// calendar time. A headless run swaps in a virtual clock that only moves when told.
#pragma once

#include <cstdint>

uint32_t GetTickCount();
int64_t CalendarSeconds();

// From now on GetTickCount reads `startMs` and changes only through AdvanceVirtualClock.
void UseVirtualClock(uint32_t startMs);
void AdvanceVirtualClock(uint32_t ms);
