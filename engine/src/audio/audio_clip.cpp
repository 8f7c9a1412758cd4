/*
 * Turns sound files into clips that are either decoded whole into an OpenAL buffer or streamed
 * from disk through libsndfile. Load looks at the header first: a long sound becomes a clip that
 * only remembers its file, and everything else goes through Decode and then FromData, which
 * converts the samples to 16-bit and uploads them. AudioStream keeps its own file handle open and
 * hands out 16-bit frames on request. An uploaded buffer is paired with the device's context
 * generation, so a clip that outlives its context reports no buffer.
 */
#include "engine/audio_clip.h"

#include "engine/audio_device.h"
#include "engine/log.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// Long enough for any music track we ship, short enough that a corrupt header cannot make us
// allocate gigabytes.
constexpr sf_count_t MAX_FRAMES = sf_count_t{48000} * 60 * 20;

}  // namespace

std::optional<AudioData> AudioClip::Decode(const std::filesystem::path& file, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<AudioData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound) return fail(sf_strerror(nullptr));
    // Closes the file on each return below, and also if growing the sample vector throws.
    struct Closer {
        SNDFILE* sound;
        ~Closer() { sf_close(sound); }
    } closer{sound};

    if (info.channels < 1 || info.channels > 2) return fail("only mono and stereo sounds are supported");
    if (info.samplerate <= 0) return fail("no sample rate");
    // Must come before the resize below, which trusts this count: the largest accepted stereo file
    // needs 57,600,000 * 2 floats, about 460 MB.
    if (info.frames <= 0 || info.frames > MAX_FRAMES) return fail("no samples or implausibly many");

    AudioData data;
    data.frequency = info.samplerate;
    data.channels = info.channels;
    data.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(sound, data.samples.data(), info.frames);
    if (read <= 0) return fail("the samples cannot be read");
    // The header may promise more frames than the file delivers; cutting to what was read keeps
    // trailing silence out of the clip.
    data.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    for (float& sample : data.samples) {
        if (!std::isfinite(sample)) return fail("the samples are damaged");
    }
    return data;
}

AudioStream::~AudioStream()
{
    if (_file) sf_close(static_cast<SNDFILE*>(_file));
}

std::unique_ptr<AudioStream> AudioStream::Open(const std::filesystem::path& file)
{
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound) {
        Log::Warning("[Audio] Cannot stream sound \"{}\": {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    std::unique_ptr<AudioStream> stream(new AudioStream());
    stream->_file = sound;
    stream->_channels = info.channels;
    return stream;
}

// Counts in frames, so `out` needs room for `frames` times the channel count. With `loop`, a
// request for 250 frames of a 100-frame file reads 100, rewinds, reads 100, rewinds and reads 50.
// A result below `frames` means the end without `loop`, or nothing readable even after a rewind.
std::size_t AudioStream::Read(std::int16_t* out, std::size_t frames, bool loop)
{
    auto* sound = static_cast<SNDFILE*>(_file);
    std::size_t done = 0;
    bool wrapped = false;
    while (done < frames) {
        sf_count_t read = sf_readf_short(
            sound, out + done * static_cast<std::size_t>(_channels), static_cast<sf_count_t>(frames - done));
        if (read > 0) {
            done += static_cast<std::size_t>(read);
            wrapped = false;
            continue;
        }
        // The end (twice in a row: an empty or unreadable file, which must not spin).
        if (!loop || wrapped) break;
        sf_seek(sound, 0, SEEK_SET);
        wrapped = true;
    }
    return done;
}

void AudioStream::Seek(std::size_t frame)
{
    sf_seek(static_cast<SNDFILE*>(_file), static_cast<sf_count_t>(frame), SEEK_SET);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file)
{
    {
        // A long sound is streamed: only its header is read now.
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
        // A file that fails to open or has an implausible header is not reported here; it falls
        // through to Decode, which supplies the reason for the warning.
        if (sound) {
            sf_close(sound);
            bool plausible = info.channels >= 1 && info.channels <= 2 && info.samplerate > 0 && info.frames > 0
                && info.frames <= MAX_FRAMES;
            if (plausible && static_cast<float>(info.frames) / static_cast<float>(info.samplerate) > STREAM_SECONDS) {
                std::shared_ptr<AudioClip> clip(new AudioClip());
                clip->_name = file.stem().string();
                clip->_frames = static_cast<std::size_t>(info.frames);
                clip->_frequency = info.samplerate;
                clip->_channels = info.channels;
                clip->_streamFile = file;
                return clip;
            }
        }
    }
    std::string error;
    std::optional<AudioData> data = Decode(file, &error);
    if (!data) {
        Log::Warning("[Audio] Cannot load sound \"{}\": {}", file.string(), error);
        return nullptr;
    }
    return FromData(file.stem().string(), *data);
}

std::shared_ptr<AudioClip> AudioClip::FromData(std::string name, const AudioData& data)
{
    // The channel test comes first so that the remainder never divides by zero. The remainder
    // rejects a broken last frame, such as 5 samples in stereo.
    if ((data.channels != 1 && data.channels != 2) || data.frequency <= 0 || data.Frames() == 0
        || data.samples.size() % static_cast<std::size_t>(data.channels) != 0) {
        Log::Warning("[Audio] Sound \"{}\" has no usable samples", name);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_frames = data.Frames();
    clip->_frequency = data.frequency;
    clip->_channels = data.channels;

    AudioDevice* device = AudioDevice::Current();
    // Without an open device the clip is still valid and knows its name, length and format; it
    // just has no buffer.
    if (!device || !device->IsOpen()) return clip;

    // 16-bit is plenty for game sounds and halves what the mixer keeps in memory.
    std::vector<std::int16_t> pcm(data.samples.size());
    // Clamping comes before scaling because 1.5 * 32767 would not fit in 16 bits; it becomes 32767
    // instead. NaN would pass through the clamp, so it is turned into silence first.
    std::transform(data.samples.begin(), data.samples.end(), pcm.begin(), [](float s) {
        if (!std::isfinite(s)) s = 0.0f;
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    // Clears any error left by earlier OpenAL calls, so the checks below see only their own.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = data.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const std::size_t bytes = pcm.size() * sizeof(std::int16_t);
    if (alGetError() == AL_NO_ERROR && bytes <= static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
        alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(bytes), data.frequency);
    }
    // The zero test is needed because the check above has already consumed an error from
    // alGenBuffers.
    if (buffer == 0 || alGetError() != AL_NO_ERROR) {
        Log::Warning("[Audio] Sound \"{}\" could not be handed to the mixer", clip->_name);
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        return clip;
    }
    clip->_buffer = buffer;
    clip->_generation = AudioDevice::ContextGeneration();
    return clip;
}

AudioClip::~AudioClip()
{
    if (Buffer() != 0) alDeleteBuffers(1, &_buffer);
}

// Buffer names mean something only within the context that made them. After a generation change
// this gives 0, so the destructor does not delete a number that may now belong to another clip.
unsigned AudioClip::Buffer() const
{
    return _buffer != 0 && _generation == AudioDevice::ContextGeneration() ? _buffer : 0;
}

}  // namespace Engine
