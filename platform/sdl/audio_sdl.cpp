// Sound through SDL_mixer. Every clip owns one mixer channel, the channel numbered by
// its handle, so a pellet chirp never cuts the start music short, and playing a clip
// again halts its channel and starts it from the beginning. The mixer (with the dozen
// codec and synthesiser libraries it brings) is loaded when the sound opens: headless
// runs and muted ones never map it.
#include "platform/audio.h"
#include "platform/sdl/subsystem_sdl.h"
#include "platform/shared_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The clips are small mono waves of 11 and 22 kHz; a 22 kHz stream is plenty for them
// and a 512-frame buffer (about 23 ms) lets a chirp follow its pellet at once.
constexpr int Frequency = 22050;
constexpr int BufferFrames = 512;

// The library the game was built against (Debian's libsdl2-mixer-2.0-0).
constexpr const char* MixerLibrary = "libSDL2_mixer-2.0.so.0";

// The mixer calls the output makes, each by the name after "Mix_".
#define VOKRA_MIXER_CALLS(X)                                                                       \
    X(OpenAudioDevice)                                                                             \
    X(CloseAudio)                                                                                  \
    X(AllocateChannels)                                                                            \
    X(LoadWAV_RW)                                                                                  \
    X(FreeChunk)                                                                                   \
    X(PlayChannelTimed)                                                                            \
    X(HaltChannel)                                                                                 \
    X(Volume)

struct Mixer
{
    std::optional<SharedLibrary> library;
#define VOKRA_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    VOKRA_MIXER_CALLS(VOKRA_MIXER_POINTER)
#undef VOKRA_MIXER_POINTER
};

// SDL_mixer and its calls, or nothing with the reason in `error`.
std::optional<Mixer> LoadMixer(const char* soname, std::string& error)
{
    Mixer mixer;
    mixer.library = SharedLibrary::Open(soname, error);
    if (!mixer.library)
        return std::nullopt;
#define VOKRA_MIXER_FIND(name)                                                                     \
    if (!mixer.library->Need(mixer.name, "Mix_" #name, soname, error))                             \
        return std::nullopt;
    VOKRA_MIXER_CALLS(VOKRA_MIXER_FIND)
#undef VOKRA_MIXER_FIND
    return mixer;
}

class SdlAudio final : public Audio
{
public:
    explicit SdlAudio(Mixer loaded) : mix(std::move(loaded)) {}

    ~SdlAudio() override
    {
        mix.HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks) {
            if (chunk != nullptr)
                mix.FreeChunk(chunk);
        }
        mix.CloseAudio();
        StopSdlSubSystem(SDL_INIT_AUDIO);
    }

    int LoadClip(const uint8_t* wave, size_t size) override
    {
        if (wave == nullptr || size == 0 || size > 0x7FFFFFFF)
            return -1;
        SDL_RWops* rw = SDL_RWFromConstMem(wave, static_cast<int>(size));
        Mix_Chunk* chunk = rw != nullptr ? mix.LoadWAV_RW(rw, 1) : nullptr;
        if (chunk == nullptr)
            return -1;
        size_t slot = 0;
        while (slot < chunks.size() && chunks[slot] != nullptr)
            ++slot;
        if (slot == chunks.size()) {
            chunks.push_back(nullptr);
            mix.AllocateChannels(static_cast<int>(chunks.size()));
        }
        chunks[slot] = chunk;
        return static_cast<int>(slot);
    }

    void FreeClip(int handle) override
    {
        if (!Valid(handle))
            return;
        // The mixer may still be reading the samples; the channel lets go first.
        mix.HaltChannel(handle);
        mix.FreeChunk(chunks[static_cast<size_t>(handle)]);
        chunks[static_cast<size_t>(handle)] = nullptr;
    }

    void Play(int handle) override
    {
        if (!Valid(handle))
            return;
        mix.HaltChannel(handle);
        mix.PlayChannelTimed(handle, chunks[static_cast<size_t>(handle)], 0, -1);
    }

    void SetVolume(int handle, int percent) override
    {
        if (Valid(handle))
            mix.Volume(handle, MIX_MAX_VOLUME * std::clamp(percent, 0, 100) / 100);
    }

    void StopAll() override { mix.HaltChannel(-1); }

private:
    bool Valid(int handle) const
    {
        return handle >= 0 && static_cast<size_t>(handle) < chunks.size() &&
               chunks[static_cast<size_t>(handle)] != nullptr;
    }

    const Mixer mix;
    std::vector<Mix_Chunk*> chunks; // by handle; null for a freed slot
};

// ALSA without a sound card would fill the terminal with its own complaints when the
// device is opened; SDL already knows there is nothing to open, so it is not tried.
bool NoAlsaDevice()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    struct stat st;
    return driver != nullptr && std::strcmp(driver, "alsa") == 0 &&
           SDL_GetNumAudioDevices(0) == 0 && stat("/dev/snd", &st) != 0;
}

} // namespace

std::unique_ptr<Audio> CreateSdlAudio()
{
    return CreateSdlAudioFrom(MixerLibrary);
}

std::unique_ptr<Audio> CreateSdlAudioFrom(const char* mixerLibrary)
{
    std::string error;
    std::optional<Mixer> mix = LoadMixer(mixerLibrary, error);
    if (!mix) {
        std::fprintf(stderr, "vokra: no sound: %s\n", error.c_str());
        return CreateSilentAudio();
    }
    if (StartSdlSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "vokra: no sound: %s\n", SDL_GetError());
        return CreateSilentAudio();
    }
    if (NoAlsaDevice()) {
        std::fprintf(stderr, "vokra: no sound: no audio device\n");
        StopSdlSubSystem(SDL_INIT_AUDIO);
        return CreateSilentAudio();
    }
    if (mix->OpenAudioDevice(Frequency, AUDIO_S16SYS, 2, BufferFrames, nullptr,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        std::fprintf(stderr, "vokra: no sound: %s\n", Mix_GetError());
        StopSdlSubSystem(SDL_INIT_AUDIO);
        return CreateSilentAudio();
    }
    // No channels until clips claim them: channel n belongs to clip n alone.
    mix->AllocateChannels(0);
    return std::make_unique<SdlAudio>(std::move(*mix));
}
