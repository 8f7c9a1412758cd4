// Rectangles from anchors, pivot, anchored position and size; scale about the pivot; canvas
// scaling for the portrait shapes the game runs on; the safe area with and without the notch.

#include "ui_fixture.h"

#include "engine/screen.h"

using Engine::Rect;
using Engine::Vector2;

namespace {

// One row of inputs for a node placed straight under the canvas. The expected rectangle is x, y,
// width and height measured from the bottom left corner, with y up.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in a 540 × 960 parent
};

// The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor point plus
// anchoredPosition. For top_left_pivot that point is (10, 960 - 20), and the height of 50 hangs
// below it, so y is 890. For stretched_inset the size is 540 - 40 by 960 - 100, centred, which
// leaves margins of 20 and 50.
const RectCase RECTS[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
    {"top_left_pivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 890, 100, 50}},
    {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
    {"stretched_inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 500, 860}},
    {"bottom_strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 80}, {0, 30, 540, 80}},
    {"right_pivot", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 0}, {60, 60}, {475, 450, 60, 60}},
};

void ExpectRect(const Rect& a, const Rect& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.width, b.width, 1e-3f) << what;
    EXPECT_NEAR(a.height, b.height, 1e-3f) << what;
}

}  // namespace

class RectTransformTest : public UiTest::UiFixture { };

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsGiveTheRectangle)
{
    for (const RectCase& c : RECTS) {
        // The node starts with zeros and the row is written over them. No frame runs before the
        // rectangle is read, so it has to follow the fields as they are now.
        auto* rect = Node(c.name, {}, {}, {});
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.anchoredPosition;
        rect->sizeDelta = c.sizeDelta;
        ExpectRect(rect->CanvasRect(), c.expected, c.name);
    }
}

TEST_F(RectTransformTest, OffsetsMoveTheCornersOnly)
{
    auto* rect = Node("r", {}, {}, {});
    rect->Stretch();
    rect->SetOffsetMin({10, 20});
    // The offsets are measured from the parent's corners: the lower corner is (10, 20) and the
    // upper (540 - 30, 960 - 40), giving 500 × 900. Setting the upper one must leave the lower one
    // where it was.
    rect->SetOffsetMax({-30, -40});
    ExpectRect(rect->CanvasRect(), {10, 20, 500, 900}, "inset");
    EXPECT_NEAR(rect->OffsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rect->OffsetMax().y, -40, 1e-4f);
}

TEST_F(RectTransformTest, ScaleActsAboutThePivotAndReachesChildren)
{
    auto* panel = Node("panel", {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* child = Node("child", {0, 0}, {0, 0}, {20, 20}, &panel->GetGameObject());
    // With anchor and pivot both at zero, the child's corner sits on the panel's corner, so it
    // shows directly where the scaled panel puts its children.
    child->pivot = {0, 0};
    panel->GetTransform().SetLocalScale({0.5f, 0.5f});
    // Unscaled, the panel is 200 × 100 at (170, 430). Halved about its centre (270, 480) it starts
    // at (220, 455), and the child's 20 becomes 10.
    ExpectRect(panel->CanvasRect(), {220, 455, 100, 50}, "panel");
    ExpectRect(child->CanvasRect(), {220, 455, 10, 10}, "child");
    panel->GetTransform().SetLocalScale({0, 0});
    EXPECT_FLOAT_EQ(child->CanvasRect().width, 0);
}

TEST_F(RectTransformTest, CanvasScalesTheReferenceResolutionToTheScreen)
{
    struct ScaleCase {
        Vector2 screen;
        float match;
        float scale;
    };
    // Match 0 takes the width ratio and match 1 the height ratio: 1080 / 540 = 2 against 2340 /
    // 960 = 2.4375. At 720 × 1280 both ratios are equal, so a match of 0.5 changes nothing.
    const ScaleCase cases[] = {
        {{540, 960}, 0, 1},
        {{1080, 1920}, 0, 2},
        {{1080, 2340}, 0, 2},
        {{1080, 2340}, 1, 2340.0f / 960},
        {{720, 1280}, 0.5f, 720.0f / 540},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(Engine::Canvas::ScaleFactorFor({540, 960}, c.match, c.screen), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    Engine::Screen::SetSizeOverride(Vector2{1080, 2340});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // The canvas's size is the screen divided by the scale: 2340 / 2 = 1170 units high, more than
    // the reference's 960.
    EXPECT_NEAR(canvas->size().y, 1170, 1e-3f);
}

TEST_F(RectTransformTest, SafeAreaIsTheWholeScreenUnlessTheNotchIsSimulated)
{
    Rect whole = Engine::Screen::SafeArea();
    ExpectRect(whole, {0, 0, 540, 960}, "no notch");
    Engine::Screen::SetSimulatedNotch(true);
    // The insets are 34 at the y = 0 edge and 24 at the other for a width of 540. The simulated
    // notch stays on when the size changes below, and both insets double with the width.
    ExpectRect(Engine::Screen::SafeArea(), {0, 34, 540, 960 - 34 - 24}, "notch");
    Engine::Screen::SetSizeOverride(Vector2{1080, 1920});
    ExpectRect(Engine::Screen::SafeArea(), {0, 68, 1080, 1920 - 68 - 48}, "notch at twice the size");
}

TEST_F(RectTransformTest, PlayColumnIsPortraitInEveryWindowShape)
{
    struct ColumnCase {
        Vector2 window;
        Rect column;
    };
    // A window wider than 3:4 gets a centred column of three quarters of its height: 768 × 0.75 =
    // 576, starting at (1366 - 576) / 2 = 395. The 1 × 1 window checks that the column never
    // shrinks to nothing.
    const ColumnCase cases[] = {
        {{540, 960}, {0, 0, 540, 960}},
        {{360, 640}, {0, 0, 360, 640}},
        {{768, 1024}, {0, 0, 768, 1024}},    // exactly 3:4: all column
        {{1080, 2400}, {0, 0, 1080, 2400}},  // taller than 9:16: all column, more sky
        {{1366, 768}, {395, 0, 576, 768}},
        {{1920, 1080}, {555, 0, 810, 1080}},
        {{1, 1}, {0, 0, 1, 1}},
    };
    for (const ColumnCase& c : cases) {
        std::string what = std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y));
        ExpectRect(Engine::Screen::ColumnOf(c.window), c.column, what.c_str());
        Engine::Screen::SetSizeOverride(c.window);
        // Width and Height report the column, not the window; the window's own width has to be
        // asked for separately.
        EXPECT_EQ(Engine::Screen::Width(), int(c.column.width)) << what;
        EXPECT_EQ(Engine::Screen::Height(), int(c.column.height)) << what;
        EXPECT_EQ(Engine::Screen::WindowWidth(), int(c.window.x)) << what;
    }
    // The notch insets the column, scaled by the column's width, not the window's.
    Engine::Screen::SetSizeOverride(Vector2{1920, 1080});
    Engine::Screen::SetSimulatedNotch(true);
    // The scale is 1.5, so the insets are 51 and 36, and 58 is the sum of 34 and 24 before
    // scaling.
    const float k = 810.0f / 540;
    ExpectRect(Engine::Screen::SafeArea(), {0, 34 * k, 810, 1080 - 58 * k}, "notch in the column");
}

TEST_F(RectTransformTest, ExpandingCanvasFitsTheReferenceBothWays)
{
    struct ScaleCase {
        Vector2 screen;
        float scale;
    };
    // The smaller of the width and height fits: the whole 540 × 960 reference is always inside.
    const ScaleCase cases[] = {
        {{540, 960}, 1},
        {{360, 640}, 360.0f / 540},
        {{768, 1024}, 1024.0f / 960},
        {{1080, 2400}, 2},
        {{576, 768}, 0.8f},
        {{810, 1080}, 1.125f},
    };
    for (const ScaleCase& c : cases) {
        float s = Engine::Canvas::ScaleFactorFor({540, 960}, Engine::ScreenMatchMode::Expand, 0, c.screen);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // Dividing the screen by the scale gives the canvas's size in units, which may exceed the
        // reference on one side but must not fall below it on either.
        EXPECT_GE(c.screen.x / s, 540 - 1e-2f);
        EXPECT_GE(c.screen.y / s, 960 - 1e-2f);
    }
    canvas->screenMatchMode = Engine::ScreenMatchMode::Expand;
    Engine::Screen::SetSizeOverride(Vector2{1920, 1080});  // a 810 × 1080 column
    EXPECT_NEAR(canvas->ScaleFactor(), 1.125f, 1e-4f);
    // The width shows that the column is used: 810 / 1.125 = 720, where the full window would give
    // about 1707. The scale alone could not tell them apart, since the height decides it in both
    // cases.
    EXPECT_NEAR(canvas->size().x, 720, 1e-2f);
    EXPECT_NEAR(canvas->size().y, 960, 1e-2f);
}
