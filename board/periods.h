// The boards' periods in UTC: the day ("2026-12-19") and the ISO week ("2026-W51") of a
// time, and when a day or week starts.
#pragma once

#include <cstdint>
#include <string>

// Milliseconds since 1970 (UTC), from the system clock.
int64_t NowMs();
std::string DayOf(int64_t ms);
std::string WeekOf(int64_t ms);
// "2026-12-19T07:05:00Z"
std::string IsoTime(int64_t ms);
// True for a well-formed date "YYYY-MM-DD" that exists; `day` then holds it.
bool ParseDay(const std::string& text, int64_t& startMs);
