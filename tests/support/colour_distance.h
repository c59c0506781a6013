// The CIE76 colour distance (Euclidean in CIELAB, D65 white) between two sRGB colours,
// the linear light of a channel, and the eater's body colour that the screen checks measure
// against.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/surface.h"

struct Lab
{
    double l, a, b;
};

// An sRGB channel (0..255, fractions allowed) in linear light.
inline double LinearChannel(double channel)
{
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// An sRGB colour (channels 0..255, fractions allowed: means, simulated colours) in CIELAB.
inline Lab LabOf(double r8, double g8, double b8)
{
    const double r = LinearChannel(r8), g = LinearChannel(g8), b = LinearChannel(b8);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline Lab LabOf(uint8_t r8, uint8_t g8, uint8_t b8)
{
    return LabOf(double(r8), double(g8), double(b8));
}

inline double DeltaE76(const Lab& p, const Lab& q)
{
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

// A 5-6-5 pixel against a colour.
inline double DeltaE76(uint16_t pixel, const Lab& to)
{
    uint8_t r, g, b;
    Rgb565ToRgb888(pixel, r, g, b);
    return DeltaE76(LabOf(r, g, b), to);
}

// The eater's body colour, as the asset generator paints it (its deep warm yellow).
constexpr uint8_t EaterBodyR = 255, EaterBodyG = 196, EaterBodyB = 16;
inline Lab EaterBody()
{
    return LabOf(EaterBodyR, EaterBodyG, EaterBodyB);
}
// How far every other thing on the play screen keeps from it.
constexpr double EaterColourDistance = 25;
