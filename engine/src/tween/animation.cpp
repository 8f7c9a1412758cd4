/*
 * Plays keyframe clips on a game object, holding a list of named clips and the playback state of
 * the current one. Play picks a clip, resets the clock and poses the object at once. After that,
 * Update moves the clock on, fires the events it passed, then samples the clip at the new time.
 * Event handlers may call Play or Stop in the middle of an update, so _playCount and _playing are
 * checked again after a handler has run. The clock keeps growing for repeating clips; the clip
 * folds it into range when sampled.
 */
#include "engine/animation.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// A clip added under an existing name takes over the old one's slot, so the order that Play()
// relies on stays. If the old clip is playing it goes on, because _current holds its own
// reference.
void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name)
{
    if (!clip) {
        Log::Error("[Animation] {}: no clip to add", GetGameObject().Name());
        return;
    }
    if (name.empty()) name = clip->name;
    for (auto& [n, c] : _clips)
        if (n == name) {
            c = std::move(clip);
            return;
        }
    _clips.emplace_back(std::move(name), std::move(clip));
}

bool Animation::LoadClip(std::string_view assetPath, std::string name)
{
    auto clip = AnimationClip::Load(assetPath);
    if (!clip) return false;
    AddClip(std::move(clip), std::move(name));
    return true;
}

// Removing the current clip ends playback but leaves the object in its last pose, since Stop just
// clears the playing flag.
void Animation::RemoveClip(std::string_view name)
{
    if (_currentName == name) Stop();
    std::erase_if(_clips, [&](const auto& entry) { return entry.first == name; });
}

bool Animation::HasClip(std::string_view name) const { return GetClip(name) != nullptr; }

// Samples the scale curves bound to the object itself at 33 evenly spaced times per clip, every
// 0.0625 seconds for a 2 second clip. It tracks the larger axis with the sign dropped. Without
// such curves it returns false and leaves both arguments untouched.
bool Animation::ScaleRange(float& smallest, float& largest) const
{
    constexpr int SAMPLES = 32;
    bool scaled = false;
    for (const auto& [name, clip] : _clips) {
        const AnimationCurve *x = nullptr, *y = nullptr;
        for (const AnimationClip::Binding& b : clip->curves) {
            if (!b.path.empty()) continue;
            if (b.property == AnimatedProperty::LocalScaleX) x = &b.curve;
            if (b.property == AnimatedProperty::LocalScaleY) y = &b.curve;
        }
        if (!x && !y) continue;
        for (int i = 0; i <= SAMPLES; ++i) {
            float t = clip->length * static_cast<float>(i) / SAMPLES;
            // An axis without a curve counts with the scale the transform has now.
            float sx = x ? std::fabs(x->Evaluate(t)) : std::fabs(GetTransform().LocalScale().x);
            float sy = y ? std::fabs(y->Evaluate(t)) : std::fabs(GetTransform().LocalScale().y);
            float s = std::max(sx, sy);
            if (!scaled) smallest = largest = s;
            smallest = std::min(smallest, s);
            largest = std::max(largest, s);
            scaled = true;
        }
    }
    return scaled;
}

const AnimationClip* Animation::GetClip(std::string_view name) const
{
    for (const auto& [n, c] : _clips)
        if (n == name) return c.get();
    return nullptr;
}

bool Animation::Play(std::string_view name)
{
    std::shared_ptr<const AnimationClip> clip;
    for (const auto& [n, c] : _clips)
        if (n == name) clip = c;
    if (!clip) {
        Log::Error("[Animation] {} has no clip named \"{}\"", GetGameObject().Name(), name);
        return false;
    }
    _current = std::move(clip);
    _currentName = std::string(name);
    _time = 0;
    _playing = true;
    // An event at time 0 would fail the "at > from" test, as the clock starts there. This flag
    // lets the first FireEvents accept it.
    _atStart = true;
    _reportedMissing = false;
    ++_playCount;
    Sample();
    return true;
}

bool Animation::Play()
{
    if (defaultClip.empty()) {
        if (_clips.empty()) {
            Log::Error("[Animation] {} has no clips to play", GetGameObject().Name());
            return false;
        }
        return Play(_clips.front().first);
    }
    return Play(defaultClip);
}

void Animation::Stop() { _playing = false; }

void Animation::Sample()
{
    if (!_current) return;
    int missing = _current->SampleOn(GetGameObject(), _time);
    if (missing > 0 && !_reportedMissing) {
        _reportedMissing = true;
        Log::Warning("[Animation] {}: clip \"{}\" found nothing to change for {} of its curves", GetGameObject().Name(),
            _currentName, missing);
    }
}

void Animation::Start()
{
    if (playAutomatically && !_playing) Play();
}

void Animation::Update()
{
    if (!_playing || !_current) return;
    float dt = (unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
    float from = _time;
    _time += dt;
    unsigned playing = _playCount;
    FireEvents(from, _time);
    if (_playCount != playing || !_playing) return;  // an event handler played or stopped a clip
    if (_current->wrapMode == WrapMode::Clamp && _time >= _current->length) {
        _time = _current->length;
        Sample();
        _playing = false;
        return;
    }
    Sample();
}

void Animation::FireEvents(float from, float to)
{
    bool atStart = std::exchange(_atStart, false);
    if (!_onEvent || _current->events.empty() || to < from) return;
    auto clip = _current;  // a handler may replace the clip
    unsigned playing = _playCount;
    // The step covers times after from and up to to, so an event that falls exactly on a frame
    // border fires once, not in both frames.
    auto fire
        = [&](float at, float eventTime) { return (at > from || (atStart && eventTime == 0 && at == 0)) && at <= to; };
    if (clip->wrapMode == WrapMode::Clamp || clip->length <= 0) {
        for (const auto& e : clip->events) {
            if (!fire(e.time, e.time)) continue;
            _onEvent(e.name);
            if (_playCount != playing || !_playing) return;
        }
        return;
    }
    // Repeating clips: events fire on every pass (forward passes only for ping-pong).
    double cycle = clip->wrapMode == WrapMode::PingPong ? 2.0 * clip->length : clip->length;
    // Finds which passes the step touches. A ping-pong clip of length 2 has a cycle of 4, so a
    // step from 3.9 to 4.6 spans passes 0 and 1, and an event at 0.5 fires for its second time at
    // 4.5. One step walks at most 1000 passes.
    auto first = static_cast<long long>(std::floor(from / cycle));
    auto last = static_cast<long long>(std::floor(to / cycle));
    for (long long k = first; k <= last && k - first < 1000; ++k) {
        for (const auto& e : clip->events) {
            auto at = static_cast<float>(static_cast<double>(k) * cycle + e.time);
            if (!fire(at, e.time)) continue;
            _onEvent(e.name);
            if (_playCount != playing || !_playing) return;
        }
    }
}

}  // namespace Engine
