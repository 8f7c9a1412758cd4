#pragma once
// An animation clip: authored curves over time, each bound to one property of an object in the
// animated tree (the object itself or a descendant named by a path), plus named events.
//
// Clips are content, written as JSON assets:
//   {"name": "Use", "length": 0.4, "wrap": "clamp",
//    "curves": [{"path": "", "property": "localScale.y", "keys": [[0, 1], [0.2, 1.3], [0.4, 1]]},
//               {"path": "Puff/Sprite", "property": "alpha", "keys": [[0, 1], [0.4, 0]]}],
//    "events": [{"time": 0.2, "name": "Spring"}]}
// Curves take the form of AnimationCurve (animation_curve.h). Properties: "localPosition.x",
// "localPosition.y", "localScale.x", "localScale.y", "localRotation", "color.r", "color.g",
// "color.b", "color.a" (or "alpha"); colours go to the object's IColorTarget component.
// "length" defaults to the last key time, "name" to the file name, "wrap" to "clamp" (play once;
// "loop" and "pingpong" repeat).

#include "engine/animation_curve.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalScaleX,
    LocalScaleY,
    LocalRotation,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

class AnimationClip {
public:
    struct Binding {
        std::string path;  // "" for the animated object, else child names joined by '/'
        AnimatedProperty property = AnimatedProperty::LocalPositionX;
        AnimationCurve curve;
    };
    struct Event {
        float time = 0;
        std::string name;
    };

    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Clamp;  // Clamp plays once and holds the last frame
    std::vector<Binding> curves;
    std::vector<Event> events;  // in time order

    // Binds a curve (replacing one on the same path and property) and stretches the length to
    // cover it.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    void AddEvent(float time, std::string eventName);

    // The clip's time for `time` seconds of playing, after wrapping.
    float LocalTime(float time) const;
    // Applies every curve at clip time `time` to `root` and its descendants. Returns how many
    // bindings found nothing to change (a missing child or colour target).
    int SampleOn(GameObject& root, float time) const;

    // Reads the JSON form above. Bad data: one error line naming `source`, and nullopt; unknown
    // properties are logged and skipped.
    static std::optional<AnimationClip> FromJson(const nlohmann::ordered_json& json, std::string_view source);
    // Loads a clip asset (path under the assets folder), shared between users and kept in a
    // cache that Resources::UnloadUnusedAssets empties of unused clips. Nullptr when the asset
    // is missing or bad (logged).
    static std::shared_ptr<const AnimationClip> Load(std::string_view assetPath);

    static std::optional<AnimatedProperty> ParseProperty(std::string_view name);
    static std::string_view PropertyName(AnimatedProperty property);
};

}  // namespace Engine
