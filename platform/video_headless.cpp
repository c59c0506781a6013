// The display of headless runs: every frame is accepted and nothing is shown.
#include "platform/video.h"

namespace {

// Reports success for opening and presenting without looking at the size, surface or rectangles
// passed in. One flag, set at construction, decides both what the capability queries answer and
// whether scrolled and layered frames are accepted.
class HeadlessVideo final : public Video
{
public:
    explicit HeadlessVideo(bool scrolls) : takesScrolls(scrolls) {}
    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    HRESULT Present(const Surface&, const std::vector<RECT>&) override { return S_OK; }
    bool TakesScrolls() const override { return takesScrolls; }
    bool PresentScrolled(const Surface&, const std::vector<RECT>&, const FrameScroll&,
                         HRESULT& result) override
    {
        // Set even when the call declines, so S_OK here does not mean the frame was taken; only
        // the return value tells.
        result = S_OK;
        return takesScrolls;
    }
    bool TakesLayers() const override { return takesScrolls; }
    bool PresentLayered(const Surface&, const std::vector<RECT>&, const FrameLayer&,
                        const FrameScroll*, HRESULT& result) override
    {
        result = S_OK;
        return takesScrolls;
    }

private:
    bool takesScrolls;
};

} // namespace

std::unique_ptr<Video> CreateHeadlessVideo(bool takesScrolls)
{
    return std::make_unique<HeadlessVideo>(takesScrolls);
}
