// Sound output: clips made from RIFF WAVE bytes in memory, each on its own channel so
// that clips sound independently; playing a clip again restarts it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class Audio
{
public:
    virtual ~Audio() = default;
    // A handle (0 or more) for the clip, or -1 when the bytes cannot be played.
    virtual int LoadClip(const uint8_t* wave, size_t size) = 0;
    virtual void FreeClip(int handle) = 0;
    virtual void Play(int handle) = 0;
    // The clip's loudness from now on, also while it plays: 0 (silent) to 100 per cent.
    virtual void SetVolume(int handle, int percent) = 0;
    virtual void StopAll() = 0;
};

// SDL_mixer output; on a machine without an audio device or without the mixer library it
// warns once on stderr and returns the silent output instead.
std::unique_ptr<Audio> CreateSdlAudio();
// The same with the mixer named by its soname (tests name one that is not there).
std::unique_ptr<Audio> CreateSdlAudioFrom(const char* mixerLibrary);
std::unique_ptr<Audio> CreateSilentAudio();
