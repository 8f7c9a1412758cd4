#pragma once
// The synthesiser's building blocks: oscillators that integrate their frequency (so pitch sweeps
// stay smooth), envelopes, a state-variable filter, a seeded noise source, and the mixing and
// level helpers every sound uses. Everything is deterministic: same code, same samples.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Synth {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

using Signal = std::vector<float>;

inline std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * RATE)); }
inline double Seconds(std::size_t sample) { return static_cast<double>(sample) / RATE; }

// Equal-tempered pitch: semitones above A4 (440 Hz).
inline double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// xorshift32: small, fast and the same on every platform (the standard distributions are not).
class Noise {
public:
    explicit Noise(std::uint32_t seed)
        : _state(seed ? seed : 0x9E3779B9u)
    {
    }
    // Uniform in [0, 1).
    double Uniform()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return (_state >> 8) * (1.0 / 16777216.0);
    }
    // Uniform in [-1, 1).
    double White() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint32_t _state;
};

// A phase that advances by a frequency given per sample, so sweeps and vibrato never jump.
class Phase {
public:
    // Advances and returns the phase in radians, wrapped to [0, TAU).
    double Next(double hz)
    {
        const double current = _phase;
        _phase += TAU * hz / RATE;
        if (_phase >= TAU) _phase -= TAU * std::floor(_phase / TAU);
        return current;
    }

private:
    double _phase = 0.0;
};

// Sum of harmonics with the given amplitudes (index 0 = fundamental), dropping any partial above
// 18 kHz so fast sweeps never alias into whistles.
inline double Harmonics(double phase, double hz, std::initializer_list<double> amplitudes)
{
    double sum = 0.0;
    int n = 1;
    for (double a : amplitudes) {
        if (hz * n < 18000.0) sum += a * std::sin(phase * n);
        ++n;
    }
    return sum;
}

// Exponential glide from `from` to `to` Hz over `duration` seconds, then holding `to`.
inline double Glide(double t, double from, double to, double duration)
{
    const double x = std::clamp(t / duration, 0.0, 1.0);
    return from * std::pow(to / from, x);
}

// Linear attack to 1, then exponential decay with time constant `tau`.
inline double Pluck(double t, double attack, double tau)
{
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold at 1, linear release ending at `length`.
inline double Gate(double t, double attack, double release, double length)
{
    if (t < 0.0 || t >= length) return 0.0;
    if (t < attack) return t / attack;
    if (t > length - release) return (length - t) / release;
    return 1.0;
}

// Topology-preserving state-variable filter (stable at any cutoff): low, band and high outputs.
class Filter {
public:
    struct Out {
        double low, band, high;
    };
    Out Process(double input, double cutoffHz, double q)
    {
        const double g = std::tan(PI * std::clamp(cutoffHz, 20.0, RATE * 0.45) / RATE);
        const double k = 1.0 / std::max(q, 0.1);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = input - _ic2;
        const double v1 = a1 * _ic1 + g * a1 * v3;
        const double v2 = _ic2 + g * v1;
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        return {v2, v1, input - k * v1 - v2};
    }

private:
    double _ic1 = 0.0;
    double _ic2 = 0.0;
};

// Adds `source` into `target` starting at `offset`, growing the target as needed.
inline void MixInto(Signal& target, const Signal& source, std::size_t offset, float gain = 1.0f)
{
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[offset + i] += gain * source[i];
}

// Adds `source` into a loop of target.size() samples, wrapping tails round to the start so the
// loop plays on seamlessly.
inline void MixIntoLoop(Signal& loop, const Signal& source, std::size_t offset, float gain = 1.0f)
{
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < source.size(); ++i) loop[(offset + i) % n] += gain * source[i];
}

inline float PeakOf(const Signal& s)
{
    float peak = 0.0f;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    return peak;
}

inline float RmsOf(const Signal& s)
{
    if (s.empty()) return 0.0f;
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

inline void Scale(Signal& s, double gain)
{
    for (float& x : s) x = static_cast<float>(x * gain);
}

// Short fades at both ends, so a clip always starts and ends at silence (no click).
inline void Declick(Signal& s, double fadeIn = 0.002, double fadeOut = 0.008)
{
    const std::size_t in = std::min(Samples(fadeIn), s.size());
    const std::size_t out = std::min(Samples(fadeOut), s.size());
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Scales so the loudest sample sits at `peak` (linear full scale).
inline void NormalizePeak(Signal& s, double peak)
{
    const float current = PeakOf(s);
    if (current > 0.0f) Scale(s, peak / current);
}

// Renders `seconds` of a generator called with (sample index, time in seconds).
template <class F> Signal Render(double seconds, F&& generator)
{
    Signal s(Samples(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(generator(i, Seconds(i)));
    return s;
}

// Renders one note or hit and fades its last 10 ms, so cutting it off never clicks.
template <class F> Signal Voice(double seconds, F&& generator)
{
    Signal s = Render(seconds, std::forward<F>(generator));
    Declick(s, 0.0, 0.01);
    return s;
}

}  // namespace Synth
