/*
 * Plays one clip through one OpenAL source, either from a single attached buffer or, for streamed
 * clips, from a queue of short slices. Setters store the player's state and pass it on at once if
 * a source exists, so a player without a voice still keeps its settings. Play starts a stream
 * through StartStream, and the device then calls FeedStream to recycle played slices and queue new
 * ones. Pauses by the listener are kept apart from the player's own, so lifting one does not undo
 * the other. The device and the source may be destroyed in either order, as Detach cuts the link.
 */
#include "engine/audio_source.h"

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/audio_listener.h"
#include "engine/audio_mixer.h"
#include "engine/log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace Engine {
namespace {

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A streamed clip plays from a queue of this many slices of this length: two seconds ahead,
// refilled every frame, so a long frame or a big render of the mix never runs it dry.
constexpr int STREAM_SLICES = 4;
constexpr float SLICE_SECONDS = 0.5f;

}  // namespace

// Each buffer is either in the free list or queued on the source. The queued lengths follow
// OpenAL's queue order, which is how a finished buffer is matched to the clip frames it held.
struct AudioSource::Stream {
    std::unique_ptr<AudioStream> reader;
    ALuint buffers[STREAM_SLICES] = {};
    std::vector<ALuint> free;
    std::deque<std::size_t> queued;  // frames of each queued slice, oldest first
    std::size_t queueStart = 0;      // the clip frame the oldest queued slice starts at
    std::size_t nextFrame = 0;       // the clip frame the next slice starts at
    std::vector<std::int16_t> scratch;
    bool ended = false;        // everything up to the end of a clip that does not loop is queued
    bool wantPlaying = false;  // between Play and Stop (or the end)
};

bool AudioSource::Streaming() const { return _clip && _clip->Streamed(); }

// A loopback device counts as heard, since its mix is handed to the caller.
bool AudioSource::Heard() const { return _device && _device->Mode() != AudioDeviceMode::Null; }

void AudioSource::StopStream()
{
    if (!_stream) return;
    // Clearing the buffer empties the whole queue, and OpenAL allows that only on a stopped
    // source. After it every buffer can be filled again.
    if (_source != 0) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
    _stream->free.assign(std::begin(_stream->buffers), std::end(_stream->buffers));
    _stream->queued.clear();
    _stream->wantPlaying = false;
}

// Starts the queue afresh at a clip frame, keeping the buffers and an already open reader. Callers
// follow it with alSourcePlay, because FeedStream does not start a source that has never played.
void AudioSource::StartStream(std::size_t frame)
{
    if (_source == 0 || !_clip) return;
    if (!_stream) {
        _stream = std::make_unique<Stream>();
        alGenBuffers(STREAM_SLICES, _stream->buffers);
    }
    StopStream();
    Stream& s = *_stream;
    if (!s.reader) s.reader = AudioStream::Open(_clip->StreamFile());
    if (!s.reader) return;
    // Unheard slices are silence and are never read, so only the frame counters need to move.
    if (Heard()) s.reader->Seek(frame);
    s.queueStart = s.nextFrame = frame;
    s.ended = false;
    s.wantPlaying = true;
    FeedStream();
}

void AudioSource::FeedStream()
{
    if (!_stream || _source == 0 || !_clip || !_stream->reader) return;
    Stream& s = *_stream;
    // At least 1, as it is used as a divisor below.
    const std::size_t frames = std::max<std::size_t>(1, _clip->Frames());
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !s.queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        // Wraps for loops: in a clip of 50000 frames, a slice of 22050 that began at 44100 puts
        // the next start at 16150.
        s.queueStart = (s.queueStart + s.queued.front()) % frames;
        s.queued.pop_front();
        s.free.push_back(buffer);
    }
    // Finished buffers are taken back even after the sound has ended, but no new ones are queued.
    if (!s.wantPlaying) return;
    const std::size_t slice = static_cast<std::size_t>(SLICE_SECONDS * static_cast<float>(_clip->Frequency()));
    const int channels = s.reader->Channels();
    // The null device mixes into nothing: a slice of silence as long as the sound's own keeps
    // its time and its end, without decoding it (the scratch is never written there, so it
    // stays silent).
    const bool heard = Heard();
    s.scratch.resize(slice * static_cast<std::size_t>(channels));
    while (!s.ended && !s.free.empty()) {
        std::size_t read = slice;
        if (heard)
            read = s.reader->Read(s.scratch.data(), slice, _loop);
        else if (!_loop)
            read = std::min(slice, frames - s.nextFrame);
        // A short read marks the end of a clip that does not loop. Unheard, a clip of 50000 frames
        // at 44100 Hz queues 22050, 22050 and then 5900, which ends it.
        if (read < slice && !_loop) s.ended = true;
        if (read == 0) break;
        ALuint buffer = s.free.back();
        s.free.pop_back();
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, s.scratch.data(),
            static_cast<ALsizei>(read * static_cast<std::size_t>(channels) * sizeof(std::int16_t)), _clip->Frequency());
        alSourceQueueBuffers(_source, 1, &buffer);
        s.queued.push_back(read);
        s.nextFrame = (s.nextFrame + read) % frames;
        // A clip of exactly 44100 frames has no short slice: after the second one the counter
        // wraps to 0, and without this test the clip would begin again.
        if (!heard && !_loop && s.nextFrame == 0) s.ended = true;  // queued up to its very end
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // A paused source is left alone, so feeding never cancels a pause.
    if (state == AL_STOPPED || state == AL_INITIAL) {
        if (s.queued.empty())
            s.wantPlaying = false;  // played to its end
        else if (state == AL_STOPPED)
            alSourcePlay(_source);  // ran dry (a long frame): carry on where it stopped
    }
}

AudioSource::AudioSource(AudioDevice& device)
    : _device(&device)
{
    // Registered even without an open device, which matches the Unregister in the destructor.
    device.Register(this);
    if (!device.IsOpen()) return;
    // Clears any older error, so the check below sees only the result of alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        Log::Warning("[Audio] The mixer has no free voice; this sound player stays silent");
        return;
    }
    _source = source;
    // We compute distance fall-off ourselves (linear, between our own min and max distances) and
    // place each source relative to the listener only for panning, so OpenAL must not attenuate.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(_source, AL_ROLLOFF_FACTOR, 0.0f);
    // OpenAL caps a source's gain at 1 by default, which would cut off mixer gains above that.
    alSourcef(_source, AL_MAX_GAIN, AudioMixer::MAX_GAIN);
    ApplyAll();
}

AudioSource::~AudioSource()
{
    // Must come before Detach, which clears the device pointer.
    if (_device) _device->Unregister(this);
    Detach();
}

// Called by the destructor and by a device that is closing. The source is stopped and emptied
// before the deletes, because OpenAL refuses to delete buffers still in use. Afterwards the zero
// source turns later calls into plain state changes, and a second Detach is harmless.
void AudioSource::Detach()
{
    if (_source != 0) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
        _source = 0;
        if (_stream) alDeleteBuffers(STREAM_SLICES, _stream->buffers);
    }
    _stream.reset();
    _attachedBuffer = 0;
    _pausedByListener = false;
    _device = nullptr;
}

void AudioSource::ApplyAll()
{
    if (_source == 0) return;
    alSourcef(_source, AL_PITCH, _pitch);
    // OpenAL would loop only the queued slices, so a streamed clip loops in FeedStream instead.
    alSourcei(_source, AL_LOOPING, _loop && !Streaming() ? AL_TRUE : AL_FALSE);
    ApplyGain();
    ApplyPosition();
}

// With distances 2 and 10, a sound 6 away falls off to 0.5; a blend of 0.5 softens that to 0.75,
// and a blend of 0 ignores distance.
float AudioSource::DistanceGain() const
{
    if (_spatialBlend <= 0.0f) return 1.0f;
    const Vector2 listener = _device ? _device->Listener().Position() : Vector2{};
    const float distance = Vector2::Distance(_position, listener);
    const float near = std::max(_minDistance, 0.0f);
    const float far = std::max(_maxDistance, near + 1e-4f);
    float fallOff = 1.0f;
    // Testing the far end first means the division runs only when far is greater than near.
    if (distance >= far)
        fallOff = 0.0f;
    else if (distance > near)
        fallOff = 1.0f - (distance - near) / (far - near);
    return 1.0f + (fallOff - 1.0f) * _spatialBlend;
}

float AudioSource::EffectiveGain() const
{
    if (_mute || !_device) return 0.0f;
    return _volume * _device->Mixer().EffectiveGain(_channel) * DistanceGain();
}

void AudioSource::ApplyGain()
{
    if (_source != 0) alSourcef(_source, AL_GAIN, EffectiveGain());
}

void AudioSource::ApplyPosition()
{
    if (_source == 0 || !_device) return;
    // Pan by direction from the listener; the depth of MinDistance keeps nearby sounds close to
    // the centre instead of jumping hard left or right as they pass.
    const Vector2 offset = (_position - _device->Listener().Position()) * _spatialBlend;
    alSource3f(_source, AL_POSITION, offset.x, offset.y, -std::max(_minDistance, 0.0f) * _spatialBlend);
}

bool AudioSource::AttachClipBuffer()
{
    if (_source == 0) return false;
    const unsigned buffer = _clip ? _clip->Buffer() : 0;
    if (buffer != _attachedBuffer) {
        // OpenAL rejects a new buffer on a source that is playing or paused.
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
        _attachedBuffer = buffer;
    }
    return buffer != 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == _clip) return;
    // The old clip's queue has to go while its state is still in place.
    Stop();
    // The reader belongs to the old clip's file; the next StartStream opens one for the new clip.
    if (_stream) _stream->reader.reset();
    _clip = std::move(clip);
    AttachClipBuffer();
    if (_source != 0) alSourcei(_source, AL_LOOPING, _loop && !Streaming() ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetVolume(float volume)
{
    // 1.5 becomes 1, while NaN and infinity become 0.
    _volume = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch)
{
    _pitch = std::clamp(Finite(pitch, 1.0f), MIN_PITCH, MAX_PITCH);
    if (_source != 0) alSourcef(_source, AL_PITCH, _pitch);
}

void AudioSource::SetLoop(bool loop)
{
    _loop = loop;
    if (_source != 0) alSourcei(_source, AL_LOOPING, loop && !Streaming() ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetMute(bool mute)
{
    _mute = mute;
    ApplyGain();
}

void AudioSource::SetChannel(std::string channel)
{
    // An unknown name is kept. The mixer looks it up each time the gain is applied, so a channel
    // added later is picked up then.
    _channel = std::move(channel);
    if (_device && !_device->Mixer().HasChannel(_channel)) {
        Log::Warning("[Audio] Unknown mixer channel \"{}\"; the sound plays through {}", _channel, AudioMixer::MASTER);
    }
    ApplyGain();
}

void AudioSource::SetSpatialBlend(float blend)
{
    _spatialBlend = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f);
    ApplyGain();
    ApplyPosition();
}

void AudioSource::SetMinDistance(float distance)
{
    _minDistance = std::max(Finite(distance, 0.0f), 0.0f);
    ApplyGain();
    ApplyPosition();
}

void AudioSource::SetMaxDistance(float distance)
{
    _maxDistance = std::max(Finite(distance, 0.0f), 0.0f);
    ApplyGain();
}

void AudioSource::SetPosition(Vector2 position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    _position = position;
    ApplyGain();
    ApplyPosition();
}

void AudioSource::Play()
{
    if (!_clip) {
        Log::Warning("[Audio] A sound player was asked to play with no sound set");
        return;
    }
    if (_source == 0) return;
    if (Streaming()) {
        const float time = _pendingTime;
        _pendingTime = 0.0f;
        _pausedByListener = false;
        // A pending time of 1.5 s at 44100 Hz starts at frame 66150.
        StartStream(static_cast<std::size_t>(time * static_cast<float>(_clip->Frequency())));
        alSourcePlay(_source);
        // Under a paused listener the sound is started and held at once, so that resuming the
        // listener lets it play.
        if (_device && _device->Listener().Paused()) PauseForListener();
        return;
    }
    if (!AttachClipBuffer()) {
        Log::Warning("[Audio] Sound \"{}\" cannot play: it was not made on the open audio device", _clip->Name());
        return;
    }
    // Playing a paused source would resume it; stopping first makes it start from the beginning,
    // or from the pending time set next, which takes effect on the following play.
    alSourceStop(_source);
    if (_pendingTime > 0.0f) alSourcef(_source, AL_SEC_OFFSET, _pendingTime);
    _pendingTime = 0.0f;
    _pausedByListener = false;
    alSourcePlay(_source);
    if (_device && _device->Listener().Paused()) PauseForListener();
}

void AudioSource::Stop()
{
    _pendingTime = 0.0f;
    // Without this, resuming the listener would start a sound that was stopped during the pause.
    _pausedByListener = false;
    StopStream();
    if (_source != 0) alSourceStop(_source);
}

void AudioSource::Pause()
{
    if (_source == 0) return;
    if (_pausedByListener) {
        _pausedByListener = false;  // already held by OpenAL; from now on it is the player's own pause
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(_source);
}

void AudioSource::UnPause()
{
    if (_source == 0 || _pausedByListener) return;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED) return;
    // The player gives up its own pause but the listener still holds the sound, so the hold passes
    // to the listener and ends in ResumeForListener.
    if (_device && _device->Listener().Paused())
        _pausedByListener = true;
    else
        alSourcePlay(_source);
}

void AudioSource::PauseForListener()
{
    if (_source == 0) return;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Sounds the player paused itself are not marked, so resuming the listener leaves them paused.
    if (state != AL_PLAYING) return;
    alSourcePause(_source);
    _pausedByListener = true;
}

void AudioSource::ResumeForListener()
{
    if (_source == 0 || !_pausedByListener) return;
    _pausedByListener = false;
    alSourcePlay(_source);
}

bool AudioSource::IsPlaying() const
{
    if (_source == 0) return false;
    // A listener pause is hidden from the caller: such a sound still counts as playing, and
    // IsPaused denies it.
    if (_pausedByListener) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // A stream that ran dry for a moment is still playing: the next feed carries on.
    if (Streaming() && _stream && _stream->wantPlaying && state == AL_STOPPED) return true;
    return state == AL_PLAYING;
}

bool AudioSource::IsPaused() const
{
    if (_source == 0 || _pausedByListener) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

float AudioSource::Time() const
{
    if (_source == 0) return _pendingTime;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // While stopped, the answer is where the next Play will start.
    if (state != AL_PLAYING && state != AL_PAUSED) return _pendingTime;
    if (Streaming() && _stream && _clip->Frequency() > 0) {
        ALint offset = 0;
        // The offset counts from the oldest buffer still queued, played ones included, and
        // queueStart moves only when FeedStream removes one, so their sum stays right between
        // feeds. In a clip of 50000 frames, 44100 plus 10000 wraps to 4100.
        alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
        const std::size_t frames = std::max<std::size_t>(1, _clip->Frames());
        return static_cast<float>((_stream->queueStart + static_cast<std::size_t>(std::max(0, offset))) % frames)
            / static_cast<float>(_clip->Frequency());
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::SetTime(float seconds)
{
    const float length = _clip ? _clip->Length() : 0.0f;
    seconds = std::clamp(Finite(seconds, 0.0f), 0.0f, std::max(length, 0.0f));
    // The end of the clip is not a place to play from: in a clip of 3 s, asking for 3 or 5 gives
    // 0.
    if (length > 0.0f && seconds >= length) seconds = 0.0f;
    ALint state = AL_STOPPED;
    if (_source != 0) alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // The state was read beforehand because StartStream stops the source. A listener's hold also
    // survives, as its flag is left alone.
    if ((state == AL_PLAYING || state == AL_PAUSED) && Streaming()) {
        // The queue starts again at the new time; a paused player stays paused there.
        StartStream(static_cast<std::size_t>(seconds * static_cast<float>(_clip->Frequency())));
        alSourcePlay(_source);
        if (state == AL_PAUSED) alSourcePause(_source);
    } else if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcef(_source, AL_SEC_OFFSET, seconds);
    } else {
        // Kept for the next Play, also when there is no source.
        _pendingTime = seconds;
    }
}

}  // namespace Engine
