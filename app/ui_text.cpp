// Lines for the player in the game's font, full size or small, with the few marks the
// font lacks drawn by hand.
#include "app/ui_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/screen_device.h"

namespace {

// The small cut: two thirds of the full size, each pixel the mean of the glyph pixels it
// covers, kept where they cover at least half of it, so the letters keep their shading.
constexpr int32_t SmallNum = 2, SmallDen = 3;
constexpr int32_t SmallHeight = 16; // the small lines' height, as 22 is the full one's
constexpr int32_t FullHeight = 22;

const uint16_t MarkColour = Rgb565(236, 196, 40);
const uint16_t MarkShadow = Rgb565(40, 8, 4);

int32_t Scaled(int32_t v)
{
    return (v * SmallNum + SmallDen - 1) / SmallDen;
}

void FillBox(ScreenDevice& screen, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t colour)
{
    Surface& s = *screen.backBuffer;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, s.Width());
    b = std::min(b, s.Height());
    if (l >= r || t >= b)
        return;
    for (int32_t y = t; y < b; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = l; x < r; ++x)
            row[x] = colour;
    }
    screen.damage.Add(Rect{l, t, r, b});
}

// A square mark with its shadow below right, as the font's letters have.
void Mark(ScreenDevice& screen, int32_t x, int32_t y, int32_t w, int32_t h)
{
    FillBox(screen, x + 1, y + 1, x + w + 1, y + h + 1, MarkShadow);
    FillBox(screen, x, y, x + w, y + h, MarkColour);
}

// One piece of a line: a glyph of the font, or a mark drawn by hand.
struct Piece
{
    enum Kind
    {
        Glyph,
        Dot,  // a middle dot
        Dash, // a dash
    } kind = Glyph;
    char glyph = 0;
    bool umlaut = false; // two dots above the glyph
};

// UTF-8 into pieces; what the font cannot show is left out.
std::vector<Piece> Pieces(const std::string& text)
{
    std::vector<Piece> pieces;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            pieces.push_back(Piece{Piece::Glyph, static_cast<char>(c), false});
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t len = 1;
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            len = 3;
        }
        i += len;
        switch (cp) {
        case 0xB7:
        case 0x2022:
            pieces.push_back(Piece{Piece::Dot});
            break;
        case 0x2013:
        case 0x2014:
            pieces.push_back(Piece{Piece::Dash});
            break;
        case 0xE4:
            pieces.push_back(Piece{Piece::Glyph, 'a', true});
            break;
        case 0xF6:
            pieces.push_back(Piece{Piece::Glyph, 'o', true});
            break;
        case 0xFC:
            pieces.push_back(Piece{Piece::Glyph, 'u', true});
            break;
        case 0xC4:
            pieces.push_back(Piece{Piece::Glyph, 'A', true});
            break;
        case 0xD6:
            pieces.push_back(Piece{Piece::Glyph, 'O', true});
            break;
        case 0xDC:
            pieces.push_back(Piece{Piece::Glyph, 'U', true});
            break;
        case 0xDF:
            pieces.push_back(Piece{Piece::Glyph, 's', false});
            pieces.push_back(Piece{Piece::Glyph, 's', false});
            break;
        default:
            break;
        }
    }
    return pieces;
}

const GlyphTable& TableOf(const UiFonts& fonts, UiSize size)
{
    return size == UiSize::Full ? fonts.Full() : fonts.Small();
}

int32_t MarkWidth(UiSize size)
{
    return size == UiSize::Full ? 12 : 8;
}

// The letters' spacing: the full size's 1 of every text; the small glyphs keep their
// side bearings, which are spacing enough.
int32_t SpacingOf(UiSize size)
{
    return size == UiSize::Full ? 1 : 0;
}

int32_t PieceWidth(const GlyphTable& glyphs, UiSize size, const Piece& p)
{
    if (p.kind != Piece::Glyph)
        return MarkWidth(size) + SpacingOf(size);
    const Sprite& g = glyphs.glyphs[static_cast<unsigned char>(p.glyph)];
    return g.surface != nullptr ? g.Width() + SpacingOf(size) : 0;
}

// The first row of the glyph that holds ink, from the top of its rectangle.
int32_t InkTop(const Sprite& g)
{
    const Surface* s = g.surface != nullptr ? g.surface->surface.get() : nullptr;
    if (s == nullptr)
        return 0;
    const uint32_t key = s->ColorKey();
    for (int32_t y = g.source.top; y < g.source.bottom; ++y)
        for (int32_t x = g.source.left; x < g.source.right; ++x)
            if (s->PixelAt(x, y) != key)
                return y - g.source.top;
    return 0;
}

} // namespace

void UiFonts::Build(const GlyphTable& fullTable)
{
    full = &fullTable;
    // The small glyphs side by side on one strip, in code order.
    int32_t width = 0, height = 0;
    for (int c = 0; c < 256; ++c) {
        const Sprite& g = fullTable.glyphs[c];
        if (g.surface == nullptr || g.surface->surface == nullptr)
            continue;
        width += Scaled(g.Width()) + 1;
        height = std::max(height, Scaled(g.source.bottom - g.source.top));
    }
    for (Sprite& g : small.glyphs)
        g.Set(nullptr, 0, 0, 0, 0);
    smallSheet.Destroy();
    if (width == 0)
        return;
    smallSheet.surface = std::make_unique<Surface>(width + 1, height);
    Surface& out = *smallSheet.surface;
    uint32_t key = NoColorKey;
    for (const Sprite& g : fullTable.glyphs)
        if (g.surface != nullptr && g.surface->surface != nullptr) {
            key = g.surface->surface->ColorKey();
            break;
        }
    out.Fill(static_cast<uint16_t>(key <= 0xFFFFu ? key : 0));
    out.SetColorKeyFromTopLeft();
    int32_t pen = 1; // column 0 stays key colour: it is what sets the key
    for (int c = 0; c < 256; ++c) {
        const Sprite& g = fullTable.glyphs[c];
        if (g.surface == nullptr || g.surface->surface == nullptr)
            continue;
        const Surface& in = *g.surface->surface;
        const int32_t w = Scaled(g.Width()), h = Scaled(g.source.bottom - g.source.top);
        for (int32_t oy = 0; oy < h; ++oy)
            for (int32_t ox = 0; ox < w; ++ox) {
                // The source pixels under this one, by thirds: SmallDen x SmallDen
                // sub-cells of one third of a source pixel each.
                int32_t covered = 0, total = 0, r = 0, gr = 0, b = 0;
                for (int32_t sy = 0; sy < SmallDen; ++sy)
                    for (int32_t sx = 0; sx < SmallDen; ++sx) {
                        const int32_t px = g.source.left + (ox * SmallDen + sx) / SmallNum;
                        const int32_t py = g.source.top + (oy * SmallDen + sy) / SmallNum;
                        ++total;
                        if (px >= g.source.right || py >= g.source.bottom)
                            continue;
                        const uint16_t v = in.PixelAt(px, py);
                        if (v == key)
                            continue;
                        ++covered;
                        r += v >> 11;
                        gr += (v >> 5) & 63;
                        b += v & 31;
                    }
                if (covered * 2 < total)
                    continue;
                uint16_t v = static_cast<uint16_t>(((r / covered) << 11) | ((gr / covered) << 5) |
                                                   (b / covered));
                if (v == key)
                    v ^= 1; // never the key by chance
                out.Row(oy)[pen + ox] = v;
            }
        small.glyphs[c].Set(&smallSheet, pen, 0, pen + w, h);
        pen += w + 1;
    }
}

int32_t UiTextWidth(const UiFonts& fonts, UiSize size, const std::string& text)
{
    if (!fonts.Ready())
        return 0;
    int32_t w = 0;
    for (const Piece& p : Pieces(text))
        w += PieceWidth(TableOf(fonts, size), size, p);
    return w;
}

void DrawUiTextAt(const UiFonts& fonts, UiSize size, ScreenDevice& screen, int32_t x, int32_t y,
                  const std::string& text)
{
    if (!fonts.Ready() || !screen.backBuffer)
        return;
    const GlyphTable& glyphs = TableOf(fonts, size);
    const int32_t height = size == UiSize::Full ? FullHeight : SmallHeight;
    const int32_t dot = size == UiSize::Full ? 3 : 2;
    for (const Piece& p : Pieces(text)) {
        const int32_t w = PieceWidth(glyphs, size, p);
        if (p.kind == Piece::Dot) {
            Mark(screen, x + (w - dot) / 2, y + height / 2 - 1, dot, dot);
        } else if (p.kind == Piece::Dash) {
            Mark(screen, x + 1, y + height / 2, w - 3, dot - 1);
        } else {
            const Sprite& g = glyphs.glyphs[static_cast<unsigned char>(p.glyph)];
            if (g.surface == nullptr)
                continue;
            g.Draw(screen, x, y, Keying::SkipColorKey);
            if (p.umlaut) {
                const int32_t top = y + InkTop(g) - dot - 2;
                Mark(screen, x + g.Width() / 2 - dot - 1, top, dot, dot);
                Mark(screen, x + g.Width() / 2 + 1, top, dot, dot);
            }
        }
        x += w;
    }
}

void DrawUiText(const UiFonts& fonts, UiSize size, ScreenDevice& screen, const Rect& rect,
                const std::string& text)
{
    const int32_t w = UiTextWidth(fonts, size, text);
    const int32_t x = std::max(rect.left, rect.left + (rect.right - rect.left - w) / 2);
    const int32_t height = size == UiSize::Full ? FullHeight : SmallHeight;
    const int32_t y = rect.top + (rect.bottom - rect.top - height) / 2;
    DrawUiTextAt(fonts, size, screen, x, y, text);
}
