#include "effects.h"

namespace Synth {
namespace {

// A short bright tick: a two-partial blip gliding down from 2.4 kHz, with a tiny noise edge for
// the "tap" of a finger.
Signal Click()
{
    Phase phase;
    Noise noise(11);
    Filter edge;
    return Render(0.07, [&](std::size_t, double t) {
        const double hz = Glide(t, 2400.0, 1500.0, 0.015);
        const double tone = Harmonics(phase.Next(hz), hz, {1.0, 0.3}) * Pluck(t, 0.001, 0.012);
        const double tap = edge.Process(noise.White(), 4000.0, 0.7).high * Pluck(t, 0.0005, 0.002);
        return tone + 0.4 * tap;
    });
}

// A cheerful upward "boop": a rounded square-ish tone sweeping 320 -> 900 Hz.
Signal Jump()
{
    Phase phase;
    return Render(0.26, [&](std::size_t, double t) {
        const double hz = Glide(t, 320.0, 900.0, 0.16);
        const double env = t < 0.09 ? std::min(1.0, t / 0.004) : std::exp(-(t - 0.09) / 0.045);
        return Harmonics(phase.Next(hz), hz, {1.0, 0.0, 0.3, 0.0, 0.12}) * env;
    });
}

// A springy "boing": the pitch leaps up and wobbles like a coil that is still ringing, the wobble
// and the level dying away together.
Signal Trampoline()
{
    Phase phase;
    return Render(0.65, [&](std::size_t, double t) {
        const double base = 170.0 + 240.0 * (1.0 - std::exp(-t / 0.035));
        const double wobble = 1.0 + 0.16 * std::exp(-t / 0.2) * std::sin(TAU * 15.0 * t);
        const double hz = base * wobble;
        return Harmonics(phase.Next(hz), hz, {1.0, 0.45, 0.22, 0.1}) * Pluck(t, 0.003, 0.17);
    });
}

// A comic squash: a splat of band-passed noise and a buzzy tone diving 700 -> 120 Hz.
Signal EnemyDeath()
{
    Phase phase;
    Noise noise(23);
    Filter splat;
    return Render(0.3, [&](std::size_t, double t) {
        const double hz = Glide(t, 700.0, 120.0, 0.24);
        const double buzz = std::tanh(3.0 * std::sin(phase.Next(hz))) * 0.7 * Pluck(t, 0.002, 0.09);
        const double squish = splat.Process(noise.White(), 1500.0, 1.2).band * Pluck(t, 0.001, 0.025);
        return buzz + 1.2 * squish;
    });
}

// A throwing star: a "fwip" of noise whose band sweeps up and back down as it passes, and a thin
// metallic glint on top.
Signal Shuriken()
{
    Noise noise(37);
    Filter air;
    Phase glintA;
    Phase glintB;
    constexpr double PASS = 0.3;
    return Render(0.34, [&](std::size_t, double t) {
        const double x = std::clamp(t / PASS, 0.0, 1.0);
        const double swell = std::pow(std::sin(PI * x), 2.0);
        const double cutoff = 700.0 * std::pow(6.0, std::sin(PI * x));
        const double whoosh = air.Process(noise.White(), cutoff, 2.2).band * swell;
        const double glintEnv = Pluck(t - 0.1, 0.001, 0.07);
        const double glint = (std::sin(glintA.Next(3150.0)) + 0.6 * std::sin(glintB.Next(4730.0))) * glintEnv;
        return 1.6 * whoosh + 0.45 * glint;
    });
}

// The jetpack lighting up: a roar of low-passed noise that opens up, flickers and crackles, over a
// rising power-up tone and a low rumble.
Signal Wasabi()
{
    Noise noise(41);
    Noise sparks(43);
    Filter flame;
    Filter crackle;
    Phase rise;
    Phase rumble;
    double spark = 0.0;
    return Render(0.8, [&](std::size_t, double t) {
        const double env = Gate(t, 0.04, 0.25, 0.8);
        const double cutoff = t < 0.3 ? Glide(t, 300.0, 2600.0, 0.3) : Glide(t - 0.3, 2600.0, 1100.0, 0.5);
        const double flicker = 1.0 + 0.3 * std::sin(TAU * 23.0 * t) * std::sin(TAU * 7.0 * t);
        const double roar = flame.Process(noise.White(), cutoff, 0.8).low * flicker;
        if (sparks.Uniform() < 0.0025) spark = sparks.Range(0.5, 1.0);
        spark *= 0.995;
        const double snap = crackle.Process(sparks.White() * spark, 3000.0, 1.5).band;
        const double hz = Glide(t, 220.0, 880.0, 0.6);
        const double powerUp = Harmonics(rise.Next(hz), hz, {1.0, 0.25}) * Gate(t, 0.02, 0.3, 0.8);
        const double low = std::sin(rumble.Next(70.0 + 8.0 * std::sin(TAU * 5.0 * t)));
        return env * (1.3 * roar + 0.5 * snap + 0.35 * low) + 0.3 * powerUp;
    });
}

// A platform breaking: a sharp crack, a woody thump, then crumbs of noise at scattered pitches.
Signal BrokenPlatform()
{
    Noise noise(53);
    Noise timing(59);
    Filter crackFilter;
    Phase thump;
    Signal out = Render(0.45, [&](std::size_t, double t) {
        const double crack = crackFilter.Process(noise.White(), 1200.0, 0.7).high * Pluck(t, 0.0005, 0.014);
        const double hz = Glide(t, 150.0, 85.0, 0.1);
        const double wood = std::sin(thump.Next(hz)) * Pluck(t, 0.002, 0.06);
        return crack + 0.7 * wood;
    });
    double when = 0.03;
    double level = 0.7;
    for (int crumb = 0; crumb < 8; ++crumb) {
        Filter band;
        const double centre = timing.Range(700.0, 3200.0);
        Signal bit = Render(0.06, [&](std::size_t, double t) {
            return band.Process(noise.White(), centre, 2.5).band * Pluck(t, 0.0005, 0.01);
        });
        MixInto(out, bit, Samples(when), static_cast<float>(1.8 * level));
        when += timing.Range(0.02, 0.055);
        level *= 0.8;
    }
    out.resize(Samples(0.45));
    // Drive the debris into a soft clip: it keeps the crack's bite but gives the crumbs body.
    NormalizePeak(out, 1.0);
    for (float& x : out) x = static_cast<float>(std::tanh(2.5 * x));
    return out;
}

// A cartoon fall: a whistle sliding down from 1.4 kHz to 180 Hz with a little vibrato.
Signal Fall()
{
    Phase phase;
    return Render(0.9, [&](std::size_t, double t) {
        const double hz = Glide(t, 1400.0, 180.0, 0.85) * (1.0 + 0.02 * std::sin(TAU * 6.0 * t));
        return Harmonics(phase.Next(hz), hz, {1.0, 0.2}) * Gate(t, 0.01, 0.18, 0.9);
    });
}

// A bell-like note: a sine with a touch of second and third harmonic, plucked.
Signal Bell(double hz, double seconds, double tau)
{
    Phase phase;
    return Voice(seconds, [&](std::size_t, double t) {
        return Harmonics(phase.Next(hz), hz, {1.0, 0.35, 0.12}) * Pluck(t, 0.003, tau);
    });
}

// Back to life: a warm major arpeggio climbing two octaves (C5 E5 G5 C6 E6 G6), the top note
// left to ring.
Signal Revive()
{
    const int steps[] = {3, 7, 10, 15, 19, 22};  // semitones above A4
    Signal out;
    for (int i = 0; i < 6; ++i) {
        const bool last = i == 5;
        MixInto(out, Bell(NoteHz(steps[i]), last ? 0.65 : 0.45, last ? 0.2 : 0.12), Samples(0.07 * i), 0.6f);
    }
    out.resize(Samples(1.0), 0.0f);
    return out;
}

// The bubble popping: a quick upward "bloop" with a tiny wet click.
Signal Bubble()
{
    Phase phase;
    Noise noise(67);
    Filter click;
    return Render(0.16, [&](std::size_t, double t) {
        const double hz = Glide(t, 300.0, 1400.0, 0.05);
        const double bloop = std::sin(phase.Next(hz)) * Pluck(t, 0.001, 0.03);
        const double wet = click.Process(noise.White(), 5000.0, 0.7).high * Pluck(t, 0.0003, 0.0015);
        return bloop + 0.3 * wet;
    });
}

// A glassy chime with an inharmonic overtone (2.76x, like a struck glass bar).
Signal Glass(double hz, double seconds, double tau)
{
    Phase fundamental;
    Phase overtone;
    return Voice(seconds, [&](std::size_t, double t) {
        return (std::sin(fundamental.Next(hz)) + 0.3 * std::sin(overtone.Next(hz * 2.76)) * std::exp(-t / 0.05))
            * Pluck(t, 0.002, tau);
    });
}

// A star picked up: a fast sparkling E major run high up (E6 G#6 B6 E7), brighter and quicker
// than the revive arpeggio.
Signal Star()
{
    const int steps[] = {19, 23, 26, 31};
    Signal out;
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        MixInto(out, Glass(NoteHz(steps[i]), last ? 0.45 : 0.3, last ? 0.14 : 0.07), Samples(0.05 * i), 0.6f);
    }
    out.resize(Samples(0.6), 0.0f);
    return out;
}

// The sad "wah wah wah waaah": four muted-horn notes stepping down by semitones (G4 F#4 F4 E4),
// each opening and closing like a plunger mute, the last one sagging with vibrato.
Signal GameOver()
{
    const int steps[] = {-2, -3, -4, -5};
    Signal out;
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double length = last ? 1.05 : 0.36;
        const double base = NoteHz(steps[i]);
        Phase phase;
        Filter mute;
        Signal note = Render(length, [&](std::size_t, double t) {
            const double vibrato = last ? 1.0 + 0.025 * std::sin(TAU * 5.0 * t) * std::min(1.0, t / 0.3) : 1.0;
            const double sag = last ? 1.0 - 0.03 * std::max(0.0, t - 0.5) : 1.0;
            const double hz = base * vibrato * sag;
            const double horn = std::tanh(2.2 * std::sin(phase.Next(hz)));
            const double wah = std::sin(PI * std::min(1.0, t / std::min(length, 0.4)));
            const double cutoff = 450.0 + 1700.0 * wah;
            return mute.Process(horn, cutoff, 1.6).low * Gate(t, 0.02, last ? 0.4 : 0.05, length);
        });
        MixInto(out, note, Samples(0.4 * i));
    }
    return out;
}

}  // namespace

const std::vector<Recipe>& Effects()
{
    static const std::vector<Recipe> recipes = {
        {"Click", Click},
        {"GameOver", GameOver},
        {"Jump", Jump},
        {"Trampoline", Trampoline},
        {"EnemyDeath", EnemyDeath},
        {"Shuriken", Shuriken},
        {"Wasabi", Wasabi},
        {"BrokenPlatform", BrokenPlatform},
        {"Fall", Fall},
        {"Revive", Revive},
        {"Bubble", Bubble},
        {"Star", Star},
    };
    return recipes;
}

}  // namespace Synth
