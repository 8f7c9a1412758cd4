/*
 * Opens an OpenAL device and context, real or loopback, and keeps the sources registered on it
 * fed, paused and up to date. The constructor picks the way out: real playback falls back to a
 * null device, which is a loopback device whose mix is thrown away. Update must run regularly,
 * since it refills streamed sources and, in null mode, moves sound time forward by rendering. In
 * loopback mode time moves only when the caller renders. One device at a time is current, and a
 * generation counter tells contexts apart.
 */
#include "engine/audio_device.h"

#include "engine/audio_listener.h"
#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

// Set by the first device built and cleared only by that same device, even if it opened no
// context.
AudioDevice* g_current = nullptr;

// The game plays no effects through auxiliary sends. OpenAL Soft allocates its voices for 256
// sources at context creation whatever the attributes ask, each with the filter state of every
// send: two default sends would hold some 0.8 MB that is never used.
constexpr ALCint NO_SENDS[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
// Goes up on each context opened and each one destroyed: 1 at start, 2 after the first open, 3
// after its close. A value noted under one context therefore never matches under a later one.
std::uint64_t g_generation = 1;

// Null mode never mixes more than this in one Update, so a long hitch does not stall a frame.
constexpr double MAX_NULL_STEP_SECONDS = 0.25;

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    bool Usable() const { return open && isFormatSupported && render; }
};

// The entry points are looked up on the first call and kept for the rest of the run, a failed
// lookup included. They are asked for with a null device because they are needed before any device
// is open.
const LoopbackApi& Loopback()
{
    static const LoopbackApi api = [] {
        LoopbackApi a;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return a;
        a.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        a.isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        a.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return a;
    }();
    return api;
}

std::size_t SampleBytes(AudioSampleType type)
{
    return type == AudioSampleType::Float32 ? sizeof(float) : sizeof(std::int16_t);
}

}  // namespace

const char* AudioDevice::ModeName(AudioDeviceMode mode)
{
    switch (mode) {
    case AudioDeviceMode::Auto:
        return "Auto";
    case AudioDeviceMode::Playback:
        return "Playback";
    case AudioDeviceMode::Null:
        return "Null";
    case AudioDeviceMode::Loopback:
        return "Loopback";
    case AudioDeviceMode::Off:
        return "Off";
    }
    // Reached only by a value outside the enumerators.
    return "Off";
}

AudioDevice* AudioDevice::Current() { return g_current; }
std::uint64_t AudioDevice::ContextGeneration() { return g_generation; }

AudioDevice::AudioDevice(const AudioDeviceOptions& options)
    : _listener(new AudioListener(*this))
    , _mixer(new AudioMixer(*this))
{
    if (g_current) {
        Log::Warning("[Audio] An audio device is already open; this one stays silent");
        return;
    }
    g_current = this;

    switch (options.mode) {
    case AudioDeviceMode::Auto:
    case AudioDeviceMode::Playback:
        // A successful open leaves the switch here. A headless run, or a failed open, goes on to
        // the null device below, for Playback as well as Auto.
        if (!options.headless && OpenPlayback()) break;
        // Nothing hears the null device: it mixes in the cheapest format there is.
        if (OpenLoopback({.frequency = 8000, .channels = 1, .sampleType = AudioSampleType::Int16}, AudioDeviceMode::Null)) {
            Log::Info("[Audio] {}: sound is mixed into the null device",
                options.headless ? "Headless run" : "No sound device");
        }
        break;
    case AudioDeviceMode::Null:
        if (OpenLoopback(options, AudioDeviceMode::Null)) Log::Info("[Audio] Sound is mixed into the null device");
        break;
    case AudioDeviceMode::Loopback:
        OpenLoopback(options, AudioDeviceMode::Loopback);
        break;
    case AudioDeviceMode::Off:
        break;
    }
    if (_context) _listener->Apply();
    // The hook is tied to the world that is current now; with no current world, nothing here
    // follows the application's pause.
    if (_context && World::HasCurrent()) {
        _pauseWorld = &World::Current();
        _pauseHook = _pauseWorld->AddHook(FramePhase::Input, [this] { SetPaused(_pauseWorld->ApplicationPaused()); });
    }
}

int AudioDevice::AuxiliarySends() const
{
    if (!_device) return -1;
    // Stays -1 if the query writes nothing, the same answer as for no device.
    ALCint sends = -1;
    alcGetIntegerv(AsDevice(_device), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    return sends;
}

void AudioDevice::SetPaused(bool paused)
{
    // The world hook can report the same state again and again; only a change goes further.
    if (_paused == paused) return;
    _paused = paused;
    if (!_context) return;
    // Only real playback runs on its own clock and has to be told to stop. In null mode the flag
    // is enough, as Update reads it before rendering.
    if (_mode == AudioDeviceMode::Playback) {
        ALCdevice* device = AsDevice(_device);
        if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
            Log::Warning("[Audio] The sound device cannot pause; it plays on while the game is paused");
            return;
        }
        // Pause and resume share one signature, so one pointer type serves both.
        auto change = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (change) change(device);
    }
    Log::Info("[Audio] Sound device {} with the application", paused ? "paused" : "resumed");
}

AudioDevice::~AudioDevice()
{
    // The stored world is compared by address first and used only if it is still the current one,
    // so a world that has gone is not touched.
    if (_pauseWorld && World::HasCurrent() && &World::Current() == _pauseWorld) _pauseWorld->RemoveHook(_pauseHook);
    // Sources must let go while the context is still current, because Detach deletes their OpenAL
    // names. It also clears their device pointer, so a source that outlives this device does not
    // call back into it.
    for (AudioSource* source : std::vector<AudioSource*>(_sources)) source->Detach();
    _sources.clear();
    if (_context) {
        // OpenAL does not destroy a context that is current, so it is released first; the device
        // can close only once its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(_context));
        ++g_generation;
    }
    // Buffers of clips still alive go with the device; their generation no longer matches.
    if (_device) alcCloseDevice(AsDevice(_device));
    if (g_current == this) g_current = nullptr;
}

// Members are set only after both the device and its context work. A failure undoes the local
// handles, context before device, and leaves the object ready for the loopback attempt.
bool AudioDevice::OpenPlayback()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, NO_SENDS);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    ++g_generation;
    _device = device;
    _context = context;
    _mode = AudioDeviceMode::Playback;
    ALCint frequency = 0;
    // No rate was requested, so the one the device chose is read back.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    _frequency = frequency;
    _channels = 2;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info("[Audio] Playing through \"{}\" at {} Hz", name ? name : "default device", _frequency);
    return true;
}

bool AudioDevice::OpenLoopback(const AudioDeviceOptions& options, AudioDeviceMode mode)
{
    const LoopbackApi& api = Loopback();
    if (!api.Usable()) {
        Log::Error("[Audio] OpenAL has no loopback device; sound is off");
        return false;
    }
    // Any channel count other than 1 becomes stereo, and the rate is held to 8000 to 192000 Hz: a
    // request for 4000 Hz with 6 channels mixes at 8000 Hz with 2.
    const int channels = options.channels == 1 ? 1 : 2;
    const int frequency = std::clamp(options.frequency, 8000, 192000);
    const ALCint channelFormat = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    const ALCint typeFormat = options.sampleType == AudioSampleType::Float32 ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT;

    ALCdevice* device = api.open(nullptr);
    if (!device) {
        Log::Error("[Audio] Cannot open the OpenAL loopback device; sound is off");
        return false;
    }
    if (!api.isFormatSupported(device, frequency, channelFormat, typeFormat)) {
        Log::Error("[Audio] The loopback device cannot mix {} Hz, {} channel(s); sound is off", frequency, channels);
        alcCloseDevice(device);
        return false;
    }
    // No limiter and no HRTF: what is mixed is exactly the sum of the sources' gains, which is
    // what tests measure.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT,
        channelFormat,
        ALC_FORMAT_TYPE_SOFT,
        typeFormat,
        ALC_FREQUENCY,
        frequency,
        ALC_OUTPUT_LIMITER_SOFT,
        ALC_FALSE,
        ALC_HRTF_SOFT,
        ALC_FALSE,
        NO_SENDS[0],
        NO_SENDS[1],
        0,
    };
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Error("[Audio] Cannot start mixing on the loopback device; sound is off");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    ++g_generation;
    _device = device;
    _context = context;
    _mode = mode;
    _frequency = frequency;
    _channels = channels;
    _sampleType = options.sampleType;
    return true;
}

// The caller's buffer must hold frames times channels samples of the device's own sample type.
// Each successful call moves every playing source on by that many frames.
bool AudioDevice::RenderRaw(void* out, int frames)
{
    if (_mode != AudioDeviceMode::Loopback && _mode != AudioDeviceMode::Null) {
        // Warn once per device, as a caller may ask every frame.
        if (!_warnedRender) {
            Log::Warning("[Audio] Render needs a loopback device; this one is {}", ModeName(_mode));
            _warnedRender = true;
        }
        return false;
    }
    Loopback().render(AsDevice(_device), out, frames);
    return true;
}

std::vector<float> AudioDevice::Render(int frames)
{
    if (frames <= 0) return {};
    // Samples are interleaved: 480 stereo frames need 960 values.
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(_channels, 1));
    if (_sampleType == AudioSampleType::Float32) {
        std::vector<float> out(count);
        if (!RenderRaw(out.data(), frames)) return {};
        return out;
    }
    std::vector<std::int16_t> raw(count);
    if (!RenderRaw(raw.data(), frames)) return {};
    std::vector<float> out(count);
    // Dividing by 32768 maps -32768 to exactly -1, while 32767 ends just below 1.
    std::transform(raw.begin(), raw.end(), out.begin(), [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return out;
}

std::vector<std::int16_t> AudioDevice::RenderInt16(int frames)
{
    if (frames <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(_channels, 1));
    if (_sampleType == AudioSampleType::Int16) {
        std::vector<std::int16_t> out(count);
        if (!RenderRaw(out.data(), frames)) return {};
        return out;
    }
    std::vector<float> raw(count);
    if (!RenderRaw(raw.data(), frames)) return {};
    std::vector<std::int16_t> out(count);
    // The mix has no limiter, so float samples can pass 1 and must be clamped before the cast. 1.5
    // becomes 32767, -1 becomes -32767 and 0.5 rounds to 16384.
    std::transform(raw.begin(), raw.end(), out.begin(),
        [](float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    return out;
}

void AudioDevice::Update(float deltaSeconds)
{
    for (AudioSource* source : _sources) source->FeedStream();
    // The negated test also turns away a NaN step, which would otherwise spoil the pending time.
    if (_mode != AudioDeviceMode::Null || _paused || !(deltaSeconds > 0)) return;
    // Whole frames are rendered and the remainder is carried over. At 8000 Hz a step of 1/60 s is
    // 133.3 frames: 133 are mixed and a third of a frame waits for the next call. Time above the
    // cap is dropped, so a one-second hitch mixes at most 2000 frames.
    _pendingNullSeconds = std::min(_pendingNullSeconds + deltaSeconds, MAX_NULL_STEP_SECONDS);
    const int frames = static_cast<int>(_pendingNullSeconds * _frequency);
    if (frames <= 0) return;
    _pendingNullSeconds -= static_cast<double>(frames) / _frequency;
    const std::size_t bytes
        = static_cast<std::size_t>(frames) * static_cast<std::size_t>(_channels) * SampleBytes(_sampleType);
    if (_scratch.size() < bytes) _scratch.resize(bytes);
    RenderRaw(_scratch.data(), frames);
    // The render may have used up queued slices; refill them now instead of a frame later.
    for (AudioSource* source : _sources) source->FeedStream();
}

void AudioDevice::Register(AudioSource* source) { _sources.push_back(source); }

void AudioDevice::Unregister(AudioSource* source)
{
    _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

// Called when the listener moves or a mixer gain changes, since both feed into values that each
// source has already handed to OpenAL.
void AudioDevice::RefreshSources()
{
    for (AudioSource* source : _sources) source->ApplyGain(), source->ApplyPosition();
}

void AudioDevice::SetListenerPaused(bool paused)
{
    for (AudioSource* source : _sources) {
        if (paused)
            source->PauseForListener();
        else
            source->ResumeForListener();
    }
}

}  // namespace Engine
