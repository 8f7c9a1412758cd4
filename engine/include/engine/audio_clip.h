#pragma once
// A decoded sound: samples uploaded once into an OpenAL buffer, shared by every player that
// plays it. Clips are handed out as shared_ptr; a source keeps its clip alive while it holds it.
//
// Files are decoded with libsndfile (WAV, OGG/Vorbis, FLAC; mono or stereo). A missing or damaged
// file gives a null clip and one warning naming the file. Make clips while the AudioDevice is
// open: a clip made without one still knows its length but plays nothing.
//
// A sound longer than STREAM_SECONDS (the music) is not decoded up front: the clip keeps its
// file, and each player of it decodes a slice at a time, straight to the mixer's 16-bit samples,
// as it plays (see AudioSource and AudioStream).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// Decoded samples: interleaved floats in -1..1.
struct AudioData {
    int frequency = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float Seconds() const
    {
        return frequency > 0 ? static_cast<float>(Frames()) / static_cast<float>(frequency) : 0.0f;
    }
};

// One player's reading of a streamed clip's file: 16-bit interleaved samples from a frame on.
class AudioStream {
public:
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    // Null (logged) when the file cannot be opened any more.
    static std::unique_ptr<AudioStream> Open(const std::filesystem::path& file);
    // Reads up to `frames` frames into `out`; wraps to the start at the end when `loop`. Returns
    // the frames read (fewer at the end of a stream that does not loop, 0 after it).
    std::size_t Read(std::int16_t* out, std::size_t frames, bool loop);
    void Seek(std::size_t frame);
    int Channels() const { return _channels; }

private:
    AudioStream() = default;
    void* _file = nullptr;  // SNDFILE
    int _channels = 0;
};

class AudioClip {
public:
    // Sounds longer than this are streamed.
    static constexpr float STREAM_SECONDS = 10.0f;

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes `file` into a clip named after the file's stem ("Jump" for "audio/Jump.wav").
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    // A clip from samples made in memory (mono or stereo). Bad data logs a warning and gives null.
    static std::shared_ptr<AudioClip> FromData(std::string name, const AudioData& data);
    // Decodes without making a clip, for tools and checks. On failure `error` says why.
    static std::optional<AudioData> Decode(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string& Name() const { return _name; }
    // Length in seconds at pitch 1.
    float Length() const
    {
        return _frequency > 0 ? static_cast<float>(_frames) / static_cast<float>(_frequency) : 0.0f;
    }
    std::size_t Frames() const { return _frames; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }

    // The OpenAL buffer, or 0 when the clip cannot play (made with no device, or the device it was
    // made on has been closed) or is streamed.
    unsigned Buffer() const;
    // A streamed clip: its file, read by each player as it plays.
    bool Streamed() const { return !_streamFile.empty(); }
    const std::filesystem::path& StreamFile() const { return _streamFile; }

private:
    AudioClip() = default;

    std::string _name;
    std::size_t _frames = 0;
    int _frequency = 0;
    int _channels = 0;
    unsigned _buffer = 0;
    std::uint64_t _generation = 0;
    std::filesystem::path _streamFile;
};

}  // namespace Engine
