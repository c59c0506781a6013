// Sound through Web Audio. The page script decodes each wave into an audio buffer and
// plays a clip on a source of its own, so clips sound independently and playing one
// again restarts it. Browsers hold the sound back until the first key press.
#include <emscripten.h>

#include <vector>

#include "platform/page.h"

namespace {

// clang-format off
EM_JS(int, vokra_audio_load, (const uint8_t* wave, size_t size), {
    return Module.vokraAudio.load(HEAPU8.slice(wave, wave + size));
});
EM_JS(void, vokra_audio_free, (int handle), { Module.vokraAudio.free(handle); });
EM_JS(void, vokra_audio_play, (int handle), { Module.vokraAudio.play(handle); });
EM_JS(void, vokra_audio_stop_all, (), { Module.vokraAudio.stopAll(); });
EM_JS(void, vokra_audio_volume, (int handle, int percent),
      { Module.vokraAudio.volume(handle, percent); });
// clang-format on

class PageAudio final : public Audio
{
public:
    ~PageAudio() override { vokra_audio_stop_all(); }

    int LoadClip(const uint8_t* wave, size_t size) override
    {
        if (wave == nullptr || size == 0)
            return -1;
        return vokra_audio_load(wave, size);
    }
    void FreeClip(int handle) override
    {
        if (handle >= 0)
            vokra_audio_free(handle);
    }
    void Play(int handle) override
    {
        if (handle >= 0)
            vokra_audio_play(handle);
    }
    void SetVolume(int handle, int percent) override { vokra_audio_volume(handle, percent); }
    void StopAll() override { vokra_audio_stop_all(); }
};

} // namespace

std::unique_ptr<Audio> CreatePageAudio()
{
    return std::make_unique<PageAudio>();
}
