// A sound clip: one embedded WAVE resource, played fire-and-forget on its own channel.
#pragma once

#include "platform/resources.h"

class SoundClip
{
public:
    SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
    ~SoundClip() { Destroy(); }

    // Loads WAVE resource `id`, replacing the clip loaded before.
    bool LoadWave(int id = ResEatSound);
    // Starts the clip (again, from its beginning); nothing before a successful load.
    bool Play();
    // How loud the clip plays, 0 to 100 per cent; kept over later loads.
    void SetVolume(int percent);
    int Volume() const { return volume; }
    void Destroy();
    bool Loaded() const { return segment >= 0; }

private:
    int segment = -1; // the audio output's handle of the loaded clip
    int volume = 100;
};
