// Calendar arithmetic on days since 1970, without the C library's time zones.
#include "board/periods.h"

#include <chrono>
#include <cstdio>

namespace {

// Turns milliseconds since 1970 into UTC day, week and time names, and a date back into
// milliseconds. The public functions cut the time into whole days with FloorDiv and pass those to
// Civil; DaysFromCivil is its inverse. Both count years from 1 March, so that a leap day comes
// last in its year, and add or take off 719468 to move between 1970 and the calendar's start.
constexpr int64_t DayMs = 86400000;

// Rounds down where C++ division rounds to zero: -1 ms falls on day -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 to year, month, day (the proleptic Gregorian calendar).
void Civil(int64_t days, int64_t& y, int& m, int& d)
{
    // Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306 from March, so 1970-01-01.
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

int64_t DaysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string DayOf(int64_t ms)
{
    int64_t y;
    int m, d;
    Civil(FloorDiv(ms, DayMs), y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(y), m, d);
    return text;
}

std::string WeekOf(int64_t ms)
{
    const int64_t days = FloorDiv(ms, DayMs);
    const int64_t weekday = ((days + 3) % 7 + 7) % 7; // Monday 0; 1970-01-01 was a Thursday
    // A week belongs to the year of its Thursday: Friday 2027-01-01 goes back to 2026-12-31, 364
    // days after 1 January, so 2026-W53.
    const int64_t thursday = days - weekday + 3;
    int64_t y;
    int m, d;
    Civil(thursday, y, m, d);
    const int64_t week = (thursday - DaysFromCivil(y, 1, 1)) / 7 + 1;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-W%02lld", static_cast<long long>(y),
                  static_cast<long long>(week));
    return text;
}

std::string IsoTime(int64_t ms)
{
    const int64_t days = FloorDiv(ms, DayMs);
    const int64_t in = ms - days * DayMs;
    int64_t y;
    int m, d;
    Civil(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(y),
                  m, d, static_cast<int>(in / 3600000), static_cast<int>(in / 60000 % 60),
                  static_cast<int>(in / 1000 % 60));
    return text;
}

bool ParseDay(const std::string& text, int64_t& startMs)
{
    int y, m, d;
    char tail;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1970 || y > 9999)
        return false;
    const int64_t days = DaysFromCivil(y, m, d);
    int64_t yy;
    int mm, dd;
    Civil(days, yy, mm, dd);
    // A day past its month's end comes back different: 2026-02-30 returns as 2026-03-02 and is
    // refused; startMs is then untouched.
    if (yy != y || mm != m || dd != d)
        return false;
    startMs = days * DayMs;
    return true;
}
