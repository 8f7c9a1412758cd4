// Frames drawn offscreen, judged by measured pixels: where a sprite is drawn and where the
// background shows, mirroring, transparency and drawing order.

#include "render_fixture.h"

#include "engine/resources.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"

#include <limits>

using Engine::Color;
using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::Vector2;
using namespace RenderTest;

namespace {

// Places sprites in world units, draws a frame and compares single pixels with the colour expected
// there. AddSprite uses 100 pixels per unit, the camera's own scale, so the 100-pixel square
// covers one unit, or 100 target pixels, around its position. Tests change the returned component
// or its transform between calls to Draw, and each Draw shows the state at that moment. World
// points go through the camera's projection in PixelAtWorld, while Pixel takes target coordinates
// directly. The log and the renderer's texture store are checked where pixels cannot tell.
SpriteRenderer* AddSprite(const char* name, const std::string& picture, Vector2 at, Color color = Color::White())
{
    GameObject* o = GameObject::Create(name);
    o->GetTransform().SetPosition(at);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->sprite = Engine::Sprite(picture, 100);
    sprite->color = color;
    return sprite;
}

struct PlacementCase {
    Vector2 position;
    Vector2 scale;
    Vector2 inside;   // world points that must show the sprite
    Vector2 outside;  // and one that must show the background
};

}  // namespace

class SpriteFrame : public RenderFixture { };

// RenderFixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SpritePlacement : public RenderFixture, public ::testing::WithParamInterface<PlacementCase> { };

TEST_P(SpritePlacement, SpriteCoversItsRectangleAndNothingElse)
{
    const PlacementCase& c = GetParam();
    SpriteRenderer* s = AddSprite("square", "square", c.position, Color(1, 0, 0));
    s->GetTransform().SetLocalScale(c.scale);
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld(c.inside), {255, 0, 0, 255})) << "inside " << c.inside.x << "," << c.inside.y;
    EXPECT_TRUE(Near(PixelAtWorld(c.outside), ToRgba(BACKGROUND))) << "outside " << c.outside.x << "," << c.outside.y;
    // The target's corner is about (-2.65, 4.75) in the world, clear of every placement listed
    // below.
    EXPECT_TRUE(Near(Pixel(5, 5), ToRgba(BACKGROUND)));
}

// The points lie close to the edges. In the third case the square at (-1, -3), scaled by 2 and
// 0.5, covers x -2 to 0 and y -3.25 to -2.75: (-1.9, -3.2) is just inside and (-1, -3.3) just
// below. The negative scale in the last case mirrors the square but must not make it vanish.
INSTANTIATE_TEST_SUITE_P(Frames, SpritePlacement,
    ::testing::Values(PlacementCase{{0, 0}, {1, 1}, {0.4f, 0.4f}, {0.6f, 0}},
        PlacementCase{{1, 2}, {1, 1}, {1.45f, 2.45f}, {1, 2.6f}},
        PlacementCase{{-1, -3}, {2, 0.5f}, {-1.9f, -3.2f}, {-1, -3.3f}},
        PlacementCase{{0, 0}, {-1, 1}, {-0.4f, 0.4f}, {-0.6f, 0}}));

TEST_F(SpriteFrame, SpriteOfOwnSizeUsesThePictureAndPixelsPerUnit)
{
    SpriteRenderer* s = AddSprite("tall", "tall", {0, 0});
    // The picture is 50 × 200 pixels, which at 100 per unit gives 0.5 × 2. The points below fall
    // just inside and outside the edges at x 0.25 and y 1.
    EXPECT_FLOAT_EQ(s->WorldSize().x, 0.5f);
    EXPECT_FLOAT_EQ(s->WorldSize().y, 2.0f);
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({0.2f, 0.9f}), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAtWorld({0.3f, 0}), ToRgba(BACKGROUND)));
    EXPECT_TRUE(Near(PixelAtWorld({0, 1.1f}), ToRgba(BACKGROUND)));
}

TEST_F(SpriteFrame, FlipXMirrorsThePicture)
{
    SpriteRenderer* s = AddSprite("half", "half", {0, 0});
    Rgba blue{0, 0, 255, 255};
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({-0.25f, 0}), blue));
    EXPECT_TRUE(Near(PixelAtWorld({0.25f, 0}), ToRgba(BACKGROUND)));

    s->flipX = true;
    Draw();
    EXPECT_TRUE(Near(PixelAtWorld({-0.25f, 0}), ToRgba(BACKGROUND)));
    EXPECT_TRUE(Near(PixelAtWorld({0.25f, 0}), blue));
}

TEST_F(SpriteFrame, FlipYAndRotationTurnThePicture)
{
    SpriteRenderer* s = AddSprite("half", "half", {0, 0});
    s->GetTransform().SetRotation(90);  // counter-clockwise: the left half goes to the bottom
    ASSERT_NE(Draw(), nullptr);
    // A quarter turn counter-clockwise takes (-0.25, 0), the middle of the blue half, to (0,
    // -0.25).
    EXPECT_TRUE(Near(PixelAtWorld({0, -0.25f}), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(PixelAtWorld({0, 0.25f}), ToRgba(BACKGROUND)));
    s->flipY = true;  // mirrored in the picture's own frame: no change along its x, which is now up
    Draw();
    EXPECT_TRUE(Near(PixelAtWorld({0, -0.25f}), {0, 0, 255, 255}));
}

TEST_F(SpriteFrame, AlphaBlendsOverWhatIsBehind)
{
    struct Case {
        float alpha;
    };
    SpriteRenderer* s = AddSprite("square", "square", {0, 0});
    for (Case c : {Case{0}, Case{0.25f}, Case{0.5f}, Case{1}}) {
        s->color = Color(1, 1, 1, c.alpha);
        ASSERT_NE(Draw(), nullptr);
        Rgba bg = ToRgba(BACKGROUND);
        // White is mixed over the background 16, 32, 48. At alpha 0.25 red is 16 + 239 × 0.25 =
        // 75.75, cut to 75. The tolerance of 4 absorbs the cut fraction and the blending's own
        // rounding, and the target itself stays opaque.
        Rgba expected{static_cast<int>(bg.r + (255 - bg.r) * c.alpha), static_cast<int>(bg.g + (255 - bg.g) * c.alpha),
            static_cast<int>(bg.b + (255 - bg.b) * c.alpha), 255};
        EXPECT_TRUE(Near(PixelAtWorld({0, 0}), expected, 4)) << "alpha " << c.alpha;
    }
}

TEST_F(SpriteFrame, SortingLayerOrderAndDepthDecideWhatIsOnTop)
{
    struct Case {
        int redLayer, redOrder;
        float redZ;
        int greenLayer, greenOrder;
        float greenZ;
        bool redOnTop;
    };
    // The layer decides first, then the order within it, then depth. In the third case red's layer
    // 1 with order -5 beats green's layer 0 with order 10.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, true},
        {0, 0, 0, 0, 1, 0, false},
        {1, -5, 0, 0, 10, 0, true},
        {0, 0, 0, 1, 0, 0, false},
        {0, 0, -1, 0, 0, 1, true},  // same order: nearer (smaller z) on top
        {0, 0, 2, 0, 0, 1, false},
    };
    // Red is added first, so a tie would leave green on top; the three cases that expect red
    // cannot pass by a tie.
    SpriteRenderer* red = AddSprite("red", "square", {0, 0}, Color(1, 0, 0));
    SpriteRenderer* green = AddSprite("green", "square", {0, 0}, Color(0, 1, 0));
    for (const Case& c : cases) {
        // Both sprites are reused, so every case sets all six values and nothing carries over from
        // the one before.
        red->sortingLayer = c.redLayer;
        red->sortingOrder = c.redOrder;
        red->GetTransform().SetZ(c.redZ);
        green->sortingLayer = c.greenLayer;
        green->sortingOrder = c.greenOrder;
        green->GetTransform().SetZ(c.greenZ);
        ASSERT_NE(Draw(), nullptr);
        Rgba expected = c.redOnTop ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
        EXPECT_TRUE(Near(PixelAtWorld({0, 0}), expected))
            << c.redLayer << "/" << c.redOrder << " vs " << c.greenLayer << "/" << c.greenOrder;
    }
}

TEST_F(SpriteFrame, TiesDrawInTheOrderSpritesAppeared)
{
    AddSprite("first", "square", {0, 0}, Color(1, 0, 0));
    AddSprite("second", "square", {0, 0}, Color(0, 0, 1));
    ASSERT_NE(Draw(), nullptr);
    // With equal layer, order and depth the later sprite is drawn last and covers the earlier one.
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), {0, 0, 255, 255}));
}

TEST_F(SpriteFrame, DisabledAndInactiveSpritesAreNotDrawn)
{
    SpriteRenderer* s = AddSprite("square", "square", {0, 0}, Color(1, 0, 0));
    s->SetEnabled(false);
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), ToRgba(BACKGROUND)));
    s->SetEnabled(true);
    // The component is enabled again by now, so it is the inactive object alone that hides the
    // sprite.
    s->GetGameObject().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), ToRgba(BACKGROUND)));
    s->GetGameObject().SetActive(true);
    Draw();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), {255, 0, 0, 255}));
}

TEST_F(SpriteFrame, CameraPositionAndViewportMoveTheWorld)
{
    AddSprite("square", "square", {0, 0}, Color(1, 0, 0));
    camera->GetTransform().SetPosition({2, 3});
    ASSERT_NE(Draw(), nullptr);
    // The origin is now 2 units left and 3 down of the centre.
    EXPECT_TRUE(Near(Pixel(270 - 200, 480 + 300), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(270, 480), ToRgba(BACKGROUND)));

    camera->GetTransform().SetPosition({0, 0});
    camera->rect = {0.5f, 0, 0.5f, 1};  // right half only: black on the left
    Draw();
    // The part of the target outside the viewport is black, not the camera's background colour.
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(530, 10), ToRgba(BACKGROUND)));
    // The viewport spans x 270 to 540, so the camera's centre, where the sprite stands, moves to
    // 405.
    EXPECT_TRUE(Near(Pixel(405, 480), {255, 0, 0, 255}));
}

TEST_F(SpriteFrame, MissingPictureDrawsAMarkerAndWarnsOnce)
{
    Engine::LogCapture log;
    AddSprite("a", "nowhere/missing", {0, 0});
    SpriteRenderer* b = AddSprite("b", "nowhere/missing", {2, 2});
    // A size set on the sprite holds for the marker too: it covers x 1 to 3, so (2.5, 2) lies
    // within it.
    b->size = {2, 1};
    ASSERT_NE(Draw(), nullptr);
    Draw();
    Rgba magenta{255, 0, 255, 255};
    EXPECT_TRUE(Near(PixelAtWorld({0.25f, 0}), magenta));
    EXPECT_TRUE(Near(PixelAtWorld({2.5f, 2}), magenta));
    // Two sprites drawn in two frames ask for the same missing name. The count by name and the
    // count of all warnings must both be 1, so no differently worded warning slips in.
    EXPECT_EQ(log.Count("nowhere/missing"), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(b->GetTexture()->IsMarker());
}

TEST_F(SpriteFrame, DamagedPictureDrawsAMarkerAndWarnsOnce)
{
    Engine::LogCapture log;
    AddSprite("a", "broken", {0, 0});
    ASSERT_NE(Draw(), nullptr);
    Draw();
    EXPECT_TRUE(
        Near(PixelAtWorld({0.05f, 0.05f}), {255, 0, 255, 255}) || Near(PixelAtWorld({0.25f, 0}), {255, 0, 255, 255}));
    // The quotes are part of what is counted, so only a message that names the picture matches,
    // not one that merely uses the word.
    EXPECT_EQ(log.Count("\"broken\""), 1u);
}

TEST_F(SpriteFrame, UnusedTexturesArePurged)
{
    SpriteRenderer* a = AddSprite("a", "square", {0, 0});
    AddSprite("b", "half", {1, 1});
    ASSERT_NE(Draw(), nullptr);
    EXPECT_EQ(renderer->Textures().size(), 2u);
    // Both textures are in use by living sprites, so there is nothing to purge.
    EXPECT_EQ(renderer->PurgeUnused(), 0u);
    GameObject::Destroy(&a->GetGameObject());
    // The frame gives the destruction time to take effect, so that the sprite no longer holds its
    // texture when unused assets are unloaded.
    RunFrames(1);
    // At least one, since the call covers unused assets in general; the next line checks that just
    // one texture is left.
    EXPECT_GE(Engine::Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(renderer->Textures().size(), 1u);
}

TEST_F(SpriteFrame, AnimatedSizesReuseAFewTextures)
{
    SpriteRenderer* s = AddSprite("a", "square", {0, 0});
    for (int i = 0; i <= 30; ++i) {
        // The width runs from 0.85 to 1.15 while the height runs the other way, so their sum stays
        // 2. That is 31 different sizes, and a texture for each would go far past the limit of 8
        // below.
        float squash = 0.85f + 0.3f * static_cast<float>(i) / 30;
        s->GetTransform().SetLocalScale({squash, 2 - squash});
        Draw();
    }
    EXPECT_LE(renderer->Textures().size(), 8u);
}

TEST_F(SpriteFrame, SettledSpriteGetsATextureOfExactlyItsSize)
{
    SpriteRenderer* s = AddSprite("a", "square", {0.123f, 0});
    s->size = {1.234f, 0.5f};
    Draw();
    EXPECT_EQ(s->GetTexture()->Width(), 123);  // a first draw: its exact size at once
    // Lets the loop run on with the size unchanged, after which the texture must still be the
    // exact one: 123.4 × 50 pixels, held as 123 × 50.
    RunFrames(4);
    Draw();
    EXPECT_EQ(s->GetTexture()->Width(), 123);
    EXPECT_EQ(s->GetTexture()->Height(), 50);
    // Pixel-snapped: the left edge falls on a whole pixel.
    EXPECT_TRUE(Near(PixelAtWorld({0.123f - 0.61f, 0}), {255, 255, 255, 255}));
    // The two points fall at target x 221 and 219, so the edge must lie between them with no
    // half-covered pixel at either.
    EXPECT_TRUE(Near(PixelAtWorld({0.123f - 0.63f, 0}), ToRgba(BACKGROUND)));
}

// A sprite (or a camera) moved or sized to a non-finite or absurd place is a broken transform or
// asset: it is not drawn, one error line says so for the run, and the rest of the frame draws.
TEST_F(SpriteFrame, AbsurdGeometryIsSkippedWithOneLineAndTheRestDraws)
{
    Engine::LogCapture log;
    const float inf = std::numeric_limits<float>::infinity();
    // The first two have a bad position, the next two a bad scale. The scale of 2e6 is finite, so
    // a check for infinity or NaN alone would let it through.
    AddSprite("far", "square", {1e30f, 0}, Color(0, 0, 1));
    AddSprite("nan", "square", {std::numeric_limits<float>::quiet_NaN(), 0}, Color(0, 0, 1));
    AddSprite("huge", "square", {0, 0}, Color(0, 0, 1))->GetTransform().SetLocalScale({2e6f, 2e6f});
    AddSprite("infinite", "square", {0, 0}, Color(0, 0, 1))->GetTransform().SetLocalScale({inf, 1});
    AddSprite("square", "square", {1, 1}, Color(1, 0, 0));
    ASSERT_NE(Draw(), nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({1, 1}), {255, 0, 0, 255}));
    // The huge sprite is centred here and would turn the whole target blue if it were merely
    // clipped to it.
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), ToRgba(BACKGROUND)));
    ASSERT_NE(Draw(), nullptr);
    // A broken camera still has to yield a frame. No pixel is read after this, as world points can
    // no longer be projected.
    camera->GetTransform().SetPosition({0, inf});
    ASSERT_NE(Draw(), nullptr);
    // Three draws, four bad sprites and a bad camera share this one line.
    EXPECT_EQ(log.Count("[Renderer] Refused to draw"), 1u);
}
