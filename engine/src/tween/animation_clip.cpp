/*
 * Holds clip data, reads it from JSON and writes its sampled values onto a hierarchy of game
 * objects. Load looks in a cache shared by the whole process, and on a miss parses the asset
 * through FromJson, which builds the clip with SetCurve and AddEvent. SampleOn folds the time with
 * LocalTime, finds the object for a binding by its path and hands the value to Apply. Loaded clips
 * are shared as const, so several users can play one without copying it.
 */
#include "engine/animation_clip.h"

#include "engine/color_target.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

namespace Engine {
namespace {

// The spellings here are matched exactly by ParseProperty and returned by PropertyName. The array
// size must grow with a new entry.
constexpr std::array<std::pair<AnimatedProperty, std::string_view>, 9> PROPERTIES{{
    {AnimatedProperty::LocalPositionX, "localPosition.x"},
    {AnimatedProperty::LocalPositionY, "localPosition.y"},
    {AnimatedProperty::LocalScaleX, "localScale.x"},
    {AnimatedProperty::LocalScaleY, "localScale.y"},
    {AnimatedProperty::LocalRotation, "localRotation"},
    {AnimatedProperty::ColorR, "color.r"},
    {AnimatedProperty::ColorG, "color.g"},
    {AnimatedProperty::ColorB, "color.b"},
    {AnimatedProperty::ColorA, "color.a"},
}};

// Walks the path one name at a time, as in "body/arm", and gives null as soon as a name is not
// found. Empty parts are skipped, so "/body//arm" leads to the same object.
GameObject* Descend(GameObject& root, std::string_view path)
{
    Transform* at = &root.GetTransform();
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!name.empty()) at = at->Find(name);
    }
    return at ? &at->GetGameObject() : nullptr;
}

// Writes one component and reads the others back first, so separate X and Y curves on one object
// combine instead of erasing each other. A colour property needs an IColorTarget on the object;
// without one nothing changes and the result is false.
bool Apply(GameObject& object, AnimatedProperty property, float v)
{
    Transform& t = object.GetTransform();
    switch (property) {
    case AnimatedProperty::LocalPositionX:
        t.SetLocalPosition({v, t.LocalPosition().y});
        return true;
    case AnimatedProperty::LocalPositionY:
        t.SetLocalPosition({t.LocalPosition().x, v});
        return true;
    case AnimatedProperty::LocalScaleX:
        t.SetLocalScale({v, t.LocalScale().y});
        return true;
    case AnimatedProperty::LocalScaleY:
        t.SetLocalScale({t.LocalScale().x, v});
        return true;
    case AnimatedProperty::LocalRotation:
        t.SetLocalRotation(v);
        return true;
    default:
        break;
    }
    auto* target = object.GetComponent<IColorTarget>();
    if (!target) return false;
    Color c = target->GetColor();
    switch (property) {
    case AnimatedProperty::ColorR:
        c.r = v;
        break;
    case AnimatedProperty::ColorG:
        c.g = v;
        break;
    case AnimatedProperty::ColorB:
        c.b = v;
        break;
    default:
        c.a = v;
        break;
    }
    target->SetColor(c);
    return true;
}

struct ClipCache {
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    bool registered = false;
};

ClipCache& Cache()
{
    static ClipCache cache;
    return cache;
}

}  // namespace

// Keeps one curve per path and property: a second one replaces the first. The clip's length grows
// to the last key's time but does not shrink when a shorter curve replaces a longer one. The keys
// are read before the curve is moved away.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve)
{
    if (!curve.Keys().empty()) length = std::max(length, curve.Keys().back().time);
    for (Binding& b : curves)
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    curves.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(float time, std::string eventName)
{
    // Inserting after equal times keeps the list sorted and leaves simultaneous events in the
    // order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), time, [](float t, const Event& e) { return t < e.time; });
    events.insert(at, {time, std::move(eventName)});
}

float AnimationClip::LocalTime(float time) const
{
    // Also keeps fmod from dividing by zero, which would give NaN.
    if (length <= 0) return 0;
    switch (wrapMode) {
    case WrapMode::Clamp:
        return std::clamp(time, 0.0f, length);
    case WrapMode::Loop: {
        // With length 2, time 5 maps to 1 and time -0.5 to 1.5, since fmod keeps the sign of its
        // first argument.
        float t = std::fmod(time, length);
        return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
        // One cycle runs there and back. With length 2, time 3 lies in the second half and maps to
        // 4 - 3 = 1.
        float t = std::fmod(time, 2 * length);
        if (t < 0) t += 2 * length;
        return t <= length ? t : 2 * length - t;
    }
    }
    return 0;
}

// Returns how many curves had no object or colour target to write to; the remaining curves are
// still applied. Paths are looked up again on every call, so changes in the hierarchy take effect
// at the next sample.
int AnimationClip::SampleOn(GameObject& root, float time) const
{
    float t = LocalTime(time);
    int missing = 0;
    for (const Binding& b : curves) {
        GameObject* object = b.path.empty() ? &root : Descend(root, b.path);
        if (!object || !Apply(*object, b.property, b.curve.Evaluate(t))) ++missing;
    }
    return missing;
}

// A malformed curve rejects the whole clip, while an unknown property or a bad event is logged and
// skipped. Without a "name", a source such as "anims/walk.json" gives the name "walk".
std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::ordered_json& json, std::string_view source)
{
    if (!json.is_object()) {
        Log::Error("[Animation] Clip {} is not a JSON object", source);
        return std::nullopt;
    }
    AnimationClip clip;
    if (auto it = json.find("name"); it != json.end() && it->is_string()) {
        clip.name = it->get<std::string>();
    } else {
        clip.name = std::filesystem::path(std::string(source)).stem().string();
    }
    // "wrap" takes precedence: "loop" is looked at just when "wrap" is absent, even if the "wrap"
    // value is unknown.
    if (auto it = json.find("wrap"); it != json.end()) {
        auto mode = it->is_string() ? AnimationCurve::ParseWrapMode(it->get<std::string>()) : std::nullopt;
        if (!mode) Log::Error("[Animation] Clip {}: unknown wrap {}; playing once", source, it->dump());
        clip.wrapMode = mode.value_or(WrapMode::Clamp);
    } else if (auto loop = json.find("loop"); loop != json.end() && loop->is_boolean() && loop->get<bool>()) {
        clip.wrapMode = WrapMode::Loop;
    }
    if (auto it = json.find("curves"); it != json.end()) {
        if (!it->is_array()) {
            Log::Error("[Animation] Clip {}: \"curves\" is not a list", source);
            return std::nullopt;
        }
        for (const auto& c : *it) {
            if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
                Log::Error("[Animation] Clip {}: a curve without a property", source);
                return std::nullopt;
            }
            std::string propertyName = c["property"].get<std::string>();
            auto property = ParseProperty(propertyName);
            if (!property) {
                Log::Error("[Animation] Clip {}: unknown property \"{}\"; curve skipped", source, propertyName);
                continue;
            }
            auto curve = AnimationCurve::FromJson(c, source);
            if (!curve) return std::nullopt;
            std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
            clip.SetCurve(std::move(path), *property, std::move(*curve));
        }
    }
    if (auto it = json.find("events"); it != json.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name")
                || !e["name"].is_string()) {
                Log::Error("[Animation] Clip {}: bad event {}; skipped", source, e.dump());
                continue;
            }
            clip.AddEvent(e["time"].get<float>(), e["name"].get<std::string>());
        }
    }
    // Must come after the curves, because SetCurve raises the length to the last key. A valid
    // value given here replaces that result, longer or shorter.
    if (auto it = json.find("length"); it != json.end()) {
        if (it->is_number() && it->get<float>() >= 0) {
            clip.length = it->get<float>();
        } else {
            Log::Error("[Animation] Clip {}: bad length {}; using the last key", source, it->dump());
        }
    }
    return clip;
}

// Parses an asset once and hands the same clip to later callers that use the same path. Failures
// are not stored, so the next call tries again.
std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view assetPath)
{
    ClipCache& cache = Cache();
    if (!cache.registered) {
        cache.registered = true;
        Resources::RegisterCache("animation clips", [] {
            std::size_t released = 0;
            auto& clips = Cache().clips;
            for (auto it = clips.begin(); it != clips.end();) {
                // A count of 1 means the cache holds the last reference, so dropping the entry
                // frees the clip; clips still held elsewhere stay.
                if (it->second.use_count() == 1) {
                    it = clips.erase(it);
                    ++released;
                } else {
                    ++it;
                }
            }
            return released;
        });
    }
    if (auto it = cache.clips.find(assetPath); it != cache.clips.end()) return it->second;
    auto json = Resources::LoadJson(assetPath);
    if (!json) return nullptr;
    auto clip = FromJson(*json, assetPath);
    if (!clip) return nullptr;
    auto shared = std::make_shared<const AnimationClip>(std::move(*clip));
    cache.clips.emplace(std::string(assetPath), shared);
    return shared;
}

std::optional<AnimatedProperty> AnimationClip::ParseProperty(std::string_view name)
{
    // Two short forms are accepted besides the table. "alpha" and "color.a" give the same
    // property, so in one clip the later of the two wins for a given path.
    if (name == "alpha") return AnimatedProperty::ColorA;
    if (name == "rotation") return AnimatedProperty::LocalRotation;
    for (const auto& [p, n] : PROPERTIES)
        if (n == name) return p;
    return std::nullopt;
}

std::string_view AnimationClip::PropertyName(AnimatedProperty property)
{
    for (const auto& [p, n] : PROPERTIES)
        if (p == property) return n;
    return "";
}

}  // namespace Engine
