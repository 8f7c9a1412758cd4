#pragma once
// The game's music: a cheerful 32-bar loop in C major at 126 beats a minute, exactly
// 32 × 84,000 samples long, with every tail wrapped round to the start so it loops seamlessly.

#include "dsp.h"

namespace Synth {

constexpr int MUSIC_BPM = 126;
constexpr int MUSIC_BARS = 32;
// 44,100 × 60 / 126 / 4: a sixteenth note is a whole number of samples, so every bar is too.
constexpr std::size_t SIXTEENTH_SAMPLES = 5250;
constexpr std::size_t BAR_SAMPLES = 16 * SIXTEENTH_SAMPLES;
constexpr std::size_t MUSIC_SAMPLES = MUSIC_BARS * BAR_SAMPLES;

Signal Music();

}  // namespace Synth
