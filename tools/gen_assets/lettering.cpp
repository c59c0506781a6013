// FreeType rendering for the fonts, labels and titles. Hinting is off: the outlines
// are stretched to fit fixed boxes, and unhinted rendering is the same on every build.
#include "lettering.h"

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
FT_Library Lib(void* p)
{
    return static_cast<FT_Library>(p);
}
FT_Face Face(void* p)
{
    return static_cast<FT_Face>(p);
}
} // namespace

// The face goes first, because closing the library also destroys the faces that belong to it.
Lettering::~Lettering()
{
    if (face)
        FT_Done_Face(Face(face));
    if (library)
        FT_Done_FreeType(Lib(library));
}

bool Lettering::Open(const std::string& fontPath, std::string& error)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    // Stored before the font is opened, so the destructor releases the library even when
    // FT_New_Face fails.
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &f) != 0) {
        error = "cannot open the font " + fontPath;
        return false;
    }
    face = f;
    return true;
}

void Lettering::Render(Mask& mask, const std::string& text, double em, double sx, double sy,
                       double penX, double baseline) const
{
    FT_Face f = Face(face);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: em = 100 is passed as 6400. The
    // width of 0 means the same as the height.
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    // The stretch is a 16.16 fixed-point matrix, where 65536 stands for 1.0.
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(sx * 65536));
    m.xy = 0;
    m.yx = 0;
    m.yy = static_cast<FT_Fixed>(std::lround(sy * 65536));
    long pen = std::lround(penX * 64);
    const long base = std::lround(baseline * 64);
    // Each byte is taken as one character code; unsigned char keeps bytes above 127 from turning
    // negative.
    for (unsigned char ch : text) {
        // The pen is split: the fraction of a pixel shifts the outline before rendering, the whole
        // pixels place the bitmap. A pen of 650 is 10 pixels and 10/64. The y part is negated
        // because FreeType's y axis points up and the mask's points down.
        FT_Vector delta;
        delta.x = pen & 63;
        delta.y = -(base & 63);
        FT_Set_Transform(f, &m, &delta);
        if (FT_Load_Char(f, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int ox = static_cast<int>(pen >> 6) + slot->bitmap_left;
        const int oy = static_cast<int>(base >> 6) - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = ox + static_cast<int>(col);
                const int y = oy + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
                    continue;
                const double cov = bm.buffer[row * bm.pitch + col] / 255.0;
                double& a = mask.Ref(x, y);
                // Boxes of neighbouring letters may overlap, so coverage is added and capped at 1.
                a = a + cov > 1 ? 1 : a + cov;
            }
        // The advance has already been through the matrix, so the spacing stretches with the
        // letters.
        pen += slot->advance.x;
    }
}

InkBox MaskInk(const Mask& mask, double threshold)
{
    // Starts inside out, so the first pixel found sets all four sides, and a mask without ink
    // leaves the box empty.
    InkBox box{mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) > threshold) {
                box.left = x < box.left ? x : box.left;
                box.top = y < box.top ? y : box.top;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
    if (box.Empty())
        return InkBox{};
    return box;
}

InkBox Lettering::Measure(const std::string& text, double em, double sx, double sy) const
{
    // The margin leaves room for ink that reaches beyond the pen's start or the estimated size.
    // For five letters at em 100 without stretch, the scratch mask is 1450 x 700 with the pen at
    // (200, 400). Subtracting that pen position afterwards makes the box relative to (0, 0), so
    // ink above the baseline has a negative top.
    const int margin = static_cast<int>(em * 2);
    const int w = static_cast<int>(em * (sx + 0.5) * (text.size() + 2)) + 2 * margin;
    const int h = static_cast<int>(em * sy * 3) + 2 * margin;
    Mask mask(w, h);
    const int baseline = static_cast<int>(em * sy * 2) + margin;
    Render(mask, text, em, sx, sy, margin, baseline);
    InkBox box = MaskInk(mask, 0.0);
    if (box.Empty())
        return box;
    box.left -= margin;
    box.right -= margin;
    box.top -= baseline;
    box.bottom -= baseline;
    return box;
}

void Lettering::RenderFitted(Mask& mask, const std::string& text, int x, int y, int w, int h) const
{
    const double refEm = 100;
    const InkBox ref = Measure(text, refEm, 1, 1);
    if (ref.Empty())
        return;
    const double em = refEm * h / (ref.bottom - ref.top);
    // The new em already scales the width, so that share is divided out. Ink of 300 x 70 at em
    // 100, fitted into 180 x 35, gives em 50 and sx = 0.6 / 0.5 = 1.2.
    const double sx = (double(w) / (ref.right - ref.left)) / (em / refEm);
    InkBox got = Measure(text, em, sx, 1);
    // One correction for the rounding of the first pass.
    const double em2 = em * double(h) / (got.bottom - got.top);
    const double sx2 = sx * double(w) / (got.right - got.left) * (em / em2);
    // Measured again because the corrected size moves the ink; its left and top then set the pen
    // so the ink starts at (x, y).
    got = Measure(text, em2, sx2, 1);
    // Rendered apart so that only the pixels inside the box reach the caller's mask, added to what
    // is already there.
    Mask local(mask.width, mask.height);
    Render(local, text, em2, sx2, 1, x - got.left, y - got.top);
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (xx >= 0 && yy >= 0 && xx < mask.width && yy < mask.height) {
                double& a = mask.Ref(xx, yy);
                a = a + local.At(xx, yy) > 1 ? 1 : a + local.At(xx, yy);
            }
}
