#pragma once
// The engine's sound output: one OpenAL Soft device and context for the whole program, with the
// listener and the mixer that every sound player is heard through.
//
// Open one AudioDevice at start-up and keep it until every AudioSource is gone (closing the
// device silences the sources that are left; clips made on it stop being playable). Main thread
// only.
//
// Modes:
//  - Playback: the system's default output (`alcOpenDevice(NULL)`).
//  - Null: when the run is headless or there is no sound device, an OpenAL Soft loopback device
//    that mixes into nothing; `Update(seconds)` keeps sources advancing as the game runs, so they
//    finish and report their time as on a real device. Standing in for playback (Auto) it mixes
//    8 kHz mono 16-bit, the cheapest, and streamed sounds queue silence instead of being decoded.
//  - Loopback: for tests and benchmarks; the caller pulls the mix into memory with `Render`.
//  - Off: OpenAL itself could not be started; every call quietly does nothing.

#include "engine/world.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioListener;
class AudioMixer;
class AudioSource;

enum class AudioDeviceMode {
    Auto,  // requested only: Playback, or Null when headless or without a sound device
    Playback,
    Null,
    Loopback,
    Off,  // reported only
};

enum class AudioSampleType { Float32, Int16 };

struct AudioDeviceOptions {
    AudioDeviceMode mode = AudioDeviceMode::Auto;
    // A headless run never touches the system's sound device.
    bool headless = false;
    // Format of the loopback mix (Null asked for by name, and Loopback); a playback device picks
    // its own.
    int frequency = 48000;
    int channels = 2;  // 1 (mono) or 2 (stereo)
    AudioSampleType sampleType = AudioSampleType::Float32;
};

class AudioDevice {
public:
    explicit AudioDevice(const AudioDeviceOptions& options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioDeviceMode Mode() const { return _mode; }
    static const char* ModeName(AudioDeviceMode mode);
    // True when sources can actually be mixed (any mode but Off).
    bool IsOpen() const { return _context != nullptr; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    // How many auxiliary effect sends each source of the open context has (-1 when none is open).
    int AuxiliarySends() const;

    AudioListener& Listener() { return *_listener; }
    const AudioListener& Listener() const { return *_listener; }
    AudioMixer& Mixer() { return *_mixer; }
    const AudioMixer& Mixer() const { return *_mixer; }

    // Loopback and Null only: mixes the next `frames` sample frames and returns them interleaved
    // (frames × Channels() values, floats in -1..1). Other modes log one warning and return
    // nothing.
    std::vector<float> Render(int frames);
    std::vector<std::int16_t> RenderInt16(int frames);

    // Call once a frame with the real time that passed. In Null mode it mixes that much audio
    // into a scratch buffer (at most a quarter second a call), so playing sources move on and
    // end; in every other mode it does nothing.
    void Update(float deltaSeconds);

    // The whole device stops while the application is paused (the window lost focus) and
    // resumes after: a playback device through OpenAL Soft's device pause, a Null device by not
    // mixing. A device opened while a world exists follows that world's application pause by
    // itself, checked at the start of every frame.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    // The open device, or null. There is at most one.
    static AudioDevice* Current();
    // Changes whenever an OpenAL context is created or destroyed; clips remember the one they
    // were made in, so a buffer of a closed device is never touched.
    static std::uint64_t ContextGeneration();

private:
    friend class AudioSource;
    friend class AudioListener;
    friend class AudioMixer;

    bool OpenPlayback();
    bool OpenLoopback(const AudioDeviceOptions& options, AudioDeviceMode mode);
    bool RenderRaw(void* out, int frames);
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void RefreshSources();
    void SetListenerPaused(bool paused);

    AudioDeviceMode _mode = AudioDeviceMode::Off;
    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    int _frequency = 0;
    int _channels = 0;
    AudioSampleType _sampleType = AudioSampleType::Float32;
    double _pendingNullSeconds = 0;
    bool _warnedRender = false;
    bool _paused = false;
    World* _pauseWorld = nullptr;  // the world whose application pause the device follows
    FrameHookId _pauseHook;
    std::vector<unsigned char> _scratch;
    std::vector<AudioSource*> _sources;
    std::unique_ptr<AudioListener> _listener;
    std::unique_ptr<AudioMixer> _mixer;
};

}  // namespace Engine
