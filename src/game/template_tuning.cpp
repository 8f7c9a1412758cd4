#include "game/template_tuning.h"

#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/resources.h"

#include <cmath>
#include <cstdlib>

TemplateTuning TemplateTuning::Load(std::string_view templateName)
{
    std::string path = "templates/" + std::string(templateName) + ".json";
    std::optional<nlohmann::ordered_json> json = Engine::Resources::LoadJson(path);
    if (json && !json->is_object()) {
        Engine::Log::Error("[Templates] Tuning file {} is not an object; the template keeps its defaults", path);
        json.reset();
    }
    TemplateTuning tuning(json ? std::move(*json) : nlohmann::ordered_json::object(), path);
    tuning._loaded = json.has_value();
    return tuning;
}

TemplateTuning::TemplateTuning(nlohmann::ordered_json json, std::string source)
    : _json(std::move(json))
    , _source(std::move(source))
    , _loaded(_json.is_object())
{
    if (!_json.is_object()) _json = nlohmann::ordered_json::object();
}

const nlohmann::ordered_json* TemplateTuning::Find(std::string_view key) const
{
    auto it = _json.find(std::string(key));
    return it == _json.end() ? nullptr : &*it;
}

void TemplateTuning::BadValue(std::string_view key, std::string_view expected) const
{
    Engine::Log::Error("[Templates] {}: \"{}\" is not {}; the default is used", _source, key, expected);
}

float TemplateTuning::Float(std::string_view key, float fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    std::optional<float> number = Engine::Json::NumberAs<float>(*v);
    if (!number) {
        BadValue(key, "a finite number");
        return fallback;
    }
    return *number;
}

int TemplateTuning::Int(std::string_view key, int fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    std::optional<int> number = v->is_number_integer() ? Engine::Json::NumberAs<int>(*v) : std::nullopt;
    if (!number) {
        BadValue(key, "an integer in range");
        return fallback;
    }
    return *number;
}

bool TemplateTuning::Bool(std::string_view key, bool fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        BadValue(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string TemplateTuning::String(std::string_view key, std::string fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        BadValue(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

Engine::Vector2 TemplateTuning::Vector(std::string_view key, Engine::Vector2 fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    std::optional<float> x, y;
    if (v->is_array() && v->size() == 2) {
        x = Engine::Json::NumberAs<float>((*v)[0]);
        y = Engine::Json::NumberAs<float>((*v)[1]);
    } else if (v->is_object() && v->contains("x") && v->contains("y")) {
        x = Engine::Json::NumberAs<float>((*v)["x"]);
        y = Engine::Json::NumberAs<float>((*v)["y"]);
    }
    if (x && y) return {*x, *y};
    BadValue(key, "a vector [x, y] of finite numbers");
    return fallback;
}

Engine::Color TemplateTuning::Colour(std::string_view key, Engine::Color fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    if (v->is_string()) {
        std::string text = v->get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            char* end = nullptr;
            unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                if (text.size() == 7) return Engine::Color::Hex(static_cast<unsigned>(value));
                return Engine::Color::Hex(static_cast<unsigned>(value >> 8), (value & 0xff) / 255.0f);
            }
        }
    }
    BadValue(key, "a colour \"#rrggbb\"");
    return fallback;
}

Engine::Ease TemplateTuning::EaseCurve(std::string_view key, Engine::Ease fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    if (v->is_string())
        if (auto ease = Engine::Easing::Parse(v->get<std::string>())) return *ease;
    BadValue(key, "the name of an easing curve");
    return fallback;
}

Engine::AnimationCurve TemplateTuning::Curve(std::string_view key, Engine::AnimationCurve fallback) const
{
    const auto* v = Find(key);
    if (!v) return fallback;
    if (auto curve = Engine::AnimationCurve::FromJson(*v, _source + ": " + std::string(key))) return *curve;
    return fallback;
}
