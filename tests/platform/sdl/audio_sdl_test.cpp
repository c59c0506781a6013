// SDL_mixer output on SDL's dummy audio driver, which mixes in real time and plays
// nowhere, and the silent fallback on a machine without a device.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio.h"
#include "platform/resources.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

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
        if (Occurrences(warnings, "vokra:") != 0)
            GTEST_SKIP() << "no dummy audio driver here: " << warnings;
    }

    DriverEnv env{"dummy"};
    std::unique_ptr<Audio> audio;
    std::string warnings;
};

// The game's two sounds, the pellet's chirp and the start music, loaded as clips; -1
// for one that did not load.
struct BothClips
{
    int eat = -1, music = -1;
};

BothClips LoadBothClips(Audio& audio)
{
    const Resource eat = FindResource(ResEatSound);
    const Resource music = FindResource(ResStartMusic);
    BothClips clips;
    clips.eat = audio.LoadClip(eat.data, eat.size);
    clips.music = audio.LoadClip(music.data, music.size);
    return clips;
}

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
    const uint8_t junk[64] = {'R', 'I', 'F', 'F', 56, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(audio->LoadClip(junk, sizeof junk), -1);
    EXPECT_EQ(audio->LoadClip(nullptr, 100), -1);
    const Resource wave = FindResource(ResEatSound);
    EXPECT_EQ(audio->LoadClip(wave.data, 12), -1) << "a cut-off wave";
}

TEST_F(SdlAudioTest, EachClipSoundsOnItsOwnChannel)
{
    const auto [e, m] = LoadBothClips(*audio);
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
    for (int bad : {-1, 7, 1000})
        audio->Play(bad);
}

TEST_F(SdlAudioTest, EachClipHasItsOwnLevel)
{
    const auto [e, m] = LoadBothClips(*audio);
    ASSERT_GE(e, 0);
    ASSERT_GE(m, 0);
    EXPECT_EQ(Mix_Volume(e, -1), MIX_MAX_VOLUME) << "full at first";
    const struct
    {
        int percent, level;
    } cases[] = {
        {0, 0}, {10, 12}, {50, 64}, {100, MIX_MAX_VOLUME}, {-20, 0}, {300, MIX_MAX_VOLUME}};
    for (const auto& c : cases) {
        audio->SetVolume(e, c.percent);
        EXPECT_EQ(Mix_Volume(e, -1), c.level) << c.percent;
    }
    audio->SetVolume(m, 30);
    EXPECT_EQ(Mix_Volume(m, -1), MIX_MAX_VOLUME * 30 / 100);
    EXPECT_EQ(Mix_Volume(e, -1), MIX_MAX_VOLUME) << "the other clip keeps its own";
    audio->SetVolume(99, 50); // no such clip: nothing happens
}

// What SDL's disk driver writes while both clips play at a volume: signed 16-bit
// samples; returns the largest magnitude, or -1 when the driver is not there.
int LoudestSampleOnDisk(int percent)
{
    // A folder of this run's own: test runs side by side must not share the file.
    TempDir dir;
    const std::string file = dir.File("disk-audio.raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    int loudest = -1;
    {
        DriverEnv env("disk");
        ::testing::internal::CaptureStderr();
        std::unique_ptr<Audio> audio = CreateSdlAudio();
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        if (Occurrences(warnings, "vokra:") != 0)
            return -1;
        const auto [e, m] = LoadBothClips(*audio);
        audio->SetVolume(e, percent);
        audio->SetVolume(m, percent);
        audio->Play(m);
        audio->Play(e);
        SDL_Delay(400);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr)
        return -1;
    loudest = 0;
    int16_t samples[4096];
    size_t n = 0;
    size_t total = 0;
    while ((n = std::fread(samples, sizeof samples[0], 4096, in)) > 0) {
        total += n;
        for (size_t i = 0; i < n; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    std::fclose(in);
    std::remove(file.c_str());
    return total > 0 ? loudest : -1;
}

TEST(SdlAudioOnDisk, NothingIsHeardAtZeroPerCent)
{
    const int silent = LoudestSampleOnDisk(0);
    if (silent < 0)
        GTEST_SKIP() << "no disk audio driver here";
    EXPECT_EQ(silent, 0);
    const int quiet = LoudestSampleOnDisk(30);
    const int full = LoudestSampleOnDisk(100);
    std::printf("loudest sample: 0 %% -> %d, 30 %% -> %d, 100 %% -> %d\n", silent, quiet, full);
    EXPECT_GT(quiet, 0);
    EXPECT_GT(full, quiet);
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

// The mixer is loaded when the sound opens. Where it is missing, or a library of that
// name is no mixer, one line says so and the game plays on in silence.
TEST(SdlAudioFallback, NoMixerLibraryGivesSilenceWithOneWarning)
{
    const struct
    {
        const char* library;
        const char* reason;
    } cases[] = {
        {"libvokra-no-such-mixer.so.0", "libvokra-no-such-mixer.so.0"},
        {"libz.so.1", "libz.so.1 has no Mix_"},
    };
    DriverEnv env("dummy");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        ::testing::internal::CaptureStderr();
        std::unique_ptr<Audio> audio = CreateSdlAudioFrom(c.library);
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(Occurrences(warnings, "\n"), 1u) << warnings;
        EXPECT_EQ(Occurrences(warnings, "vokra: no sound: "), 1u) << warnings;
        EXPECT_EQ(Occurrences(warnings, c.reason), 1u) << warnings;
        const auto [e, m] = LoadBothClips(*audio);
        EXPECT_GE(e, 0);
        EXPECT_GE(m, 0);
        audio->SetVolume(e, 50);
        audio->Play(m);
        audio->Play(e);
        audio->StopAll();
    }
}

} // namespace
