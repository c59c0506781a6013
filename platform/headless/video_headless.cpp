// The display of headless runs: every frame is accepted and nothing is shown.
#include "platform/video.h"

namespace {

class HeadlessVideo final : public Video
{
public:
    explicit HeadlessVideo(bool window) : asWindow(window) {}
    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    bool Present(const Surface&, const std::vector<Rect>&) override { return true; }
    bool ReadsChanges() const override { return false; }
    bool TakesScrolls() const override { return asWindow; }
    bool PresentScrolled(const Surface&, const std::vector<Rect>&, const FrameScroll&,
                         bool& result) override
    {
        result = true;
        return asWindow;
    }
    bool TakesLayers() const override { return asWindow; }
    bool PresentLayered(const Surface&, const std::vector<Rect>&, const FrameLayer&,
                        const FrameScroll*, bool& result) override
    {
        result = true;
        return asWindow;
    }

private:
    bool asWindow; // takes scrolls and layers, as an X window does
};

} // namespace

std::unique_ptr<Video> CreateHeadlessVideo(bool asWindow)
{
    return std::make_unique<HeadlessVideo>(asWindow);
}
