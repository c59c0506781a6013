// Distances on the wrapping world: each axis is a ring of the world's own pixel size.
#pragma once

#include <cstdint>

// The difference `d` between two places on a ring of `size` pixels, taken the shorter
// way round; exactly half the ring keeps its sign.
inline int32_t RingDistance(int32_t d, int32_t size)
{
    const int32_t half = size / 2;
    if (d > half)
        return d - size;
    if (d < -half)
        return d + size;
    return d;
}

// The place of `value` on a ring of `size` pixels (size > 0): a remainder in 0..size-1,
// also for negative values. Most values asked for already lie in the world or just past
// its edge, so they skip the division.
inline int32_t WrapInto(int64_t value, int32_t size)
{
    if (value >= 0 && value < size)
        return static_cast<int32_t>(value);
    if (value >= size && value < 2 * int64_t(size))
        return static_cast<int32_t>(value - size);
    const int64_t r = value % size;
    return static_cast<int32_t>(r < 0 ? r + size : r);
}
