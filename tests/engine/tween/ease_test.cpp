/*
 * Holds the easing functions to known values at five points, checks that progress outside 0 to 1
 * is clamped, and checks that names convert both ways. One table drives all three tests, so a
 * curve added to it is covered by each of them.
 */
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <array>

using Engine::Ease;
using Engine::Easing;

namespace {

// The values pair by position with the times in the first test, so both arrays must keep the same
// order and length.
struct EaseCase {
    Ease ease;
    std::array<float, 5> values;  // at t = 0, 0.25, 0.5, 0.75, 1
};

const EaseCase EASE_CASES[] = {
    {Ease::Linear, {0.000000f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
    {Ease::InSine, {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {Ease::OutSine, {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {Ease::InOutSine, {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {Ease::InQuad, {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {Ease::OutQuad, {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {Ease::InOutQuad, {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {Ease::InCubic, {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {Ease::OutCubic, {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {Ease::InOutCubic, {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {Ease::InBack, {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
    {Ease::OutBack, {0.000000f, 0.817410f, 1.087698f, 1.064137f, 1.000000f}},
    {Ease::InOutBack, {0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
    {Ease::InBounce, {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
    {Ease::OutBounce, {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
    {Ease::InOutBounce, {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
    {Ease::OutElastic, {0.000000f, 0.911612f, 1.015625f, 1.005524f, 1.000000f}},
};

}  // namespace

TEST(EaseTest, StandardCurvesAtQuarterSteps)
{
    constexpr std::array<float, 5> TIMES{0, 0.25f, 0.5f, 0.75f, 1};
    for (const EaseCase& c : EASE_CASES)
        for (std::size_t i = 0; i < TIMES.size(); ++i)
            EXPECT_NEAR(Easing::Evaluate(c.ease, TIMES[i]), c.values[i], 1e-5f)
                << Easing::Name(c.ease) << " at " << TIMES[i];
}

// Only the progress is clamped, not the result: OutBack may still return 1.087698 halfway, but at
// 1.5 it has to give its end value.
TEST(EaseTest, ProgressOutsideZeroToOneIsClamped)
{
    for (const EaseCase& c : EASE_CASES) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, -0.5f), 0.0f, 1e-6f) << Easing::Name(c.ease);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.5f), 1.0f, 1e-6f) << Easing::Name(c.ease);
    }
}

TEST(EaseTest, NamesReadBackIgnoringCase)
{
    for (const EaseCase& c : EASE_CASES) EXPECT_EQ(Easing::Parse(Easing::Name(c.ease)), c.ease);
    EXPECT_EQ(Easing::Parse("outquad"), Ease::OutQuad);
    // Unset is a valid name although it has no curve in the table; an unknown name gives an empty
    // optional instead, so the two can be told apart.
    EXPECT_EQ(Easing::Parse("Unset"), Ease::Unset);
    EXPECT_FALSE(Easing::Parse("Wobble").has_value());
}
