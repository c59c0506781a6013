// Text outlines from a TrueType face, rendered by FreeType into coverage masks.
#pragma once

#include <string>

#include "canvas.h"

struct InkBox
{
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool Empty() const { return right <= left || bottom <= top; }
};

class Lettering
{
public:
    Lettering() = default;
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    bool Open(const std::string& fontPath, std::string& error);

    // Adds the coverage of `text` to the mask: em size in pixels, stretched by sx across
    // and sy down, the pen starting at x = penX on the baseline y = baseline.
    void Render(Mask& mask, const std::string& text, double em, double sx, double sy, double penX,
                double baseline) const;

    // The pixels where `text` would leave at least some coverage, with the pen at (0, 0).
    InkBox Measure(const std::string& text, double em, double sx, double sy) const;

    // Renders `text` stretched so its ink fills the box (x, y, w, h) of the mask.
    void RenderFitted(Mask& mask, const std::string& text, int x, int y, int w, int h) const;

private:
    void* library = nullptr; // FT_Library
    void* face = nullptr;    // FT_Face
};

// The pixels of the mask with coverage above `threshold`.
InkBox MaskInk(const Mask& mask, double threshold);
