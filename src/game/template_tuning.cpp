/*
 * Looks up one template's tuning values in a JSON object and hands back the caller's default
 * wherever a key is absent or its value is refused. Load reads the file, and the plain typed
 * getters go through Value, while EaseCurve and Curve do their own lookup. Value and EaseCurve
 * share a set of refused keys, which is why const getters change mutable state.
 */
#include "game/template_tuning.h"

#include "engine/log.h"

TemplateTuning TemplateTuning::Load(std::string_view templateName)
{
    std::string path = "templates/" + std::string(templateName) + ".json";
    Engine::Json::Reader reader(LOG_PREFIX, path);
    std::optional<nlohmann::ordered_json> json = reader.LoadObject(path);
    TemplateTuning tuning(json ? std::move(*json) : nlohmann::ordered_json::object(), path);
    // The constructor would count the empty object that stands in for an unread file as loaded, so
    // the flag is set again from the read itself.
    tuning._loaded = json.has_value();
    return tuning;
}

TemplateTuning::TemplateTuning(nlohmann::ordered_json json, std::string source)
    : _json(std::move(json))
    , _source(std::move(source))
    , _loaded(_json.is_object())
    , _reader(LOG_PREFIX, _source)
{
    // The getters look keys up in an object, so other JSON becomes an empty one after _loaded has
    // noted the difference.
    if (!_json.is_object()) _json = nlohmann::ordered_json::object();
}

Engine::Json::Reader& TemplateTuning::ReaderFor(std::string_view key) const
{
    // A template is built many times from one tuning file: each refused key is said once.
    _reader.SetGathering(_refusedKeys.contains(key));
    _reader.ClearGathered();
    return _reader;
}

void TemplateTuning::Refused(std::string_view key) const { _refusedKeys.emplace(key); }

template <class T> T TemplateTuning::Value(std::string_view key, T fallback) const
{
    const std::size_t refused = _reader.RefusedFields();
    // ReadField writes into fallback, which serves as both default and result. A rise in the
    // refusal count, say from 2 to 3, marks the key as refused.
    Engine::Json::ReadField(_json, key, fallback, ReaderFor(key));
    if (_reader.RefusedFields() != refused) Refused(key);
    return fallback;
}

float TemplateTuning::Float(std::string_view key, float fallback) const { return Value(key, fallback); }

int TemplateTuning::Int(std::string_view key, int fallback) const { return Value(key, fallback); }

bool TemplateTuning::Bool(std::string_view key, bool fallback) const { return Value(key, fallback); }

std::string TemplateTuning::String(std::string_view key, std::string fallback) const
{
    return Value(key, std::move(fallback));
}

Engine::Vector2 TemplateTuning::Vector(std::string_view key, Engine::Vector2 fallback) const
{
    return Value(key, fallback);
}

Engine::Color TemplateTuning::Colour(std::string_view key, Engine::Color fallback) const
{
    return Value(key, fallback);
}

Engine::Ease TemplateTuning::EaseCurve(std::string_view key, Engine::Ease fallback) const
{
    const Engine::Json::Value* json = Engine::Json::Present(_json, key);
    if (!json) return fallback;
    if (json->is_string())
        if (auto ease = Engine::Easing::Parse(json->get<std::string>())) return *ease;
    ReaderFor(key).RefuseField(key, "the name of an easing curve");
    // Recorded only after the refusal: a key already in the set would have its first error line
    // held back too.
    Refused(key);
    return fallback;
}

Engine::AnimationCurve TemplateTuning::Curve(std::string_view key, Engine::AnimationCurve fallback) const
{
    const Engine::Json::Value* json = Engine::Json::Present(_json, key);
    if (!json) return fallback;
    // The curve's own reader names the file and the field in its one line.
    if (auto curve = Engine::AnimationCurve::FromJson(*json, _source + ": field \"" + std::string(key) + "\""))
        return *curve;
    return fallback;
}
