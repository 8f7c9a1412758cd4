#include "music.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace Synth {
namespace {

static_assert(SIXTEENTH_SAMPLES * 4 * MUSIC_BPM == static_cast<std::size_t>(RATE) * 60);

constexpr double SIXTEENTH_SECONDS = static_cast<double>(SIXTEENTH_SAMPLES) / RATE;

// MIDI note numbers (60 = C4); REST marks a silent step.
constexpr int REST = -1;
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Chord {
    int root;                  // bass note (MIDI, around C2-C3)
    std::array<int, 3> triad;  // voicing around middle C
};

constexpr Chord C{48, {60, 64, 67}};
constexpr Chord G{43, {59, 62, 67}};
constexpr Chord Am{45, {60, 64, 69}};
constexpr Chord F{41, {60, 65, 69}};
constexpr Chord Em{40, {59, 64, 67}};

struct Step {
    int note;
    int sixteenths;
};

// Two eight-bar phrases: A over C G Am F twice, B over F G Em Am F G C C. Each bar is 16
// sixteenths.
constexpr std::array<Chord, 8> CHORDS_A = {C, G, Am, F, C, G, Am, F};
constexpr std::array<Chord, 8> CHORDS_B = {F, G, Em, Am, F, G, C, C};

const std::vector<std::vector<Step>> MELODY_A = {
    {{76, 2}, {79, 2}, {84, 4}, {83, 2}, {79, 2}, {76, 4}},
    {{74, 2}, {79, 2}, {83, 4}, {81, 2}, {79, 2}, {74, 4}},
    {{72, 2}, {76, 2}, {81, 4}, {79, 2}, {76, 2}, {72, 2}, {76, 2}},
    {{77, 4}, {81, 2}, {79, 2}, {77, 4}, {76, 2}, {74, 2}},
    {{76, 2}, {79, 2}, {84, 4}, {86, 2}, {84, 2}, {79, 4}},
    {{83, 2}, {86, 2}, {79, 4}, {81, 2}, {83, 2}, {86, 4}},
    {{84, 4}, {81, 2}, {76, 2}, {81, 4}, {79, 4}},
    {{77, 2}, {79, 2}, {81, 2}, {84, 2}, {84, 8}},
};

const std::vector<std::vector<Step>> MELODY_B = {
    {{81, 4}, {84, 4}, {81, 2}, {79, 2}, {77, 4}},
    {{79, 4}, {83, 4}, {86, 4}, {83, 4}},
    {{76, 2}, {79, 2}, {83, 4}, {79, 2}, {76, 2}, {71, 4}},
    {{72, 2}, {76, 2}, {81, 4}, {84, 4}, {81, 4}},
    {{77, 2}, {81, 2}, {84, 2}, {81, 2}, {77, 2}, {81, 2}, {84, 4}},
    {{86, 4}, {83, 2}, {79, 2}, {86, 4}, {83, 4}},
    {{84, 4}, {79, 2}, {76, 2}, {79, 4}, {84, 4}},
    {{84, 12}, {REST, 4}},
};

// The last bar of the loop leads back into the first instead of resting.
const std::vector<Step> TURNAROUND = {{84, 4}, {88, 4}, {86, 2}, {83, 2}, {79, 4}};

// --- Instruments: each renders one note into its own buffer (see Voice). ---

// Marimba-like lead: a fundamental with a fast-fading fourth harmonic for the mallet's knock.
Signal Lead(double hz, double seconds)
{
    Phase phase;
    return Voice(seconds + 0.35, [&](std::size_t, double t) {
        const double p = phase.Next(hz);
        const double body = std::sin(p) + 0.25 * std::sin(2.0 * p);
        const double knock = 0.5 * std::sin(4.0 * p) * std::exp(-t / 0.02);
        const double release = t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.06);
        return (body + knock) * Pluck(t, 0.003, 0.35) * release;
    });
}

// Round plucked bass.
Signal Bass(double hz, double seconds)
{
    Phase phase;
    return Voice(seconds + 0.05, [&](std::size_t, double t) {
        const double tone = std::tanh(1.5 * Harmonics(phase.Next(hz), hz, {1.0, 0.35, 0.1}));
        return tone * Pluck(t, 0.004, 0.14) * Gate(t, 0.0, 0.05, seconds + 0.05);
    });
}

// Short bright chord stab (a soft sawtooth of six partials).
Signal Stab(double hz)
{
    Phase phase;
    return Voice(0.3, [&](std::size_t, double t) {
        return Harmonics(phase.Next(hz), hz, {1.0, 0.5, 0.33, 0.25, 0.2, 0.16}) * Pluck(t, 0.003, 0.05);
    });
}

// A sparkling arpeggio note an octave above the chords.
Signal Sparkle(double hz)
{
    Phase phase;
    return Voice(0.3, [&](std::size_t, double t) { return std::sin(phase.Next(hz)) * Pluck(t, 0.002, 0.05); });
}

Signal Kick()
{
    Phase phase;
    return Voice(0.5, [&](std::size_t, double t) {
        const double hz = Glide(t, 160.0, 48.0, 0.08);
        return std::sin(phase.Next(hz)) * Pluck(t, 0.001, 0.11);
    });
}

Signal Clap(Noise& noise)
{
    Filter body;
    Phase tone;
    return Voice(0.3, [&](std::size_t, double t) {
        const double snap = body.Process(noise.White(), 1800.0, 1.0).band * Pluck(t, 0.001, 0.06);
        return 1.6 * snap + 0.3 * std::sin(tone.Next(210.0)) * Pluck(t, 0.001, 0.04);
    });
}

Signal Hat(Noise& noise, double tau)
{
    Filter air;
    return Voice(0.12,
        [&](std::size_t, double t) { return air.Process(noise.White(), 7500.0, 0.8).high * Pluck(t, 0.0005, tau); });
}

std::size_t At(int bar, int sixteenth)
{
    return static_cast<std::size_t>(bar) * BAR_SAMPLES + static_cast<std::size_t>(sixteenth) * SIXTEENTH_SAMPLES;
}

}  // namespace

Signal Music()
{
    Signal loop(MUSIC_SAMPLES, 0.0f);
    Noise noise(101);

    for (int bar = 0; bar < MUSIC_BARS; ++bar) {
        const int phrase = bar / 8;  // A B A B
        const int inPhrase = bar % 8;
        const bool secondHalf = bar >= 16;  // fuller drums and a sparkle line
        const Chord& chord = (phrase % 2 == 0 ? CHORDS_A : CHORDS_B)[static_cast<std::size_t>(inPhrase)];
        const std::vector<Step>& melody = bar == MUSIC_BARS - 1
            ? TURNAROUND
            : (phrase % 2 == 0 ? MELODY_A : MELODY_B)[static_cast<std::size_t>(inPhrase)];

        // Lead.
        int position = 0;
        for (const Step& step : melody) {
            if (step.note != REST) {
                MixIntoLoop(
                    loop, Lead(MidiHz(step.note), step.sixteenths * SIXTEENTH_SECONDS * 0.9), At(bar, position), 0.26f);
            }
            position += step.sixteenths;
        }
        if (position != 16) throw std::logic_error("a melody bar is not sixteen sixteenths long");

        // Bass: root, root, octave, root on the eighths of each half bar.
        const int bassPattern[8] = {0, 0, 12, 0, 0, 0, 12, 7};
        for (int eighth = 0; eighth < 8; ++eighth) {
            MixIntoLoop(loop, Bass(MidiHz(chord.root + bassPattern[eighth]), 1.6 * SIXTEENTH_SECONDS),
                At(bar, eighth * 2), 0.32f);
        }

        // Chords on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            for (int note : chord.triad) MixIntoLoop(loop, Stab(MidiHz(note)), At(bar, beat * 4 + 2), 0.07f);
        }

        // Sparkle: the triad an octave up in rising sixteenths, second half only.
        if (secondHalf) {
            for (int s = 0; s < 16; ++s) {
                const int note = chord.triad[static_cast<std::size_t>(s % 3)] + 12 + (s % 6 >= 3 ? 12 : 0);
                MixIntoLoop(loop, Sparkle(MidiHz(note)), At(bar, s), s % 4 == 0 ? 0.06f : 0.04f);
            }
        }

        // Drums: kick on 1 and 3 (and a push before the next bar in the second half), clap on 2
        // and 4, hats on the off-beat eighths (every sixteenth in the second half).
        MixIntoLoop(loop, Kick(), At(bar, 0), 0.5f);
        MixIntoLoop(loop, Kick(), At(bar, 8), 0.5f);
        if (secondHalf) MixIntoLoop(loop, Kick(), At(bar, 14), 0.35f);
        MixIntoLoop(loop, Clap(noise), At(bar, 4), 0.22f);
        MixIntoLoop(loop, Clap(noise), At(bar, 12), 0.22f);
        for (int s = 0; s < 16; ++s) {
            const bool offBeatEighth = s % 4 == 2;
            if (offBeatEighth)
                MixIntoLoop(loop, Hat(noise, 0.025), At(bar, s), 0.12f);
            else if (secondHalf)
                MixIntoLoop(loop, Hat(noise, 0.012), At(bar, s), 0.06f);
        }
    }
    return loop;
}

}  // namespace Synth
