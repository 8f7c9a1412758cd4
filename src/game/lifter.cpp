/*
 * Moves an object vertically along a repeating curve. Start records the resting height, and Update
 * samples the curve at game time and places the object relative to that height, so errors do not
 * build up from frame to frame.
 */
#include "game/lifter.h"

#include "engine/game_object.h"
#include "engine/time.h"

#include <cmath>

namespace {

// Used when the settings carry no curve: up and back down once per unit of time.
const std::vector<Core::Settings::CurveKey>& DefaultCurve()
{
    static const std::vector<Core::Settings::CurveKey> keys{{0, 0}, {0.5f, 1}, {1, 0}};
    return keys;
}

}  // namespace

void Lifter::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&Lifter::_gameSettings);
}

void Lifter::Start() { _startHeight = GetTransform().Position().y; }

// Keys must be in ascending time order. With the default curve, time 1.25 wraps to 0.25, halfway
// between the first two keys, and gives 0.5.
float Lifter::EvaluateCurve(const std::vector<Core::Settings::CurveKey>& keys, float time)
{
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys.front().value;
    float first = keys.front().time;
    float span = keys.back().time - first;
    if (span <= 0) return keys.front().value;
    float t = std::fmod(time - first, span);
    // fmod keeps the sign of its first argument: -0.25 over a span of 1 becomes 0.75.
    if (t < 0) t += span;
    t += first;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float width = keys[i].time - keys[i - 1].time;
            // Two keys at the same time would divide by zero; the later key's value is taken
            // instead.
            float local = width > 1e-6f ? (t - keys[i - 1].time) / width : 1.0f;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * local;
        }
    }
    // Reached when rounding leaves t just past the last key.
    return keys.back().value;
}

void Lifter::Update()
{
    const Core::Settings::AnimationSettings* animation = _gameSettings ? _gameSettings->AnimationSettings.get() : nullptr;
    static const Core::Settings::AnimationSettings defaults;
    if (!animation) animation = &defaults;
    const auto& keys = animation->LifterAnimationCurve().empty() ? DefaultCurve() : animation->LifterAnimationCurve();
    float value = EvaluateCurve(keys, Engine::Time::GetTime() * animation->LifterSpeed());
    Engine::Vector2 p = GetTransform().Position();
    GetTransform().SetPosition({p.x, _startHeight + value * animation->LifterHeight()});
}
