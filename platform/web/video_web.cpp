// The page's display: each frame's changed rectangles go to the page script as the
// frame's own 5-6-5 pixels, which it expands the way screenshots expand them, so the
// page shows the very pixels a headless screenshot holds (web/page.js).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/page.h"

namespace {

// clang-format off
EM_JS(void, vokra_page_show, (const uint16_t* pixels, int width, int height, const int32_t* rects,
                              int count), {
    Module.vokraShow(pixels, width, height, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count));
});
// clang-format on

class PageVideo final : public Video
{
public:
    bool Open(int32_t, int32_t) override
    {
        shownWidth = shownHeight = 0;
        return true;
    }

    void Close() override { shownWidth = shownHeight = 0; }

    bool Present(const Surface& frame, const std::vector<Rect>& changed) override
    {
        const int32_t w = frame.Width(), h = frame.Height();
        const bool whole = w != shownWidth || h != shownHeight;
        shownWidth = w;
        shownHeight = h;
        rects.clear();
        for (Rect r : whole ? std::vector<Rect>{Rect{0, 0, w, h}} : changed) {
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            r.right = std::min(r.right, w);
            r.bottom = std::min(r.bottom, h);
            if (r.left < r.right && r.top < r.bottom)
                rects.insert(rects.end(), {r.left, r.top, r.right, r.bottom});
        }
        vokra_page_show(frame.Pixels(), w, h, rects.data(), static_cast<int>(rects.size() / 4));
        return true;
    }

private:
    int32_t shownWidth = 0, shownHeight = 0; // the page has the whole frame of this size
    std::vector<int32_t> rects;              // left, top, right, bottom of each part sent
};

} // namespace

std::unique_ptr<Video> CreatePageVideo()
{
    return std::make_unique<PageVideo>();
}
