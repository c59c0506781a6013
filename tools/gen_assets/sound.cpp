// The pellet chirp and the start music, synthesised sample by sample and written as
// complete RIFF WAVE files in the exact formats the game plays.
#include <cmath>

#include "art.h"
#include "noise.h"

namespace {

// Appends the header fields in file order around `data`, whose bytes must already be in the format
// that `rate` and `bits` announce, since nothing is converted here: byte pairs for the eating
// sound, single unsigned bytes for the music.
std::vector<uint8_t> Wave(int rate, int bits, const std::vector<uint8_t>& data)
{
    const uint32_t size = static_cast<uint32_t>(data.size());
    const uint32_t padded = size + (size & 1);
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<uint8_t>(c));
    // Counts all that follows this field: "WAVE" (4), the fmt chunk with its header (24), the data
    // header (8) and the padded samples. The music's 231003 bytes pad to 231004 and give 231040.
    PutU32(out, 4 + 24 + 8 + padded);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<uint8_t>(c));
    const uint32_t block = static_cast<uint32_t>(bits / 8);
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate) * block);
    PutU16(out, block);
    PutU16(out, static_cast<uint32_t>(bits));
    for (char c : std::string("data"))
        out.push_back(static_cast<uint8_t>(c));
    // The unpadded size, so a player doesn't take the pad byte for a sample.
    PutU32(out, size);
    out.insert(out.end(), data.begin(), data.end());
    if (size & 1)
        out.push_back(0); // RIFF chunks are padded to an even length
    return out;
}

// 440 Hz times 2^((note - 69) / 12), by repeated multiplication.
double NoteHz(int midi)
{
    const double semitone = 1.0594630943592953;
    double f = 440;
    // At most one of the two loops runs. Note 69 skips both and stays at 440, while 81 takes
    // twelve steps up to 880.
    for (int m = 69; m < midi; ++m)
        f *= semitone;
    for (int m = 69; m > midi; --m)
        f /= semitone;
    return f;
}

double Cube(double v)
{
    return v * v * v;
}

struct Note
{
    int midi;
    int length; // in eighths
};

constexpr int kRate = 22050;
// About 10.476 s: the 32 eighths of the tune take exactly 10 s and the rest holds the closing
// chord. The Add functions below stop at this index, so a late note is cut off rather than written
// past the end of the mix.
constexpr int kSamples = 231003;
constexpr double kEighth = 0.3125; // 96 beats a minute

// A soft pulse wave from its first harmonics below the Nyquist frequency.
double Pulse(double phase, double hz)
{
    double sum = 0;
    // A harmonic at or above half the sample rate would fold back as a false tone. At 1318.5 Hz
    // (note 88) the eighth, 10548 Hz, still passes and the ninth is dropped.
    for (int h = 1; h <= 9 && h * hz < kRate / 2.0; ++h) {
        // A quarter-duty pulse: harmonic h has amplitude sin(pi h / 4) / h.
        const double a = DetSin(kPi * h / 4) / h;
        sum += a * DetSin(2 * kPi * h * phase);
    }
    return sum * 0.9;
}

double Triangle(double phase)
{
    // Dropping the whole part lets the caller pass a phase that grows without limit. The wave is
    // -1 at phase 0 and 1 at phase 0.5.
    const double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

// Attack, decay to a sustain level and release, `t` seconds into a note of `length`.
double Envelope(double t, double length, double attack, double decay, double sustain,
                double release)
{
    if (t < 0 || t > length + release)
        return 0;
    double level = t < attack
                       ? t / attack
                       : (t < attack + decay ? 1 - (1 - sustain) * (t - attack) / decay : sustain);
    // The release scales whatever level the note has, reaching 0 at `length + release`. A lead
    // note on its sustain of 0.6 is at 0.3 after 0.03 s of its 0.06 s release.
    if (t > length)
        level *= 1 - (t - length) / release;
    return level;
}

void AddLead(std::vector<double>& mix, double start, double length, int midi, double gain)
{
    const double hz = NoteHz(midi);
    const int first = static_cast<int>(start * kRate);
    // The extra 0.06 s must match the release passed to Envelope below, or the tail is cut short
    // with a click.
    const int count = static_cast<int>((length + 0.06) * kRate);
    double phase = 0;
    for (int i = 0; i < count && first + i < kSamples; ++i) {
        const double t = double(i) / kRate;
        // A touch of vibrato after the attack keeps the held notes alive.
        const double vib = 1 + 0.004 * DetSin(2 * kPi * 5.5 * t) * Clamp01(t / 0.2);
        // The vibrato changes the frequency from sample to sample, so the phase is summed up step
        // by step. Multiplying the current frequency by `t` would make the pitch swing further the
        // longer the note lasts.
        phase += hz * vib / kRate;
        phase -= std::floor(phase);
        mix[first + i] += gain * Envelope(t, length, 0.006, 0.09, 0.6, 0.06) * Pulse(phase, hz);
    }
}

void AddBass(std::vector<double>& mix, double start, double length, int midi, double gain)
{
    const double hz = NoteHz(midi);
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>((length + 0.03) * kRate);
    for (int i = 0; i < count && first + i < kSamples; ++i) {
        const double t = double(i) / kRate;
        // The pitch is constant here, so the phase can come straight from `hz * t`.
        mix[first + i] += gain * Envelope(t, length, 0.004, 0.12, 0.7, 0.03) * Triangle(hz * t);
    }
}

void AddKick(std::vector<double>& mix, double start, double gain)
{
    const int first = static_cast<int>(start * kRate);
    double phase = 0;
    for (int i = 0; i < kRate / 4 && first + i < kSamples; ++i) {
        const double t = double(i) / kRate;
        // The pitch drops from 155 Hz to 45 Hz within 0.12 s, fastest at the start: halfway, at
        // 0.06 s, it is already down to 58.75 Hz.
        const double hz = 45 + 110 * Cube(Clamp01(1 - t / 0.12));
        phase += hz / kRate;
        mix[first + i] += gain * Cube(Clamp01(1 - t / 0.25)) * DetSin(2 * kPi * phase);
    }
}

void AddNoise(std::vector<double>& mix, double start, double length, double gain, bool bright,
              Rng& rng)
{
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(length * kRate);
    double last = 0;
    for (int i = 0; i < count && first + i < kSamples; ++i) {
        const double t = double(i) / kRate;
        // Takes one random number per sample from the shared generator, so adding, moving or
        // lengthening one hit changes the noise of those after it.
        const double white = rng.Unit() * 2 - 1;
        // The hi-hat keeps only the top of the noise: the difference of neighbours.
        const double n = bright ? (white - last) * 0.5 : white;
        last = white;
        const double env = 1 - t / length;
        mix[first + i] += gain * env * env * n;
    }
}

} // namespace

std::vector<uint8_t> BuildEatSound()
{
    const int rate = 11025, count = 1272;
    const double length = double(count) / rate;
    std::vector<uint8_t> data;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // Rises from 500 Hz towards 1200 Hz over the 0.115 s of the chirp.
        const double hz = 500 + 700 * (t / length);
        phase += hz / rate;
        phase -= std::floor(phase);
        // Quick attack, loud through the first 50 ms, then a fade to silence.
        double env = t < 0.004 ? t / 0.004
                               : (t < 0.05 ? 1 - 0.25 * (t - 0.004) / 0.046
                                           : 0.75 * Cube(1 - (t - 0.05) / (length - 0.05)));
        if (i == count - 1)
            env = 0;
        // The two partials weigh 0.92 and 0.08, so the sum stays within 0.08 of full scale, about
        // 2621, and the 16-bit cast below can't overflow.
        const double s =
            0.08 * env * (DetSin(2 * kPi * phase) * 0.92 + 0.08 * DetSin(4 * kPi * phase));
        const long v = std::lround(s * 32767);
        // Going through uint16_t keeps the sign from spreading into the upper half: -1 becomes
        // 65535, not 0xFFFFFFFF.
        PutU16(data, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    return Wave(rate, 16, data);
}

std::vector<uint8_t> BuildStartMusic()
{
    std::vector<double> mix(kSamples, 0.0);
    // Each row is one bar and must add up to 8 eighths. Then `t` ends at 10 s, where the bass,
    // kick and noise place the last chord by `32 * kEighth`.
    const Note melody[] = {
        {72, 1}, {76, 1}, {79, 1}, {84, 2}, {79, 1}, {83, 1}, {84, 1}, //
        {81, 1}, {84, 1}, {88, 2}, {86, 1}, {84, 1}, {81, 2},          //
        {77, 1}, {81, 1}, {84, 1}, {89, 2}, {88, 1}, {86, 1}, {84, 1}, //
        {86, 2}, {83, 1}, {79, 1}, {83, 1}, {86, 1}, {89, 1}, {88, 1}, //
    };
    double t = 0;
    for (const Note& n : melody) {
        const double len = n.length * kEighth;
        AddLead(mix, t, len * 0.82, n.midi, 0.30);
        AddLead(mix, t + 0.1875, len * 0.82, n.midi, 0.08); // a soft echo
        t += len;
    }
    AddLead(mix, t, 0.45, 84, 0.30);
    AddLead(mix, t, 0.45, 76, 0.14);

    const int roots[4] = {48, 45, 41, 43};
    const int pattern[8] = {0, 12, 7, 12, 0, 12, 7, 12};
    for (int bar = 0; bar < 4; ++bar)
        for (int e = 0; e < 8; ++e) {
            // Roots are written an octave above where they sound: the first bar starts on 48 + 0 -
            // 12 = 36, the note that also closes the piece.
            const int midi = roots[bar] + pattern[e] - 12;
            AddBass(mix, (bar * 8 + e) * kEighth, kEighth * 0.7, midi, 0.34);
        }
    AddBass(mix, 32 * kEighth, 0.44, 36, 0.38);

    Rng rng(0x5eed1234u);
    for (int bar = 0; bar < 4; ++bar) {
        // A bar lasts 2.5 s. Kicks fall on eighths 0 and 4, noise hits on 2 and 6, and the hi-hat
        // on every eighth, louder on the odd ones.
        const double b = bar * 8 * kEighth;
        AddKick(mix, b, 0.5);
        AddKick(mix, b + 4 * kEighth, 0.5);
        AddNoise(mix, b + 2 * kEighth, 0.14, 0.22, false, rng);
        AddNoise(mix, b + 6 * kEighth, 0.14, 0.22, false, rng);
        for (int e = 0; e < 8; ++e)
            AddNoise(mix, b + e * kEighth, 0.04, e % 2 ? 0.16 : 0.09, true, rng);
    }
    // A short fill into the last chord.
    for (int i = 0; i < 3; ++i)
        AddNoise(mix, (31 + i / 3.0) * kEighth, 0.08, 0.14, false, rng);
    AddKick(mix, 32 * kEighth, 0.55);
    AddNoise(mix, 32 * kEighth, 0.47, 0.12, true, rng);

    // Fade over the last half second, then scale the loudest sample to just below full.
    const int fade = kRate / 2;
    for (int i = kSamples - fade; i < kSamples; ++i) {
        // Reaches exactly 0 on the last sample, which hides the cut through the closing chord. The
        // peak is measured after this, so the scale fits what is really written.
        const double g = double(kSamples - 1 - i) / fade;
        mix[i] *= g * g;
    }
    double peak = 0;
    for (double s : mix)
        peak = std::fmax(peak, std::fabs(s));
    // A silent mix would divide by zero; with scale 0 it comes out as a flat 128.
    const double scale = peak > 0 ? 0.97 / peak : 0;
    std::vector<uint8_t> data(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        // 8-bit WAVE samples are unsigned with silence at 128. A peak of 0.97 * 127 rounds to 123,
        // so the values run from 5 to 251 at most.
        const long v = 128 + std::lround(mix[i] * scale * 127);
        data[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return Wave(kRate, 8, data);
}
