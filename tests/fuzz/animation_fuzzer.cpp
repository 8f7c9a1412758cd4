// Animation clips (assets/animations/*.json): a clip or a refusal, and a clip samples anywhere.

#include "fuzz/fuzz_target.h"

#include "engine/animation_clip.h"
#include "engine/log.h"

SKYHOP_FUZZ_TARGET(Animation)
{
    Engine::Log::SetEcho(false);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(FuzzTargets::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    std::optional<Engine::AnimationClip> clip = Engine::AnimationClip::FromJson(json, "fuzz");
    if (!clip) return 0;
    for (float t : {-1.0f, 0.0f, 0.25f, 1.0f, 1e6f}) {
        const float local = clip->LocalTime(t);
        for (const auto& binding : clip->curves) (void)binding.curve.Evaluate(local);
    }
    return 0;
}
