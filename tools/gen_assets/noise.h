// Deterministic noise and trigonometry: only integer hashing and the four basic
// double operations, so the generator's output does not depend on the maths library.
#pragma once

#include <cstdint>

constexpr double kPi = 3.14159265358979323846;

double DetSin(double x);
double DetCos(double x);

// A hash of a lattice point to [0, 1).
double Lattice(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1) at (x, y) in lattice units, repeating every `period`
// lattice units on both axes (sampling on a torus, so textures tile without seams).
double ValueNoise(double x, double y, int period, uint32_t seed);
double ValueNoise2(double x, double y, int periodX, int periodY, uint32_t seed);

// Several octaves of value noise, each at twice the frequency and half the weight;
// (x, y) in units of the base lattice, which repeats every `period` units. In [0, 1).
double Fbm(double x, double y, int period, int octaves, uint32_t seed);
double Fbm2(double x, double y, int periodX, int periodY, int octaves, uint32_t seed);

// Cellular noise repeating every `period` lattice units: the distances from (x, y) to
// the nearest and second nearest feature point (one per lattice cell), and the hash of
// the nearest point's cell in [0, 1).
struct Cells
{
    double f1, f2, id;
};
Cells Worley(double x, double y, int period, uint32_t seed);

// atan2 by a polynomial, in (-pi, pi].
double DetAtan2(double y, double x);

// A fixed-seed generator for the noise voices of the music and scattered details.
class Rng
{
public:
    explicit Rng(uint32_t seed) : state(seed) {}
    uint32_t Next();
    double Unit() { return (Next() >> 8) / 16777216.0; }

private:
    uint32_t state;
};
