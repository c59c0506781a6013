// Pictures in 8-bit RGB, colours in doubles for shading, and the 24-bit BMP writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Colour
{
    double r = 0, g = 0, b = 0;
};
inline Colour operator+(Colour a, Colour b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour Mix(Colour a, Colour b, double t)
{
    return a * (1 - t) + b * t;
}
double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
Rgb ToRgb(Colour c);
Colour ToColour(Rgb c);

// The transparent colour of the tile sheet and the banner.
constexpr Rgb kKey{4, 4, 4};

class Image
{
public:
    Image(int width, int height, Rgb fill = kKey);
    int Width() const { return width; }
    int Height() const { return height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb Get(int x, int y) const { return pixels[Index(x, y)]; }
    void Set(int x, int y, Rgb c) { pixels[Index(x, y)] = c; }
    void Set(int x, int y, Colour c) { pixels[Index(x, y)] = ToRgb(c); }
    void FillRect(int x0, int y0, int w, int h, Rgb c);
    // Copies the whole of `from` with its top-left corner at (x, y).
    void Paste(const Image& from, int x, int y);

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
    int width;
    int height;
    std::vector<Rgb> pixels;
};

// Coverage of a shape in [0, 1] per pixel.
struct Mask
{
    Mask(int w, int h) : width(w), height(h), a(static_cast<size_t>(w) * h, 0.0) {}
    int width;
    int height;
    std::vector<double> a;
    double At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0
                                                           : a[static_cast<size_t>(y) * width + x];
    }
    double& Ref(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
};

// Draws a figure into the rectangle at 4 x 4 samples per pixel: `shade` answers for
// a point in pixel units of the rectangle whether it belongs to the figure and its
// colour. A pixel is figure when at least half its samples are; it then takes their
// mean colour. The rest of the rectangle is left as it was.
template <class Shade> void DrawFigure(Image& image, int x0, int y0, int w, int h, Shade shade)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            Colour sum;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    Colour c;
                    if (shade(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0, c)) {
                        ++count;
                        sum = sum + c;
                    }
                }
            if (count >= 8)
                image.Set(x0 + x, y0 + y, sum * (1.0 / count));
        }
}

// Gives every key-coloured pixel of the rectangle that touches a figure pixel (the
// four neighbours inside the rectangle, or all eight with `diagonals`, which closes the
// ring where a round edge steps) the outline colour, so a keyed figure keeps a dark
// edge on any floor.
void OutlineFigure(Image& image, int x0, int y0, int w, int h, Rgb outline, bool diagonals = false);

// A figure pixel that the 5-6-5 conversion would turn into the key would vanish
// when drawn keyed; lift every such pixel just clear of it.
void MendKeyLookalikes(Image& image);

std::vector<uint8_t> EncodeBmp24(const Image& image);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
