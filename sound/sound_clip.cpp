// Sound clips on an audio output; every failure leaves the clip silent.
#include "sound/sound_clip.h"

#include "platform/audio.h"

bool SoundClip::LoadWave(Audio& on, int id)
{
    Destroy();
    const Resource wave = FindResource(id);
    if (!wave)
        return false;
    segment = on.LoadClip(wave.data, wave.size);
    if (segment >= 0) {
        output = &on;
        output->SetVolume(segment, volume);
    }
    // The output keeps a converted copy of its own.
    ReleaseResourcePages(wave);
    return segment >= 0 ? true : false;
}

bool SoundClip::Play()
{
    if (segment < 0)
        return false;
    output->Play(segment);
    return true;
}

void SoundClip::SetVolume(int percent)
{
    volume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (segment >= 0)
        output->SetVolume(segment, volume);
}

void SoundClip::Destroy()
{
    if (segment >= 0)
        output->FreeClip(segment);
    segment = -1;
    output = nullptr;
}
