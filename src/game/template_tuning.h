#pragma once
// The authored tuning values of one object template, read from assets/templates/<name>.json
// through the engine's field reader. A missing or damaged file logs one error naming it and
// every value keeps the default the template was written with; a value of the wrong type logs
// one error naming the file and the key and keeps its default.

#include "engine/animation_curve.h"
#include "engine/ease.h"
#include "engine/field_reader.h"
#include "engine/math.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>

class TemplateTuning {
public:
    // Reads "templates/<templateName>.json".
    static TemplateTuning Load(std::string_view templateName);
    // Tuning from JSON already read (tests); `source` names it in error lines.
    TemplateTuning(nlohmann::ordered_json json, std::string source);

    bool Loaded() const { return _loaded; }
    const std::string& GetSource() const { return _source; }

    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string fallback) const;
    Engine::Vector2 Vector(std::string_view key, Engine::Vector2 fallback) const;
    // A colour as "#rrggbb" or "#rrggbbaa".
    Engine::Color Colour(std::string_view key, Engine::Color fallback) const;
    // An easing curve by its authored name ("OutSine").
    Engine::Ease EaseCurve(std::string_view key, Engine::Ease fallback) const;
    // A curve in the AnimationCurve JSON form.
    Engine::AnimationCurve Curve(std::string_view key, Engine::AnimationCurve fallback) const;

    // The start of every line about a tuning file.
    static constexpr const char* LOG_PREFIX = "[Templates] ";

private:
    template <class T> T Value(std::string_view key, T fallback) const;
    Engine::Json::Reader& ReaderFor(std::string_view key) const;
    void Refused(std::string_view key) const;

    nlohmann::ordered_json _json;
    std::string _source;
    bool _loaded = false;
    mutable Engine::Json::Reader _reader;
    mutable std::set<std::string, std::less<>> _refusedKeys;
};
