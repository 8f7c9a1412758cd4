#pragma once
// A curve authored as keyframes: a value at each key time, joined by cubic Hermite segments
// shaped by each key's in and out tangents (slopes, value per second). Used for animation clips,
// authored tuning curves and custom easing.
//
// JSON form (see FromJson):
//   {"keys": [[0, 0], [0.5, 1, 0, 0], {"time": 1, "value": 0, "in": -2, "out": -2}],
//    "preWrap": "clamp", "postWrap": "loop", "smooth": false}
// A key is [time, value], [time, value, in, out] or an object; "step": true on a key holds its
// value until the next key. Keys without tangents get the slopes of their neighbouring segments
// (straight lines between keys), or with "smooth" the average of the two (rounded joins).

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key; infinite: the segment before is a step
    float outTangent = 0;  // slope leaving the key; infinite: the segment after is a step
};

// What a curve does outside its first and last key times.
enum class WrapMode {
    Clamp,     // holds the end value
    Loop,      // repeats from the first key
    PingPong,  // repeats forth and back
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both keys: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The value at `time`; 0 for an empty curve, the only value for a one-key curve.
    float Evaluate(float time) const;

    // Inserts a key in time order (replacing a key at the same time); returns its index.
    std::size_t AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    std::size_t Length() const { return _keys.size(); }
    // Time of the last key minus the first (0 when fewer than two keys).
    float Duration() const;

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    // Reads the JSON form above. Bad data: one error line naming `source`, and nullopt.
    static std::optional<AnimationCurve> FromJson(const nlohmann::ordered_json& json, std::string_view source);
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& json, std::string_view source);
    nlohmann::ordered_json ToJson() const;

    // Wrap modes as authored: "clamp", "loop", "pingpong".
    static std::optional<WrapMode> ParseWrapMode(std::string_view name);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
