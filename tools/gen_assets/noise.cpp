// Deterministic noise: integer hashes, smooth interpolation and a polynomial sine.
#include "noise.h"

#include <cmath>

namespace {

uint32_t Mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring lattice cells join without
// visible creases.
double Fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

int Wrap(int v, int period)
{
    if (v >= 0 && v < period) // most lattice points: no division
        return v;
    // The remainder takes the sign of v, so the period is added and reduced again: -1 with period
    // 4 gives -1, then 3.
    return ((v % period) + period) % period;
}

// sin on [-pi/2, pi/2] by its Taylor series; the error there is far below 1e-9.
double SinCore(double x)
{
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 9; ++k) {
        // Each term follows from the one before, without powers or factorials: k = 1 turns x into
        // -x^3 / 6.
        term = -term * x2 / ((2.0 * k) * (2.0 * k + 1));
        sum += term;
    }
    return sum;
}

} // namespace

double DetSin(double x)
{
    const double twoPi = 2 * kPi;
    x -= twoPi * std::floor(x / twoPi + 0.5); // now in [-pi, pi]
    // Folds the outer quarters back by sin(pi - x) = sin(x), because SinCore is accurate only near
    // zero: 3 becomes about 0.1416.
    if (x > kPi / 2)
        x = kPi - x;
    else if (x < -kPi / 2)
        x = -kPi - x;
    return SinCore(x);
}

double DetCos(double x)
{
    return DetSin(x + kPi / 2);
}

double Lattice(int x, int y, uint32_t seed)
{
    // y is hashed before x is mixed in, so swapping the coordinates gives an unrelated value. The
    // casts let negative coordinates wrap in a defined way.
    const uint32_t h = Mix32(static_cast<uint32_t>(x) * 0x9E3779B1U ^
                             Mix32(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
    // The upper 24 bits over 2^24 fit a double exactly and stay below 1.
    return (h >> 8) / 16777216.0;
}

double ValueNoise(double x, double y, int period, uint32_t seed)
{
    return ValueNoise2(x, y, period, period, seed);
}

double ValueNoise2(double x, double y, int periodX, int periodY, uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = Fade(x - fx);
    const double ty = Fade(y - fy);
    // Both corners wrap separately: with period 4, cell 3 blends towards column 0, which closes
    // the seam.
    const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    const double a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
    const double c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double Fbm(double x, double y, int period, int octaves, uint32_t seed)
{
    return Fbm2(x, y, period, period, octaves, seed);
}

double Fbm2(double x, double y, int periodX, int periodY, int octaves, uint32_t seed)
{
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * ValueNoise2(x, y, periodX, periodY, seed + 101u * o);
        total += weight;
        x *= 2;
        y *= 2;
        // The period doubles with the frequency, so each octave repeats over the same stretch as
        // the first.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5;
    }
    // Dividing by the summed weights, 0.875 for three octaves, restores the full range. At least
    // one octave is needed, or this is 0 / 0.
    return sum / total;
}

// A state of zero would stay zero for ever, so the seed must not be 0.
uint32_t Rng::Next()
{
    // xorshift32: the same sequence on every platform.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

Cells Worley(double x, double y, int period, uint32_t seed)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    Cells best{1e9, 1e9, 0};
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            // The unwrapped cell gives the point's position and the wrapped one its hash, so
            // distances stay true across the seam while the pattern repeats.
            const int cx = ix + ox, cy = iy + oy;
            const int wx = Wrap(cx, period), wy = Wrap(cy, period);
            const double px = cx + 0.15 + 0.7 * Lattice(wx, wy, seed);
            const double py = cy + 0.15 + 0.7 * Lattice(wx, wy, seed + 7);
            const double d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < best.f1) {
                // The former nearest point becomes the second nearest and must be saved before f1
                // is overwritten.
                best.f2 = best.f1;
                best.f1 = d;
                best.id = Lattice(wx, wy, seed + 13);
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    return best;
}

double DetAtan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0 && ay == 0)
        return 0;
    const bool swap = ay > ax;
    const double z = swap ? ax / ay : ay / ax; // in [0, 1]
    // atan on [0, 1] by a polynomial, accurate to about 1e-5.
    const double z2 = z * z;
    double a =
        z * (0.9998660 + z2 * (-0.3302995 + z2 * (0.1801410 + z2 * (-0.0851330 + z2 * 0.0208351))));
    // The steps undo the reductions in order: swapped axes, then the left half, then the sign of
    // y. For y = 2, x = -1 the angle goes from 0.464 to 1.107 to 2.034.
    if (swap)
        a = kPi / 2 - a;
    if (x < 0)
        a = kPi - a;
    return y < 0 ? -a : a;
}
