// Sound clips on the current audio output; every failure leaves the clip silent.
#include "sound/sound_clip.h"

#include "platform/audio.h"

// Touching the audio output here makes it outlive every clip, global clips included,
// so a clip released at exit never calls an output that is already gone.
SoundClip::SoundClip()
{
    CurrentAudio();
}

bool SoundClip::LoadWave(int id)
{
    Destroy();
    const Resource wave = FindResource(id);
    if (!wave)
        return false;
    segment = CurrentAudio().LoadClip(wave.data, wave.size);
    if (segment >= 0)
        CurrentAudio().SetVolume(segment, volume);
    // The output keeps a converted copy of its own.
    ReleaseResourcePages(wave);
    return segment >= 0 ? true : false;
}

bool SoundClip::Play()
{
    if (segment < 0)
        return false;
    CurrentAudio().Play(segment);
    return true;
}

void SoundClip::SetVolume(int percent)
{
    volume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (segment >= 0)
        CurrentAudio().SetVolume(segment, volume);
}

void SoundClip::Destroy()
{
    if (segment >= 0)
        CurrentAudio().FreeClip(segment);
    segment = -1;
}
