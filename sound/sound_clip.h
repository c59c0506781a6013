// A sound clip: one embedded WAVE resource, played fire-and-forget on its own channel of
// the audio output it was loaded on.
#pragma once

#include "platform/resources.h"

class Audio;

class SoundClip
{
public:
    SoundClip() = default;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
    ~SoundClip() { Destroy(); }

    // Loads WAVE resource `id` on `output`, replacing the clip loaded before. The output
    // must outlive the clip, or see it destroyed first.
    bool LoadWave(Audio& output, int id = ResEatSound);
    // Starts the clip (again, from its beginning); nothing before a successful load.
    bool Play();
    // How loud the clip plays, 0 to 100 per cent; kept over later loads.
    void SetVolume(int percent);
    int Volume() const { return volume; }
    void Destroy();
    bool Loaded() const { return segment >= 0; }

private:
    Audio* output = nullptr; // what the loaded clip plays on
    int segment = -1;        // the audio output's handle of the loaded clip
    int volume = 100;
};
