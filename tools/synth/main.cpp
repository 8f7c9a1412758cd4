// skyhop_synth: renders every sound of the game into <output folder>/<Id>.wav, and the music
// loop into <output folder>/Music.ogg (Ogg Vorbis: a tenth of the size, decoded as it plays).
//
// Effects are mono 16-bit at 44.1 kHz, peaking at -1.4 dBFS (sustained ones a little lower); the music loop sits well
// below them in loudness so effects read clearly over it. The output is the same, byte for byte, on every run.

#include "dsp.h"
#include "effects.h"
#include "music.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using namespace Synth;

constexpr double EFFECT_PEAK = 0.85;  // -1.41 dBFS, safely under -1 dBFS after rounding
// Sustained effects (the jump's boop, the fall's whistle) would otherwise be far louder than the
// percussive ones at the same peak.
constexpr double EFFECT_RMS_LIMIT = 0.3;  // about -10.5 dBFS
constexpr double MUSIC_RMS = 0.06;        // about -24.4 dBFS
constexpr double MUSIC_PEAK_LIMIT = 0.7;

double Decibels(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -120.0; }

// The music goes out compressed: Ogg Vorbis at this quality (0..1) is transparent for it.
constexpr double MUSIC_QUALITY = 0.4;
// libvorbis takes its input in blocks; one call with a minute of samples overruns it.
constexpr sf_count_t WRITE_BLOCK = 4096;

bool Write(const std::filesystem::path& file, const Signal& signal)
{
    // Write beside the target and rename, so an interrupted run never leaves a half file that
    // looks up to date.
    const std::filesystem::path partial = file.string() + ".partial";
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = 1;
    const bool vorbis = file.extension() == ".ogg";
    info.format = vorbis ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(partial.string().c_str(), SFM_WRITE, &info);
    if (!sound) {
        std::fprintf(stderr, "skyhop_synth: cannot write %s: %s\n", partial.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    if (vorbis) {
        double quality = MUSIC_QUALITY;
        sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    std::vector<short> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        pcm[i] = static_cast<short>(std::lround(std::clamp(signal[i], -1.0f, 1.0f) * 32767.0f));
    }
    sf_count_t written = 0;
    for (sf_count_t at = 0; at < static_cast<sf_count_t>(pcm.size()); at += WRITE_BLOCK) {
        const sf_count_t block = std::min<sf_count_t>(WRITE_BLOCK, static_cast<sf_count_t>(pcm.size()) - at);
        const sf_count_t done = sf_writef_short(sound, pcm.data() + at, block);
        written += done;
        if (done != block) break;
    }
    sf_close(sound);
    std::error_code error;
    if (written != static_cast<sf_count_t>(pcm.size())) {
        std::fprintf(stderr, "skyhop_synth: short write to %s\n", partial.string().c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::fprintf(stderr, "skyhop_synth: cannot rename %s: %s\n", partial.string().c_str(), error.message().c_str());
        return false;
    }
    std::printf("%-16s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", file.filename().string().c_str(),
        static_cast<double>(signal.size()) / RATE, Decibels(PeakOf(signal)), Decibels(RmsOf(signal)));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skyhop_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    for (const Recipe& recipe : Effects()) {
        Signal sound = recipe.render();
        NormalizePeak(sound, EFFECT_PEAK);
        const float rms = RmsOf(sound);
        if (rms > EFFECT_RMS_LIMIT) Scale(sound, EFFECT_RMS_LIMIT / rms);
        Declick(sound);
        ok = Write(folder / (recipe.id + ".wav"), sound) && ok;
    }

    // The loop is not faded at its ends: its tails already wrap round to the start.
    Signal music = Music();
    const float rms = RmsOf(music);
    if (rms > 0.0f) Scale(music, MUSIC_RMS / rms);
    if (PeakOf(music) > MUSIC_PEAK_LIMIT) NormalizePeak(music, MUSIC_PEAK_LIMIT);
    ok = Write(folder / "Music.ogg", music) && ok;
    return ok ? 0 : 1;
}
