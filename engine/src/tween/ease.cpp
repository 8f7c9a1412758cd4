/*
 * Maps a progress from 0 to 1 onto an eased progress, and converts ease names to values and back.
 * Evaluate clamps its input and then picks one formula per ease; the bounce eases are all built
 * from OutBounce. The result starts at 0 and ends at 1, up to rounding, but the back and elastic
 * curves leave that range in between. Callers must therefore not treat the result as clamped.
 */
#include "engine/ease.h"

#include "engine/math.h"

#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

constexpr float BACK = 1.70158f;
// The in-out form halves its result, so it needs a larger constant to dip as far: both InBack and
// InOutBack reach about -0.1.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas that meet at 1. N equals D squared, so the first reaches 1 at t = 1 / D, about
// 0.364. The second is centred on 1.5 / D with its low point at 0.75, and is back at 1 when t = 2
// / D. The last two rebound less, down to 0.9375 and 0.984375.
float OutBounce(float t)
{
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1 / D) return N * t * t;
    if (t < 2 / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// Name and Parse both search this table, so a new ease needs an entry here and a larger array
// size, as well as a case in Evaluate.
constexpr std::array<std::pair<Ease, std::string_view>, 26> NAMES{{
    {Ease::Unset, "Unset"},
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float Easing::Evaluate(Ease ease, float t)
{
    using Mathf::PI;
    t = Mathf::Clamp01(t);
    switch (ease) {
    // An ease left unset behaves as linear.
    case Ease::Unset:
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * PI / 2);
    case Ease::OutSine:
        return std::sin(t * PI / 2);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // The second half mirrors the first. At t = 0.75 the base is 0.5, so the result is 1 -
        // 0.25 / 2 = 0.875.
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the end is set exactly; the
        // other exponential and elastic eases treat their ends for the same reason.
        return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
        return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack:
        return (BACK + 1) * t * t * t - BACK * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + (BACK + 1) * u * u * u + BACK * u * u;
    }
    case Ease::InOutBack:
        if (t < 0.5f) return (std::pow(2 * t, 2.0f) * ((BACK_IN_OUT + 1) * 2 * t - BACK_IN_OUT)) / 2;
        return (std::pow(2 * t - 2, 2.0f) * ((BACK_IN_OUT + 1) * (t * 2 - 2) + BACK_IN_OUT) + 2) / 2;
    case Ease::InElastic: {
        if (t == 0 || t == 1) return t;
        constexpr float C = 2 * PI / 3;
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * C);
    }
    case Ease::OutElastic: {
        if (t == 0 || t == 1) return t;
        constexpr float C = 2 * PI / 3;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * C) + 1;
    }
    case Ease::InOutElastic: {
        if (t == 0 || t == 1) return t;
        constexpr float C = 2 * PI / 4.5f;
        if (t < 0.5f) return -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * C)) / 2;
        return std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * C) / 2 + 1;
    }
    case Ease::InBounce:
        // Runs the bounce backwards in both time and value, so the small rebounds come first.
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half is a full bounce at half size. At t = 0.75 OutBounce(0.5) is 0.765625, which
        // gives about 0.883.
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached just for a value outside the listed cases, which then moves linearly.
    return t;
}

std::string_view Easing::Name(Ease ease)
{
    for (const auto& [e, name] : NAMES)
        if (e == ease) return name;
    return "Unset";
}

// Ignores case but needs the full name: "outquad" matches, "out quad" does not. "Unset" is a valid
// name, distinct from the empty result for an unknown one.
std::optional<Ease> Easing::Parse(std::string_view name)
{
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const auto& [e, n] : NAMES)
        if (same(n, name)) return e;
    return std::nullopt;
}

}  // namespace Engine
