#pragma once
// Easing curves: how a tween's progress (0..1 of its time) turns into progress of its value.
// The formulas are the standard ones (Penner's), so a designer's "OutBack" looks as expected.

#include <optional>
#include <string_view>

namespace Engine {

enum class Ease {
    Unset,  // no curve of its own: a tween with it uses the library's default (OutQuad)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // The eased progress at `t` (clamped to 0..1). Every curve gives 0 at 0 and 1 at 1; Back
    // and Elastic overshoot in between. Unset evaluates as Linear.
    static float Evaluate(Ease ease, float t);
    // The name as authored in data files ("OutQuad"); "Unset" for Unset.
    static std::string_view Name(Ease ease);
    // Reads an authored name, ignoring case; nullopt when it names no curve.
    static std::optional<Ease> Parse(std::string_view name);
};

}  // namespace Engine
