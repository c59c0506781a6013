// The silent output (headless runs, --mute, no audio device).
#include "platform/audio.h"

namespace {

class SilentAudio final : public Audio
{
public:
    int LoadClip(const uint8_t* wave, size_t size) override
    {
        return wave != nullptr && size > 0 ? next++ : -1;
    }
    void FreeClip(int) override {}
    void Play(int) override {}
    void SetVolume(int, int) override {}
    void StopAll() override {}

private:
    int next = 0;
};

} // namespace

std::unique_ptr<Audio> CreateSilentAudio()
{
    return std::make_unique<SilentAudio>();
}
