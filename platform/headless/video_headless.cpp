// The display of headless runs: every frame is accepted and nothing is shown.
#include "platform/video.h"

namespace {

// Stands in for a display without a window: opening and presenting succeed and the pixels are
// never looked at. The HeadlessFrames value given at construction decides whether the scrolled and
// layered calls are accepted or declined.
class HeadlessVideo final : public Video
{
public:
    explicit HeadlessVideo(HeadlessFrames frames) : frames(frames) {}
    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    bool Present(const Surface&, const std::vector<Rect>&) override { return true; }
    bool ReadsChanges() const override { return false; }
    bool TakesScrolls() const override { return frames == HeadlessFrames::AsWindow; }
    bool PresentScrolled(const Surface&, const std::vector<Rect>&, const FrameScroll&,
                         bool& result) override
    {
        // Set even when the call is declined; the return value alone tells whether it was taken.
        result = true;
        return TakesScrolls();
    }
    // AsWindow takes both scrolls and layers, Whole takes neither, and any other value takes
    // layers only.
    bool TakesLayers() const override { return frames != HeadlessFrames::Whole; }
    bool PresentLayered(const Surface&, const std::vector<Rect>&, const FrameLayer&,
                        const FrameScroll*, bool& result) override
    {
        result = true;
        return TakesLayers();
    }

private:
    HeadlessFrames frames;
};

} // namespace

std::unique_ptr<Video> CreateHeadlessVideo(HeadlessFrames frames)
{
    return std::make_unique<HeadlessVideo>(frames);
}
