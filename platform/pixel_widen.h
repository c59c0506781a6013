// RGB565 pixels widened to 32 bits by bit replication, as the screenshots widen them:
// one pixel, or a row eight at a time with SSE2 (part of every x86-64 CPU). Plain memory.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 0xFFRRGGBB and 0xFFBBGGRR.
inline uint32_t Xrgb(uint16_t p)
{
    const uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline uint32_t Xbgr(uint16_t p)
{
    const uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
    return 0xFF000000u | ((b << 3 | b >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (r << 3 | r >> 2);
}

// Eight pixels at a time from pixel x on, as far as whole eights go; where it stopped.
// Each channel is widened in 16-bit lanes, then the lanes interleaved into 32-bit pixels.
#if defined(__SSE2__)
template <bool RedHigh, bool Stream>
int32_t WidenEights(const uint16_t* from, int32_t x, int32_t width, uint32_t* to)
{
    const __m128i low5 = _mm_set1_epi16(31);
    const __m128i low6 = _mm_set1_epi16(63);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i r5 = _mm_srli_epi16(p, 11);
        const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
        const __m128i b5 = _mm_and_si128(p, low5);
        const __m128i r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
        const __m128i b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        // Low half of each pixel: green and the low channel; high half: alpha and the
        // high channel.
        const __m128i lo = _mm_or_si128(_mm_slli_epi16(g, 8), RedHigh ? b : r);
        const __m128i hi = _mm_or_si128(alpha, RedHigh ? r : b);
        auto* out = reinterpret_cast<__m128i*>(to + x);
        if (Stream) {
            _mm_stream_si128(out, _mm_unpacklo_epi16(lo, hi));
            _mm_stream_si128(out + 1, _mm_unpackhi_epi16(lo, hi));
        } else {
            _mm_storeu_si128(out, _mm_unpacklo_epi16(lo, hi));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lo, hi));
        }
    }
    return x;
}
#endif

// Rows of the window image at least this wide bypass the cache: the window system reads
// them, never the game again, and a store that skips the cache spares the CPU reading
// every line in first.
constexpr int32_t StreamedWidth = 128;

// Widens a row of `width` pixels; with `stream`, past the cache (for a row nobody reads
// back soon).
template <bool RedHigh>
void WidenRow32(const uint16_t* from, int32_t width, uint32_t* to, [[maybe_unused]] bool stream)
{
    int32_t x = 0;
#if defined(__SSE2__)
    if (stream) {
        // Up to three pixels one by one, until the stores are 16-byte aligned.
        for (; (reinterpret_cast<uintptr_t>(to + x) & 15u) != 0; ++x)
            to[x] = RedHigh ? Xrgb(from[x]) : Xbgr(from[x]);
        x = WidenEights<RedHigh, true>(from, x, width, to);
    } else {
        x = WidenEights<RedHigh, false>(from, x, width, to);
    }
#endif
    for (; x < width; ++x)
        to[x] = RedHigh ? Xrgb(from[x]) : Xbgr(from[x]);
}
