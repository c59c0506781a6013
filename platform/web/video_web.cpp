// The page's display: each frame goes to the page script as 8-bit RGBA, expanded from
// 5-6-5 the way screenshots expand it, so the page shows the very pixels a headless
// screenshot holds. Only the changed rectangles are converted and drawn.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/page.h"

namespace {

// clang-format off
EM_JS(void, vokra_page_show, (const uint32_t* rgba, int width, int height, const int32_t* rects,
                              int count), {
    Module.vokraShow(rgba, width, height, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count));
});
// clang-format on

class PageVideo final : public Video
{
public:
    bool Open(int32_t width, int32_t height) override
    {
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
        if (expanded.empty()) {
            expanded.resize(65536);
            for (uint32_t p = 0; p < 65536; ++p) {
                uint8_t r = 0, g = 0, b = 0;
                Rgb565ToRgb888(static_cast<uint16_t>(p), r, g, b);
                // Little-endian memory order R, G, B, A, as canvas image data wants.
                expanded[p] = r | (g << 8) | (b << 16) | 0xFF000000u;
            }
        }
        return true;
    }

    void Close() override { rgba.clear(); }

    bool Present(const Surface& frame, const std::vector<Rect>& changed) override
    {
        const int32_t w = frame.Width(), h = frame.Height();
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        std::vector<Rect> parts = changed;
        if (rgba.size() != count) {
            rgba.assign(count, 0xFF000000u);
            parts.assign(1, Rect{0, 0, w, h});
        }
        rects.clear();
        for (Rect r : parts) {
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            r.right = std::min(r.right, w);
            r.bottom = std::min(r.bottom, h);
            if (r.left >= r.right || r.top >= r.bottom)
                continue;
            for (int32_t y = r.top; y < r.bottom; ++y) {
                const uint16_t* in = frame.Row(y);
                uint32_t* out = rgba.data() + static_cast<size_t>(y) * w;
                for (int32_t x = r.left; x < r.right; ++x)
                    out[x] = expanded[in[x]];
            }
            rects.insert(rects.end(), {r.left, r.top, r.right, r.bottom});
        }
        vokra_page_show(rgba.data(), w, h, rects.data(), static_cast<int>(rects.size() / 4));
        return true;
    }

private:
    std::vector<uint32_t> rgba;
    std::vector<uint32_t> expanded; // every 5-6-5 value's RGBA
    std::vector<int32_t> rects;     // left, top, right, bottom of each part sent
};

} // namespace

std::unique_ptr<Video> CreatePageVideo()
{
    return std::make_unique<PageVideo>();
}
