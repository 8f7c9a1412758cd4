// Object template tuning (assets/templates/*.json): every key read with every reader, as the
// templates do, keeps a value or its default.

#include "fuzz/fuzz_target.h"

#include "game/template_tuning.h"

#include "engine/log.h"

SKYHOP_FUZZ_TARGET(Template)
{
    Engine::Log::SetEcho(false);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(FuzzTargets::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    TemplateTuning tuning(json, "templates/Fuzz.json");
    if (!json.is_object()) return 0;
    for (const auto& [key, value] : json.items()) {
        (void)tuning.Float(key, 1);
        (void)tuning.Int(key, 1);
        (void)tuning.Bool(key, true);
        (void)tuning.String(key, "");
        (void)tuning.Vector(key, {1, 1});
        (void)tuning.Colour(key, Engine::Color::White());
        (void)tuning.EaseCurve(key, Engine::Ease::Linear);
        Engine::AnimationCurve curve = tuning.Curve(key, Engine::AnimationCurve::Linear(0, 0, 1, 1));
        (void)curve.Evaluate(0.5f);
    }
    return 0;
}
