#pragma once
// The animation player: a component holding clips by name and playing one of them on its
// object's tree, sampled once per frame in Update on game time (or unscaled time, for interface
// animations that must run while the game is paused).
//
//   auto* anim = object->AddComponent<Engine::Animation>();
//   anim->AddClip(Engine::AnimationClip::Load("animations/trampoline_use.json"));
//   anim->Play("Use");   // from the start, every time
//
// A clip that wraps "clamp" stops at its end (IsPlaying turns false; the last frame stays).
// Values the clip does not animate are left alone.

#include "engine/animation_clip.h"
#include "engine/component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Animation final : public Component {
public:
    // Authored fields.
    std::string defaultClip;         // what Play() plays
    bool playAutomatically = false;  // play the default clip at Start
    bool unscaledTime = false;       // advance on unscaled frame time
    float speed = 1;

    // Adds a clip under `name` (the clip's own name when empty), replacing one of that name.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    // Loads a clip asset and adds it; false (logged) when it cannot be loaded.
    bool LoadClip(std::string_view assetPath, std::string name = {});
    void RemoveClip(std::string_view name);
    bool HasClip(std::string_view name) const;
    // Valid while the clip stays added.
    const AnimationClip* GetClip(std::string_view name) const;
    std::size_t ClipCount() const { return _clips.size(); }

    // Plays a clip from its start, showing its first frame at once. False (logged) when no clip
    // has that name.
    bool Play(std::string_view name);
    bool Play();
    // Stops where it is (values stay as last sampled).
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsPlaying(std::string_view name) const { return _playing && _currentName == name; }
    // The clip playing or last played ("" when none).
    const std::string& CurrentClip() const { return _currentName; }
    float GetTime() const { return _time; }
    // Moves the playing position; applied at the next Sample or Update.
    void SetTime(float seconds) { _time = seconds; }
    // Applies the current clip at the current time now.
    void Sample();
    // The smallest and largest scale its clips give the object itself (the larger of the two
    // axes at each moment); false when no clip scales it.
    bool ScaleRange(float& smallest, float& largest) const;

    // Called with an event's name when playing passes its time.
    void OnEvent(std::function<void(const std::string&)> handler) { _onEvent = std::move(handler); }

    void Start() override;
    void Update() override;

private:
    void FireEvents(float from, float to);

    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> _clips;
    std::shared_ptr<const AnimationClip> _current;
    std::string _currentName;
    float _time = 0;
    bool _playing = false;
    bool _atStart = false;  // events at time 0 still to fire
    bool _reportedMissing = false;
    unsigned _playCount = 0;
    std::function<void(const std::string&)> _onEvent;
};

}  // namespace Engine
