/*
 * Pins down how keyframe curves turn a time into a value, keep their keys sorted and survive a
 * trip through JSON. Small builders make curves with chosen wrap modes, tangents or a step, and a
 * table pairs each curve with a time and the value expected there. The JSON test comes back to
 * some of the same numbers, so an authored curve has to agree with one built in code. JSON that
 * cannot be read as a curve must give no curve and one logged error naming its source.
 */
#include "engine/animation_curve.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::WrapMode;

namespace {

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// The line runs from 0 to 1 in one unit of time, so the value read is the wrapped time itself.
AnimationCurve Wrapped(WrapMode pre, WrapMode post)
{
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

// A key lists time, value, incoming and outgoing tangent. Between two keys only the first one's
// outgoing and the second one's incoming tangent shape the curve, so the outer two are left at 0.
AnimationCurve Tangents(float out, float in) { return AnimationCurve({{0, 0, 0, out}, {1, 1, in, 0}}); }

AnimationCurve Step()
{
    // An infinite tangent on the segment turns interpolation off: the value holds at 2 until the
    // second key's time and is 5 from there.
    constexpr float INF = std::numeric_limits<float>::infinity();
    return AnimationCurve({{0, 2, 0, INF}, {1, 5, INF, 0}});
}

}  // namespace

TEST(AnimationCurveTest, EvaluatesKeysTangentsAndWraps)
{
    // Ease-in-out at a quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625. Tangents of 3 add 3 *
    // 0.140625 and take away 3 * 0.046875, giving 0.4375. Ping-pong at 1.25 is on its way back, at
    // 2 - 1.25 = 0.75.
    const CurveCase cases[] = {
        {"linear middle", AnimationCurve::Linear(0, 0, 1, 2), 0.5f, 1},
        {"linear quarter", AnimationCurve::Linear(0, 0, 1, 2), 0.25f, 0.5f},
        {"clamped after", AnimationCurve::Linear(0, 0, 1, 2), 2, 2},
        {"clamped before", AnimationCurve::Linear(0, 0, 1, 2), -1, 0},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.3f, 3},
        {"constant outside", AnimationCurve::Constant(0, 1, 3), 7, 3},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"slope-one tangents are a line", Tangents(1, 1), 0.25f, 0.25f},
        {"steep tangents", Tangents(3, 3), 0.25f, 0.4375f},
        {"steep tangents middle", Tangents(3, 3), 0.5f, 0.5f},
        {"step holds", Step(), 0.99f, 2},
        {"step lands", Step(), 1, 5},
        {"loop after", Wrapped(WrapMode::Clamp, WrapMode::Loop), 1.25f, 0.25f},
        {"ping-pong after", Wrapped(WrapMode::Clamp, WrapMode::PingPong), 1.25f, 0.75f},
        {"ping-pong two cycles on", Wrapped(WrapMode::Clamp, WrapMode::PingPong), 2.25f, 0.25f},
        {"loop before", Wrapped(WrapMode::Loop, WrapMode::Clamp), -0.25f, 0.75f},
        {"ping-pong before", Wrapped(WrapMode::PingPong, WrapMode::Clamp), -0.25f, 0.25f},
        {"empty", AnimationCurve(), 0.5f, 0},
        {"one key", AnimationCurve({{0.5f, 4, 0, 0}}), 9, 4},
    };
    for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, KeysStayInTimeOrder)
{
    AnimationCurve c;
    c.AddKey({1, 10, 0, 0});
    c.AddKey({0, 0, 0, 0});
    // AddKey returns the index where the key landed: 0.5 goes between the keys at 0 and 1,
    // although it was added last.
    EXPECT_EQ(c.AddKey({0.5f, 5, 0, 0}), 1u);
    EXPECT_EQ(c.AddKey({0.5f, 6, 0, 0}), 1u);  // same time: replaced
    ASSERT_EQ(c.Length(), 3u);
    EXPECT_FLOAT_EQ(c.Keys()[1].value, 6);
    EXPECT_FLOAT_EQ(c.Duration(), 1);
}

TEST(AnimationCurveTest, ReadsAuthoredJson)
{
    auto straight = AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 0], [1, 2], [2, 0]]})"), "test");
    ASSERT_TRUE(straight);
    EXPECT_NEAR(straight->Evaluate(0.5f), 1, 1e-6f);
    EXPECT_NEAR(straight->Evaluate(1.5f), 1, 1e-6f);

    auto smooth = AnimationCurve::FromJson(
        nlohmann::json::parse(R"({"keys": [[0, 0], [1, 1], [2, 0]], "smooth": true, "postWrap": "loop"})"), "test");
    ASSERT_TRUE(smooth);
    EXPECT_NEAR(smooth->Evaluate(0.5f), 0.5f, 1e-6f);  // flat ends, flat top: smoothstep
    EXPECT_NEAR(smooth->Evaluate(0.25f), 0.15625f, 1e-6f);
    // The keys span two units, so looping brings 2.5 back to 0.5.
    EXPECT_NEAR(smooth->Evaluate(2.5f), 0.5f, 1e-6f);

    // A bare array of key objects is accepted as well as an object with "keys", and so is the
    // order-preserving JSON type. The tangents of 3 give the same 0.4375 as in the table above.
    auto keyed = AnimationCurve::FromJson(
        nlohmann::ordered_json::parse(
            R"([{"time": 0, "value": 0, "out": 3}, {"time": 1, "value": 1, "in": 3}, {"time": 2, "value": 7, "step": true}])"),
        "test");
    ASSERT_TRUE(keyed);
    EXPECT_NEAR(keyed->Evaluate(0.25f), 0.4375f, 1e-5f);

    // Written out and read back, a curve evaluates the same.
    auto again = AnimationCurve::FromJson(smooth->ToJson(), "again");
    ASSERT_TRUE(again);
    // The last time lies beyond the final key at 2, so the two curves agree there only if the wrap
    // mode was written out and read back too.
    for (float t : {0.1f, 0.7f, 1.3f, 3.9f}) EXPECT_NEAR(again->Evaluate(t), smooth->Evaluate(t), 1e-6f);
}

TEST(AnimationCurveTest, BadJsonIsReportedOnce)
{
    const char* bad[] = {R"({"points": []})", R"({"keys": [[0]]})", R"({"keys": [["a", 1]]})", R"(5)"};
    for (const char* text : bad) {
        // A fresh capture for each text keeps the count of one from including errors of the texts
        // before it.
        Engine::LogCapture log;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(text), "levels/bad.json")) << text;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u) << text;
        EXPECT_TRUE(log.Contains("levels/bad.json")) << text;
    }
    Engine::LogCapture log;
    // An unknown wrap name does not reject the curve: it is logged, and the mode falls back to
    // Clamp.
    auto odd = AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 1]], "postWrap": "bounce"})"), "x");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->postWrapMode, WrapMode::Clamp);
    EXPECT_TRUE(log.Contains("[Animation]"));
}
