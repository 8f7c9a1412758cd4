/*
 * Evaluates curves made of keyframes with tangents, and converts them from and to JSON. Evaluate
 * brings the time into the key range with the pre or post wrap mode, finds the two keys around it
 * by binary search and blends them with a Hermite polynomial. The search needs keys sorted by
 * time, which the constructor sets up and AddKey preserves. An infinite tangent marks a step: the
 * value holds until the next key. Tangents absent from the JSON are worked out from the
 * neighbouring keys.
 */
#include "engine/animation_curve.h"

#include "engine/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace Engine {
namespace {

// Two keys at the same time give 0 instead of a division by zero.
float Slope(const Keyframe& a, const Keyframe& b)
{
    float dt = b.time - a.time;
    return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}

// Tangents are in value per second, so they are scaled by dt to fit the 0 to 1 range of s. From
// (0, 0) to (2, 4) with flat tangents, time 1 gives s = 0.5, h01 = 0.5 and the value 2.
float Hermite(const Keyframe& a, const Keyframe& b, float time)
{
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Must return before the blend, where zero times infinity would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Maps a time outside [start, end] back inside as the wrap mode says.
float Wrap(float time, float start, float end, WrapMode mode)
{
    float span = end - start;
    if (span <= 0 || mode == WrapMode::Clamp) return std::clamp(time, start, end);
    // For keys from 1 to 3 and time 4.5, the offset is 3.5 modulo 2 = 1.5, so Loop gives 2.5.
    // PingPong uses a cycle of 4, where 3.5 is on the way back, and gives 1 + 4 - 3.5 = 1.5.
    float offset = std::fmod(time - start, span);
    if (offset < 0) offset += span;
    if (mode == WrapMode::Loop) return start + offset;
    float cycle = std::fmod(time - start, 2 * span);
    if (cycle < 0) cycle += 2 * span;
    return cycle <= span ? start + cycle : start + 2 * span - cycle;
}

// Takes either a bare list of keys or an object with "keys" and options, and is a template so that
// both JSON types share it. One bad key rejects the curve; an empty list is accepted and gives a
// curve that evaluates to 0.
template <class Json> std::optional<AnimationCurve> ReadCurve(const Json& json, std::string_view source)
{
    const Json* keysJson = &json;
    if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end()) {
            Log::Error("[Animation] Curve in {} has no \"keys\"", source);
            return std::nullopt;
        }
        keysJson = &*it;
    }
    if (!keysJson->is_array()) {
        Log::Error("[Animation] Curve keys in {} are not a list", source);
        return std::nullopt;
    }
    // Remembers which tangents the JSON gave, so that the computed ones fill just the gaps.
    struct RawKey {
        Keyframe key;
        bool hasIn = false, hasOut = false, step = false;
    };
    std::vector<RawKey> raw;
    for (const auto& k : *keysJson) {
        RawKey r;
        auto number = [](const Json& v) { return v.is_number(); };
        // The short form is [time, value] or [time, value, in, out].
        if (k.is_array() && (k.size() == 2 || k.size() == 4) && std::all_of(k.begin(), k.end(), number)) {
            r.key.time = k[0].template get<float>();
            r.key.value = k[1].template get<float>();
            if (k.size() == 4) {
                r.key.inTangent = k[2].template get<float>();
                r.key.outTangent = k[3].template get<float>();
                r.hasIn = r.hasOut = true;
            }
        } else if (k.is_object() && k.contains("time") && k.contains("value") && k["time"].is_number()
            && k["value"].is_number()) {
            r.key.time = k["time"].template get<float>();
            r.key.value = k["value"].template get<float>();
            if (k.contains("in") && k["in"].is_number())
                r.key.inTangent = k["in"].template get<float>(), r.hasIn = true;
            if (k.contains("out") && k["out"].is_number())
                r.key.outTangent = k["out"].template get<float>(), r.hasOut = true;
            r.step = k.contains("step") && k["step"].is_boolean() && k["step"].template get<bool>();
        } else {
            Log::Error("[Animation] Bad curve key in {}: {}", source, k.dump());
            return std::nullopt;
        }
        raw.push_back(r);
    }
    // The slopes below compare neighbours, so the keys must be in time order first. The stable
    // sort keeps keys with equal times in their written order, which lets two of them form a jump.
    std::stable_sort(raw.begin(), raw.end(), [](const RawKey& a, const RawKey& b) { return a.key.time < b.key.time; });
    bool smooth = json.is_object() && json.contains("smooth") && json["smooth"].is_boolean()
        && json["smooth"].template get<bool>();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        bool first = i == 0;
        bool last = i + 1 == raw.size();
        float before = first ? 0.0f : Slope(raw[i - 1].key, raw[i].key);
        float after = last ? 0.0f : Slope(raw[i].key, raw[i + 1].key);
        float in = 0;
        float out = 0;
        if (smooth) {
            // Rounded joins; the ends are flat so looping and ping-pong curves turn smoothly.
            in = out = first || last ? 0.0f : (before + after) / 2;
        } else {
            in = first ? after : before;
            // Using the slope of the adjoining segment on both of its ends makes the Hermite blend
            // a straight line. With "smooth", a key between slopes 2 and 0 gets the mean, 1, on
            // both sides instead.
            out = last ? before : after;
        }
        if (!raw[i].hasIn) raw[i].key.inTangent = in;
        if (!raw[i].hasOut) raw[i].key.outTangent = out;
        // A step overrides an "out" given for the same key; the infinite out tangent is what makes
        // Hermite hold the value.
        if (raw[i].step) {
            raw[i].key.outTangent = std::numeric_limits<float>::infinity();
            if (i + 1 < raw.size()) raw[i + 1].key.inTangent = std::numeric_limits<float>::infinity();
        }
    }
    std::vector<Keyframe> keys;
    for (auto& r : raw) keys.push_back(r.key);
    AnimationCurve curve(std::move(keys));
    if (json.is_object()) {
        // An absent field leaves the curve's default mode in place; an unknown one is logged and
        // becomes Clamp. The contains check matters because operator[] on const JSON requires the
        // key to exist.
        for (auto [field, mode] : {std::pair{"preWrap", &curve.preWrapMode}, std::pair{"postWrap", &curve.postWrapMode}}) {
            if (!json.contains(field)) continue;
            const auto& v = json[field];
            auto parsed = v.is_string() ? AnimationCurve::ParseWrapMode(v.template get<std::string>()) : std::nullopt;
            if (!parsed) Log::Error("[Animation] Unknown wrap mode {} in {}; clamping", v.dump(), source);
            *mode = parsed.value_or(WrapMode::Clamp);
        }
    }
    return curve;
}

}  // namespace

// Evaluate takes the first and last key as the ends of the range, so input in any order is sorted
// here.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys)
    : _keys(std::move(keys))
{
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    Keyframe a{timeStart, valueStart, 0, 0};
    Keyframe b{timeEnd, valueEnd, 0, 0};
    float slope = Slope(a, b);
    // Equal tangents that match the slope reduce the Hermite blend to a straight line.
    a.inTangent = a.outTangent = b.inTangent = b.outTangent = slope;
    return AnimationCurve({a, b});
}

// Flat tangents at both ends give a slow start and stop: from 0 to 1, a quarter of the time
// reaches about 0.156.
AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value)
{
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

// An empty curve gives 0, and a single key gives its value at any time. The end time itself is not
// wrapped, so a looping curve still shows its last key there.
float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty()) return 0;
    if (_keys.size() == 1) return _keys.front().value;
    float start = _keys.front().time;
    float end = _keys.back().time;
    if (time < start)
        time = Wrap(time, start, end, preWrapMode);
    else if (time > end)
        time = Wrap(time, start, end, postWrapMode);
    // Searching for the first key strictly later means that, of several keys at one time, the last
    // one starts the segment.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == _keys.begin()) return _keys.front().value;
    if (next == _keys.end()) return _keys.back().value;
    return Hermite(*(next - 1), *next, time);
}

// Keeps the keys sorted and returns the index used. A key at exactly the same time is overwritten;
// an insertion moves the indices of the later keys up by one.
std::size_t AnimationCurve::AddKey(const Keyframe& key)
{
    auto at
        = std::lower_bound(_keys.begin(), _keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = _keys.insert(at, key);
    }
    return static_cast<std::size_t>(at - _keys.begin());
}

float AnimationCurve::Duration() const { return _keys.size() < 2 ? 0.0f : _keys.back().time - _keys.front().time; }

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::ordered_json& json, std::string_view source)
{
    return ReadCurve(json, source);
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& json, std::string_view source)
{
    return ReadCurve(json, source);
}

nlohmann::ordered_json AnimationCurve::ToJson() const
{
    auto wrapName = [](WrapMode m) {
        return m == WrapMode::Loop ? "loop" : m == WrapMode::PingPong ? "pingpong" : "clamp";
    };
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const Keyframe& k : _keys) {
        nlohmann::ordered_json key = {{"time", k.time}, {"value", k.value}};
        // JSON has no infinity, so a step is written as a flag that ReadCurve turns back into the
        // infinite tangent. Finite tangents are written out, so they are not recomputed on
        // reading.
        if (std::isinf(k.outTangent)) {
            key["step"] = true;
        } else {
            key["out"] = k.outTangent;
        }
        if (!std::isinf(k.inTangent)) key["in"] = k.inTangent;
        keys.push_back(std::move(key));
    }
    return {{"keys", std::move(keys)}, {"preWrap", wrapName(preWrapMode)}, {"postWrap", wrapName(postWrapMode)}};
}

// Ignores case, hyphens, underscores and spaces, so "Ping-Pong" and "ping_pong" both match.
std::optional<WrapMode> AnimationCurve::ParseWrapMode(std::string_view name)
{
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "clamp" || lower == "once") return WrapMode::Clamp;
    if (lower == "loop" || lower == "repeat") return WrapMode::Loop;
    if (lower == "pingpong") return WrapMode::PingPong;
    return std::nullopt;
}

}  // namespace Engine
