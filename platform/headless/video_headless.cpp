// The display of headless runs: every frame is accepted and nothing is shown.
#include "platform/video.h"

namespace {

class HeadlessVideo final : public Video
{
public:
    explicit HeadlessVideo(bool window) : asWindow(window) {}
    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    HRESULT Present(const Surface&, const std::vector<RECT>&) override { return S_OK; }
    bool ReadsChanges() const override { return false; }
    bool TakesScrolls() const override { return asWindow; }
    bool PresentScrolled(const Surface&, const std::vector<RECT>&, const FrameScroll&,
                         HRESULT& result) override
    {
        result = S_OK;
        return asWindow;
    }
    bool TakesLayers() const override { return asWindow; }
    bool PresentLayered(const Surface&, const std::vector<RECT>&, const FrameLayer&,
                        const FrameScroll*, HRESULT& result) override
    {
        result = S_OK;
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
