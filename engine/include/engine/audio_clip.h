#pragma once
// A decoded sound: samples uploaded once into an OpenAL buffer, shared by every player that
// plays it. Clips are handed out as shared_ptr; a source keeps its clip alive while it holds it.
//
// Files are decoded with libsndfile (WAV, OGG/Vorbis, FLAC; mono or stereo). A missing or damaged
// file gives a null clip and one warning naming the file. Make clips while the AudioDevice is
// open: a clip made without one still knows its length but plays nothing.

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
    float Seconds() const { return frequency > 0 ? static_cast<float>(Frames()) / static_cast<float>(frequency) : 0.0f; }
};

class AudioClip {
public:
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
    float Length() const { return _frequency > 0 ? static_cast<float>(_frames) / static_cast<float>(_frequency) : 0.0f; }
    std::size_t Frames() const { return _frames; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }

    // The OpenAL buffer, or 0 when the clip cannot play (made with no device, or the device it was
    // made on has been closed).
    unsigned Buffer() const;

private:
    AudioClip() = default;

    std::string _name;
    std::size_t _frames = 0;
    int _frequency = 0;
    int _channels = 0;
    unsigned _buffer = 0;
    std::uint64_t _generation = 0;
};

}  // namespace Engine
