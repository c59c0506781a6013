// The display of headless runs: every frame is accepted and nothing is shown.
#include "platform/video.h"

namespace {

class HeadlessVideo final : public Video
{
public:
    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    HRESULT Present(const Surface&, const std::vector<RECT>&) override { return S_OK; }
};

} // namespace

std::unique_ptr<Video> CreateHeadlessVideo()
{
    return std::make_unique<HeadlessVideo>();
}
