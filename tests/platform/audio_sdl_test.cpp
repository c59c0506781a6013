// SDL_mixer output on SDL's dummy audio driver, which mixes in real time and plays
// nowhere, and the silent fallback on a machine without a device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio.h"
#include "platform/resources.h"
#include "support/text_count.h"

namespace {

// Runs the SDL sound output without real hardware by choosing SDL's audio driver through an
// environment variable, which must be set before the device is opened. DriverEnv holds that
// setting for its lifetime and then removes it. The fixture opens the dummy driver for the clip
// tests, and the last test names a driver that does not exist to reach the silent fallback.
class DriverEnv
{
public:
    explicit DriverEnv(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverEnv() { unsetenv("SDL_AUDIODRIVER"); }
};

class SdlAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        audio = CreateSdlAudio();
        warnings = ::testing::internal::GetCapturedStderr();
        // A failed device still yields an Audio object, so the warning is what tells real output
        // from the silent fallback, on which the Mix_Playing checks would mean nothing.
        if (Occurrences(warnings, "vokra:") != 0)
            GTEST_SKIP() << "no dummy audio driver here: " << warnings;
    }

    // Declared before audio, so the variable is set before SetUp runs and removed only after audio
    // is destroyed.
    DriverEnv env{"dummy"};
    std::unique_ptr<Audio> audio;
    std::string warnings;
};

TEST_F(SdlAudioTest, ClipsLoadFromTheEmbeddedWaves)
{
    for (int id : {ResEatSound, ResStartMusic}) {
        const Resource wave = FindResource(id);
        ASSERT_TRUE(wave) << id;
        EXPECT_GE(audio->LoadClip(wave.data, wave.size), 0) << id;
    }
}

TEST_F(SdlAudioTest, BytesThatAreNoWaveGiveNoClip)
{
    // The size field fits, 64 - 8 = 56, but only zeros follow the WAVE tag, so a look at the
    // header alone would wrongly accept it.
    const uint8_t junk[64] = {'R', 'I', 'F', 'F', 56, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(audio->LoadClip(junk, sizeof junk), -1);
    EXPECT_EQ(audio->LoadClip(nullptr, 100), -1);
    const Resource wave = FindResource(ResEatSound);
    EXPECT_EQ(audio->LoadClip(wave.data, 12), -1) << "a cut-off wave";
}

// A clip's number is also its mixer channel, which lets the test ask Mix_Playing about each clip;
// -1 asks about all channels.
TEST_F(SdlAudioTest, EachClipSoundsOnItsOwnChannel)
{
    const Resource eat = FindResource(ResEatSound);
    const Resource music = FindResource(ResStartMusic);
    const int e = audio->LoadClip(eat.data, eat.size);
    const int m = audio->LoadClip(music.data, music.size);
    ASSERT_GE(e, 0);
    ASSERT_GE(m, 0);
    ASSERT_NE(e, m);
    audio->Play(m);
    audio->Play(e);
    audio->Play(e); // a second pellet at once: the chirp starts again
    EXPECT_EQ(Mix_Playing(m), 1) << "the music goes on under the chirps";
    EXPECT_EQ(Mix_Playing(e), 1);
    audio->StopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, AFreedClipIsSilentAndItsChannelServesTheNextClip)
{
    const Resource eat = FindResource(ResEatSound);
    const int first = audio->LoadClip(eat.data, eat.size);
    ASSERT_GE(first, 0);
    audio->Play(first);
    audio->FreeClip(first);
    EXPECT_EQ(Mix_Playing(first), 0);
    audio->Play(first); // nothing to play any more
    EXPECT_EQ(Mix_Playing(first), 0);
    EXPECT_EQ(audio->LoadClip(eat.data, eat.size), first);
    // Play must tolerate numbers without a clip, including the -1 that a failed LoadClip returns.
    for (int bad : {-1, 7, 1000})
        audio->Play(bad);
}

TEST(SdlAudioFallback, NoDeviceGivesSilenceWithOneWarning)
{
    DriverEnv env("no-such-driver");
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Audio> audio = CreateSdlAudio();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(Occurrences(warnings, "vokra:"), 1u) << warnings;
    const Resource eat = FindResource(ResEatSound);
    const int clip = audio->LoadClip(eat.data, eat.size);
    EXPECT_GE(clip, 0);
    audio->Play(clip);
}

} // namespace
