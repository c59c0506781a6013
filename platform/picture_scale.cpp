// The picture's place in the window, and the sharp scaler.
#include "platform/picture_scale.h"

#include "platform/pixel_widen.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// a + (b - a) * w / 256 on each 8-bit channel of two 32-bit pixels.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8;
    const uint32_t ag = ((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w;
    return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

#if defined(__SSE2__)
// The blend of two pixels in each 16-bit lane pair: (a * (256 - w) + b * w) >> 8 per
// channel, exactly as Blend; every product and sum fits 16 bits unsigned.
inline __m128i BlendLanes(__m128i a, __m128i b, __m128i w, __m128i v)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, v), _mm_mullo_epi16(b, w)), 8);
}

// Four pixels of a and b blended with the weights w[0..3] (each repeated in 4 lanes).
inline __m128i Blend4(__m128i a, __m128i b, __m128i w01, __m128i w23)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i lo = BlendLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w01,
                                  _mm_sub_epi16(full, w01));
    const __m128i hi = BlendLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w23,
                                  _mm_sub_epi16(full, w23));
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#define VOKRA_SCALER_AVX2 1
// The AVX2 steps, compiled for AVX2 alone and only called where the CPU has it.
#define VOKRA_AVX2 __attribute__((target("avx2"), always_inline)) inline

VOKRA_AVX2 __m256i BlendLanes8(__m256i a, __m256i b, __m256i w, __m256i v)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, v), _mm256_mullo_epi16(b, w)),
                             8);
}

// Rows of the window image are written past the cache from the first 32-byte boundary on:
// the window system reads them, the game never again.
__attribute__((target("avx2"))) void CopyRowAvx2(const uint32_t* from, uint32_t* out, int32_t x,
                                                 int32_t to)
{
    for (; x < to && (reinterpret_cast<uintptr_t>(out + x) & 31u) != 0; ++x)
        out[x] = from[x];
    for (; x + 8 <= to; x += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x)));
    for (; x < to; ++x)
        out[x] = from[x];
}

__attribute__((target("avx2"))) void BlendRowsAvx2(const uint32_t* a, const uint32_t* b, uint32_t w,
                                                   uint32_t* out, int32_t& x, int32_t to)
{
    for (; x < to && (reinterpret_cast<uintptr_t>(out + x) & 31u) != 0; ++x)
        out[x] = Blend(a[x], b[x], w);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i other = _mm256_set1_epi16(static_cast<short>(256 - w));
    for (; x + 8 <= to; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i lo = BlendLanes8(_mm256_unpacklo_epi8(pa, zero),
                                       _mm256_unpacklo_epi8(pb, zero), weight, other);
        const __m256i hi = BlendLanes8(_mm256_unpackhi_epi8(pa, zero),
                                       _mm256_unpackhi_epi8(pb, zero), weight, other);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
    }
}

// A row of RGB565 pixels widened sixteen at a time, exactly as WidenRow32 widens them: each
// channel by bit replication in 16-bit lanes, the lanes interleaved into 32-bit pixels
// (within each 128-bit half), the halves put back in order.
template <bool RedHigh>
__attribute__((target("avx2"))) void WidenRowAvx2(const uint16_t* from, int32_t width, uint32_t* to)
{
    const __m256i low5 = _mm256_set1_epi16(31);
    const __m256i low6 = _mm256_set1_epi16(63);
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i r5 = _mm256_srli_epi16(p, 11);
        const __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(p, 5), low6);
        const __m256i b5 = _mm256_and_si256(p, low5);
        const __m256i r = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
        const __m256i g = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
        const __m256i b = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
        const __m256i lo = _mm256_or_si256(_mm256_slli_epi16(g, 8), RedHigh ? b : r);
        const __m256i hi = _mm256_or_si256(alpha, RedHigh ? r : b);
        const __m256i first = _mm256_unpacklo_epi16(lo, hi);  // pixels 0-3 | 8-11
        const __m256i second = _mm256_unpackhi_epi16(lo, hi); // pixels 4-7 | 12-15
        auto* out = reinterpret_cast<__m256i*>(to + x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
    }
    for (; x < width; ++x)
        to[x] = RedHigh ? Xrgb(from[x]) : Xbgr(from[x]);
}

// Eight picture columns at a time from one load of eight widened frame pixels each: each
// column's pixel and its neighbour are picked out by a lane permutation, then blended with
// the column's weights in 16-bit lanes, exactly as Blend does. The whole run of groups is
// one call, so the constants stay in registers. Stops at the first group whose pairs do
// not lie within its eight pixels (a picture hardly larger than the frame) or at `to`.
template <typename Group>
__attribute__((target("avx2"))) void StretchGroupsAvx2(const uint32_t* wide, const Group* groups,
                                                       uint32_t* out, int32_t& x, int32_t to)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    for (; x + 8 <= to; x += 8) {
        const Group& g = groups[x / 8];
        if (!g.fits)
            return;
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide + g.base));
        const __m256i a = _mm256_permutevar8x32_epi32(
            pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.from)));
        const __m256i b = _mm256_permutevar8x32_epi32(
            pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.next)));
        const __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.weightLow));
        const __m256i wh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.weightHigh));
        const __m256i lo = BlendLanes8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                       wl, _mm256_sub_epi16(full, wl));
        const __m256i hi = BlendLanes8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                       wh, _mm256_sub_epi16(full, wh));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
    }
}
#endif

} // namespace

bool ParseScaleMode(const char* text, ScaleMode& mode)
{
    const std::string t = text;
    if (t == "fit")
        mode = ScaleMode::Fit;
    else if (t == "integer")
        mode = ScaleMode::Integer;
    else if (t == "stretch")
        mode = ScaleMode::Stretch;
    else
        return false;
    return true;
}

bool CanRunScalerPath(ScalerPath path)
{
    switch (path) {
    case ScalerPath::Plain:
        return true;
    case ScalerPath::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case ScalerPath::Avx2:
#if defined(VOKRA_SCALER_AVX2) && defined(__SSE2__)
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    }
    return false;
}

ScalerPath FastestScalerPath()
{
    for (ScalerPath p : {ScalerPath::Avx2, ScalerPath::Sse2})
        if (CanRunScalerPath(p))
            return p;
    return ScalerPath::Plain;
}

const char* ScalerPathName(ScalerPath path)
{
    switch (path) {
    case ScalerPath::Plain:
        return "plain";
    case ScalerPath::Sse2:
        return "SSE2";
    case ScalerPath::Avx2:
        return "AVX2";
    }
    return "?";
}

Placement PlaceFrame(ScaleMode mode, int32_t frameW, int32_t frameH, int32_t windowW,
                     int32_t windowH)
{
    Placement p;
    if (frameW <= 0 || frameH <= 0 || windowW <= 0 || windowH <= 0)
        return p;
    const bool smaller = windowW < frameW || windowH < frameH;
    if (mode == ScaleMode::Stretch && !smaller) {
        p.w = windowW;
        p.h = windowH;
    } else if (mode == ScaleMode::Integer && !smaller) {
        const int32_t scale = std::min(windowW / frameW, windowH / frameH);
        p.w = frameW * scale;
        p.h = frameH * scale;
    } else if (int64_t(windowW) * frameH >= int64_t(windowH) * frameW) {
        // The window is wider than the frame's shape: full height.
        p.h = windowH;
        p.w = std::max(1, static_cast<int32_t>(int64_t(windowH) * frameW / frameH));
    } else {
        p.w = windowW;
        p.h = std::max(1, static_cast<int32_t>(int64_t(windowW) * frameH / frameW));
    }
    p.x = (windowW - p.w) / 2;
    p.y = (windowH - p.h) / 2;
    return p;
}

bool WindowPointToFrame(int32_t& x, int32_t& y, int32_t pointsW, int32_t pointsH, int32_t pixelsW,
                        int32_t pixelsH, const Placement& placed, int32_t frameW, int32_t frameH)
{
    if (pointsW > 0 && pointsH > 0 && pixelsW > 0 && pixelsH > 0) {
        x = static_cast<int32_t>(int64_t{x} * pixelsW / pointsW);
        y = static_cast<int32_t>(int64_t{y} * pixelsH / pointsH);
    }
    if (placed.w <= 0 || placed.h <= 0 || x < placed.x || y < placed.y ||
        x >= placed.x + placed.w || y >= placed.y + placed.h)
        return false;
    x = static_cast<int32_t>(int64_t{x - placed.x} * frameW / placed.w);
    y = static_cast<int32_t>(int64_t{y - placed.y} * frameH / placed.h);
    return true;
}

std::vector<SharpScaler::Tap> SharpScaler::Taps(int32_t frameSize, int32_t pictureSize)
{
    // The whole multiple at least as large as the picture, shrunk to it linearly: picture
    // pixel i samples the enlarged frame at (i + 1/2) * large / picture - 1/2.
    const int64_t multiple = (pictureSize + frameSize - 1) / frameSize;
    const int64_t large = multiple * frameSize;
    std::vector<Tap> taps(static_cast<size_t>(pictureSize));
    for (int32_t i = 0; i < pictureSize; ++i) {
        // In 1/256 of an enlarged pixel.
        int64_t at = ((2 * int64_t(i) + 1) * large * 256 / pictureSize - 256) / 2;
        at = std::max<int64_t>(at, 0);
        const int64_t pixel = at / 256;
        const int32_t weight = static_cast<int32_t>(at % 256);
        const int32_t from = static_cast<int32_t>(pixel / multiple);
        const int32_t next =
            static_cast<int32_t>(std::min<int64_t>((pixel + 1) / multiple, frameSize - 1));
        taps[i] = Tap{from, next != from ? weight : 0};
    }
    return taps;
}

SharpScaler::SharpScaler(int32_t fw, int32_t fh, int32_t pw, int32_t ph, ScalerPath p)
    : path(CanRunScalerPath(p) ? p : FastestScalerPath()), frameW(fw), frameH(fh),
      columns(Taps(fw, pw)), rows(Taps(fh, ph))
{
    auto reach = [](const std::vector<Tap>& taps, int32_t size, std::vector<int32_t>& first,
                    std::vector<int32_t>& last) {
        first.assign(static_cast<size_t>(size), static_cast<int32_t>(taps.size()));
        last.assign(static_cast<size_t>(size), -1);
        for (int32_t i = 0; i < static_cast<int32_t>(taps.size()); ++i) {
            const int32_t a = taps[i].from;
            const int32_t b = taps[i].weight > 0 ? a + 1 : a;
            first[a] = std::min(first[a], i);
            last[b] = std::max(last[b], i);
            first[b] = std::min(first[b], i);
            last[a] = std::max(last[a], i);
        }
    };
    reach(columns, fw, firstColumnOf, lastColumnOf);
    pairWeights.resize(2 * columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto w = static_cast<uint64_t>(columns[i].weight);
        pairWeights[2 * i] = 0x0001000100010001ull * (256 - w);
        pairWeights[2 * i + 1] = 0x0001000100010001ull * w;
    }
    reach(rows, fh, firstRowOf, lastRowOf);
    groups.resize(columns.size() / 8);
    for (size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        group.base = columns[8 * g].from;
        group.fits = true;
        for (int k = 0; k < 8; ++k) {
            const Tap& c = columns[8 * g + k];
            group.from[k] = c.from - group.base;
            group.next[k] = c.weight > 0 ? group.from[k] + 1 : group.from[k];
            group.fits = group.fits && group.next[k] < 8;
            // unpacklo takes pixels 0, 1 of each 128-bit half, unpackhi pixels 2, 3.
            int16_t* lanes = (k % 4) < 2 ? group.weightLow : group.weightHigh;
            const int at = (k / 4) * 8 + (k % 2) * 4;
            for (int ch = 0; ch < 4; ++ch)
                lanes[at + ch] = static_cast<int16_t>(c.weight);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // One more than the frame's width: the last column's (unweighted) neighbour.
        // Eight more than the frame's width: the last column's (unweighted) neighbour, and
        // the AVX2 path's load of eight pixels from a group's first.
        widened[i].assign(static_cast<size_t>(fw) + 8, 0);
        stretched[i].resize(static_cast<size_t>(pw));
    }
}

Rect SharpScaler::PictureRect(const Rect& r) const
{
    const int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int32_t rr = std::min(r.right, frameW), b = std::min(r.bottom, frameH);
    if (rr <= l || b <= t)
        return Rect{};
    // A frame pixel reaches a picture pixel either as its own or as the next one's.
    return Rect{firstColumnOf[l], firstRowOf[t], lastColumnOf[rr - 1] + 1, lastRowOf[b - 1] + 1};
}

void SharpScaler::ColumnsRead(int32_t left, int32_t right, int32_t& first, int32_t& last) const
{
    first = columns[left].from;
    last = std::min(columns[right - 1].from + 1, frameW - 1) + 1;
}

SharpScaler::RowRuns SharpScaler::FrameRow(const Surface& frame, const FrameLayer* layer,
                                           int32_t row, int32_t left, int32_t right)
{
    int32_t first = 0, last = 0;
    ColumnsRead(left, right, first, last);
    const uint16_t* own = frame.Row(row);
    RowRuns runs;
    if (layer == nullptr || row >= layer->size || first >= layer->size) {
        runs.Add(own + first, first, last - first);
        return runs;
    }
    const int32_t inside = std::min(last, layer->size);
    if (covered[static_cast<size_t>(row)] != 0) {
        layer->DrawRows(Rect{first, row, inside, row + 1}, composed.data() + first, frameW);
        runs.Add(composed.data() + first, first, inside - first);
    } else {
        // No picture on this row: read from the ring itself, in two runs where it wraps.
        int32_t run = 0;
        const uint16_t* from = layer->RingPixels(first, row, run);
        const int32_t piece = std::min(inside - first, run);
        runs.Add(from, first, piece);
        runs.Add(from + piece - layer->size, first + piece, inside - first - piece);
    }
    runs.Add(own + inside, inside, last - inside);
    return runs;
}

void SharpScaler::Scale(const Surface& frame, const Rect& r, uint32_t* to, int32_t pitch,
                        bool redLow, const FrameLayer* layer)
{
    if (frame.Width() != frameW || frame.Height() != frameH || r.right <= r.left ||
        r.bottom <= r.top)
        return;
    if (layer != nullptr &&
        (layer->ring == nullptr || layer->size > frameW || layer->size > frameH ||
         layer->ring->Width() < layer->size || layer->ring->Height() < layer->size))
        layer = nullptr;
    if (layer != nullptr) {
        layer->RowsCovered(covered);
        composed.resize(static_cast<size_t>(frameW));
    }
    // Rows scaled by an earlier call may since have changed: each call starts afresh.
    stretchedRow[0] = stretchedRow[1] = -1;
    // The frame row scaled across the picture's columns, in one of the two buffers.
    auto stretchedOf = [&](int32_t row) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (stretchedRow[i] == row)
                return stretched[i].data();
        const int slot = stretchedRow[0] < stretchedRow[1] ? 0 : 1;
        StretchRow(FrameRow(frame, layer, row, r.left, r.right), r.left, r.right,
                   widened[slot].data(), stretched[slot].data(), redLow);
        stretchedRow[slot] = row;
        return stretched[slot].data();
    };
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const Tap& t = rows[y];
        uint32_t* dst = to + static_cast<int64_t>(y) * pitch;
        const uint32_t* a = stretchedOf(t.from);
        if (t.weight == 0) {
#if defined(VOKRA_SCALER_AVX2) && defined(__SSE2__)
            if (path == ScalerPath::Avx2) {
                CopyRowAvx2(a, dst, r.left, r.right);
                continue;
            }
#endif
            std::memcpy(dst + r.left, a + r.left, static_cast<size_t>(r.right - r.left) * 4);
            continue;
        }
        const uint32_t* b = stretchedOf(t.from + 1);
        a = stretchedOf(t.from); // still held: the two buffers hold both rows
        BlendRows(a, b, static_cast<uint32_t>(t.weight), dst, r.left, r.right);
    }
}

void SharpScaler::StretchRow(const RowRuns& runs, int32_t left, int32_t right, uint32_t* wide,
                             uint32_t* out, bool redLow) const
{
    // Only the frame columns this span reads are widened.
    for (int32_t i = 0; i < runs.n; ++i) {
        const RowRuns::Run& r = runs.run[i];
#if defined(VOKRA_SCALER_AVX2) && defined(__SSE2__)
        if (path == ScalerPath::Avx2) {
            if (redLow)
                WidenRowAvx2<false>(r.from, r.count, wide + r.at);
            else
                WidenRowAvx2<true>(r.from, r.count, wide + r.at);
            continue;
        }
#endif
        if (redLow)
            WidenRow32<false>(r.from, r.count, wide + r.at, false);
        else
            WidenRow32<true>(r.from, r.count, wide + r.at, false);
    }
    int32_t x = left;
#if defined(VOKRA_SCALER_AVX2) && defined(__SSE2__)
    if (path == ScalerPath::Avx2) {
        const auto plain = [&](int32_t to) {
            for (; x < to; ++x) {
                const Tap& c = columns[x];
                out[x] =
                    c.weight == 0 ? wide[c.from] : Blend(wide[c.from], wide[c.from + 1], c.weight);
            }
        };
        plain(std::min(right, (left + 7) / 8 * 8));
        while (x + 8 <= right) {
            StretchGroupsAvx2(wide, groups.data(), out, x, right);
            if (x + 8 <= right)
                plain(x + 8); // a picture hardly larger than the frame
        }
    }
#endif
#if defined(__SSE2__)
    if (path != ScalerPath::Plain) {
        // Each picture column blends its frame pixel with the next by its own weight
        // (0 for a pixel wholly inside one). The two lie side by side in the widened row:
        // one 64-bit load brings both, their channels are weighted in 16-bit lanes and the
        // two halves added, four columns at a time.
        const __m128i zero = _mm_setzero_si128();
        const __m128i* weights = reinterpret_cast<const __m128i*>(pairWeights.data());
        auto pair = [&](const Tap& c, int32_t i) {
            const __m128i ab = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(wide + c.from));
            const __m128i p =
                _mm_mullo_epi16(_mm_unpacklo_epi8(ab, zero), _mm_loadu_si128(weights + i));
            return _mm_add_epi16(p, _mm_srli_si128(p, 8));
        };
        for (; x + 4 <= right; x += 4) {
            const Tap* c = &columns[x];
            const __m128i p01 = _mm_unpacklo_epi64(pair(c[0], x), pair(c[1], x + 1));
            const __m128i p23 = _mm_unpacklo_epi64(pair(c[2], x + 2), pair(c[3], x + 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(p01, 8), _mm_srli_epi16(p23, 8)));
        }
    }
#endif
    for (; x < right; ++x) {
        const Tap& c = columns[x];
        out[x] = c.weight == 0 ? wide[c.from] : Blend(wide[c.from], wide[c.from + 1], c.weight);
    }
}

// out[x] = Blend(a[x], b[x], w) for x in [from, to).
void SharpScaler::BlendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out,
                            int32_t from, int32_t to) const
{
    int32_t x = from;
#if defined(VOKRA_SCALER_AVX2) && defined(__SSE2__)
    if (path == ScalerPath::Avx2)
        BlendRowsAvx2(a, b, w, out, x, to);
#endif
#if defined(__SSE2__)
    if (path != ScalerPath::Plain) {
        const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
        for (; x + 4 <= to; x += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Blend4(pa, pb, weight, weight));
        }
    }
#endif
    for (; x < to; ++x)
        out[x] = Blend(a[x], b[x], w);
}
