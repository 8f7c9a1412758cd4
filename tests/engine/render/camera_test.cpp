// Camera conversions between world, viewport and screen points for the portrait shapes the
// game runs on.

#include "render_fixture.h"

#include "engine/camera_projection.h"
#include "engine/transform.h"

using Engine::Camera;
using Engine::Vector2;

namespace {

// A target size in pixels with a camera placed on it. The orthographic size is half the view's
// height in world units.
struct ShapeCase {
    const char* name;
    int width, height;
    float orthographicSize;
    Vector2 position;
};

void ExpectNear(Vector2 a, Vector2 b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// In all three shapes the size times the aspect is about 5.081, so the view is equally wide:
// 9.032986 * 540 / 960 and 6.774740 * 720 / 960 both give it. The positions are off the origin to
// catch a forgotten offset.
const ShapeCase SHAPES[] = {
    {"9:16", 540, 960, 9.032986f, {0, 7}},
    {"9:19.5", 540, 1170, 11.008952f, {1.5f, -3}},
    {"3:4", 720, 960, 6.774740f, {-2, 40}},
};

}  // namespace

class CameraTest : public RenderTest::RenderFixture { };

// RenderFixture is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CameraShapes : public RenderTest::RenderFixture, public ::testing::WithParamInterface<ShapeCase> { };

TEST_P(CameraShapes, ConversionsRoundTripAndMeetAtTheCorners)
{
    const ShapeCase& c = GetParam();
    Camera::SetTargetSize(c.width, c.height);
    camera->orthographicSize = c.orthographicSize;
    camera->GetTransform().SetPosition(c.position);

    float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(camera->Aspect(), aspect);
    EXPECT_EQ(camera->PixelWidth(), c.width);
    EXPECT_EQ(camera->PixelHeight(), c.height);

    // The view's corners and centre.
    float halfWidth = c.orthographicSize * aspect;
    // For 9:16 the half width is 5.081 and the centre (0, 7), which puts this corner near (-5.081,
    // -2.033).
    ExpectNear(camera->ViewportToWorldPoint({0, 0}), c.position - Vector2{halfWidth, c.orthographicSize}, 1e-4f,
        "bottom-left");
    ExpectNear(
        camera->ViewportToWorldPoint({1, 1}), c.position + Vector2{halfWidth, c.orthographicSize}, 1e-4f, "top-right");
    ExpectNear(camera->WorldToScreenPoint(c.position), {c.width / 2.0f, c.height / 2.0f}, 1e-3f, "centre");
    ExpectNear(camera->ScreenToWorldPoint({0, 0}), c.position - Vector2{halfWidth, c.orthographicSize}, 1e-4f,
        "screen origin");
    // Screen y grows upwards: a point above the centre is higher on the screen.
    EXPECT_GT(camera->WorldToScreenPoint(c.position + Vector2{0, 1}).y, c.height / 2.0f);

    // The point (100, -100) lies outside the view in all shapes, so the conversions must not
    // clamp.
    const Vector2 points[] = {{0, 0}, {3.25f, -1.5f}, {-4.9f, 12}, c.position, {100, -100}};
    for (Vector2 p : points) {
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 1e-3f, "world-screen-world");
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 1e-3f, "world-viewport-world");
        ExpectNear(camera->ScreenToViewportPoint(camera->ViewportToScreenPoint(camera->WorldToViewportPoint(p))),
            camera->WorldToViewportPoint(p), 1e-5f, "viewport-screen-viewport");
    }
    const Vector2 screens[] = {{0, 0}, {c.width * 1.0f, c.height * 1.0f}, {17, 333}};
    for (Vector2 s : screens)
        ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s)), s, 1e-2f, "screen-world-screen");

    // The fitted width the game uses: half-height = 5.0810546875 / aspect keeps 10.16 units across.
    camera->orthographicSize = 5.0810546875f / camera->Aspect();
    // Both points share one height, so their x distance is the full width, 2 * 5.0810546875,
    // whatever the aspect or position.
    float across = camera->ViewportToWorldPoint({1, 0.5f}).x - camera->ViewportToWorldPoint({0, 0.5f}).x;
    EXPECT_NEAR(across, 10.162109375f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Portrait, CameraShapes, ::testing::ValuesIn(SHAPES), [](const auto& info) {
    std::string name = info.param.name;
    // Colons and dots are not allowed in test names: "9:19.5" becomes "Aspect9_19_5".
    for (char& ch : name)
        if (ch == ':' || ch == '.') ch = '_';
    return "Aspect" + name;
});

TEST_F(CameraTest, HalfScreenAspectGivesTheDocumentedHeight)
{
    Camera::SetTargetSize(540, 1080);
    float height = 5.0810546875f / camera->Aspect();
    EXPECT_FLOAT_EQ(height, 10.162109375f);
}

TEST_F(CameraTest, ViewportRectOffsetsScreenPoints)
{
    Camera::SetTargetSize(540, 960);
    // The rectangle is in fractions of the target: x runs from 270 to 540 and y from 240 to 720.
    // Its centre is (405, 480), and half the view's width is 2 * 270 / 480 = 1.125 units.
    camera->rect = {0.5f, 0.25f, 0.5f, 0.5f};
    camera->orthographicSize = 2;
    EXPECT_FLOAT_EQ(camera->Aspect(), 270.0f / 480.0f);
    Vector2 centre = camera->WorldToScreenPoint({0, 0});
    EXPECT_NEAR(centre.x, 405, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    Vector2 back = camera->ScreenToWorldPoint({270, 240});  // the viewport's bottom-left corner
    EXPECT_NEAR(back.x, -2 * 270.0f / 480.0f, 1e-4f);
    EXPECT_NEAR(back.y, -2, 1e-4f);
}

TEST_F(CameraTest, ForcedAspectOverridesThePixelShape)
{
    camera->SetAspect(0.5f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5f);
    camera->ResetAspect();
    // No target size is set in this test, so the expected shape relies on the fixture providing
    // 540 by 960.
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheFirst)
{
    EXPECT_EQ(Camera::Main(), camera);
    Engine::GameObject* other = Engine::GameObject::Create("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    // From here on neither camera carries the main tag, so the choice falls to the first one that
    // can be used.
    camera->GetGameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), camera);  // first enabled
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // The second camera is still enabled itself; its inactive object is what rules it out, and
    // with no candidate left the result is null.
    second->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
