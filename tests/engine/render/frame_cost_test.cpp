// What a frame costs: layers hidden under an opaque full-screen layer are not drawn, nearly
// opaque alphas draw as opaque, constant tints are baked into the texture, a sprite's first draw
// rasterises once, pictures are rasterised ahead on request, and textures nobody draws go.

#include "render_fixture.h"

#include "engine/draw_record.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"

using Engine::Color;
using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::Vector2;
using namespace RenderTest;

namespace {

// The fixture's camera shows 5.4 × 9.6 world units; a layer this big covers the whole target.
constexpr Vector2 FULL_SCREEN{5.6f, 9.8f};

SpriteRenderer* AddLayer(const char* name, const std::string& picture, Color color, int order, Vector2 size = FULL_SCREEN)
{
    GameObject* o = GameObject::Create(name);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->sprite = Engine::Sprite(picture, 100);
    sprite->size = size;
    sprite->color = color;
    sprite->sortingOrder = order;
    return sprite;
}

}  // namespace

class FrameCost : public RenderFixture { };

TEST_F(FrameCost, LayersUnderAnOpaqueFullScreenLayerAreNotDrawn)
{
    struct Case {
        const char* what;
        Color top;            // the colour of the layer over the green one (which hides the red)
        std::string picture;  // its picture
        Vector2 size;
        std::size_t drawn;  // draw calls of the frame: never the red
        Rgba centre;
    };
    const Case cases[] = {
        {"opaque cover hides both", Color(0, 0, 1), "square", FULL_SCREEN, 1, {0, 0, 255, 255}},
        {"alpha .996 snaps to opaque", Color(0, 0, 1, 0.996f), "square", FULL_SCREEN, 1, {0, 0, 255, 255}},
        {"translucent cover hides nothing", Color(0, 0, 1, 0.5f), "square", FULL_SCREEN, 2, {0, 128, 128, 255}},
        {"picture with clear pixels hides nothing", Color::White(), "half", FULL_SCREEN, 2, {0, 255, 0, 255}},
        {"smaller than the screen hides nothing", Color(0, 0, 1), "square", {5, 9}, 2, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SpriteRenderer* red = AddLayer("red", "square", Color(1, 0, 0), 0);
        SpriteRenderer* green = AddLayer("green", "square", Color(0, 1, 0), 1);
        SpriteRenderer* top = AddLayer("top", c.picture, c.top, 2, c.size);
        // The cover is known from the texture of its first draw.
        Draw();
        Draw();
        EXPECT_EQ(renderer->LastDrawCalls(), c.drawn) << c.what;
        EXPECT_TRUE(Near(Pixel(400, 480), c.centre, 3))
            << c.what << ": " << Pixel(400, 480).r << "," << Pixel(400, 480).g << "," << Pixel(400, 480).b;
        for (SpriteRenderer* s : {red, green, top}) s->GetGameObject().SetActive(false);
    }
}

TEST_F(FrameCost, TheFrameIsClearedOnceAndNotAtAllUnderACover)
{
    // The background shows where nothing is drawn; under a cover the clear is skipped, and the
    // cover's pixels are all there is.
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), ToRgba(BACKGROUND)));
    AddLayer("cover", "square", Color(1, 1, 0), 0);
    Draw();
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(539, 959), {255, 255, 0, 255}));
}

TEST_F(FrameCost, TheBackgroundIsFilledWithoutBlending)
{
    // An opaque background is a plain fill of the column: blended, it costs SDL's per-pixel blend
    // over every pixel of the screen for the same picture. Around a camera's smaller viewport the
    // black is opaque too.
    struct Case {
        const char* what;
        Engine::Rect viewport;
        std::vector<Engine::Rect> fills;  // in target pixels
    };
    const Case cases[] = {
        {"whole view", {0, 0, 1, 1}, {{0, 0, 540, 960}}},
        {"smaller viewport", {0, 0.5f, 1, 0.5f}, {{0, 0, 540, 960}, {0, 0, 540, 480}}},
    };
    for (const Case& c : cases) {
        camera->rect = c.viewport;
        std::vector<Engine::RecordedDraw> draws;
        Engine::RecordDraws(&draws);
        Draw();
        Engine::RecordDraws(nullptr);
        ASSERT_EQ(draws.size(), c.fills.size()) << c.what;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const Engine::RecordedDraw& fill = draws[i];
            EXPECT_EQ(fill.kind, Engine::RecordedDraw::Kind::Fill) << c.what;
            EXPECT_EQ(fill.blend, SDL_BLENDMODE_NONE) << c.what;
            EXPECT_EQ(fill.tint.a, 255) << c.what;
            EXPECT_EQ(fill.target.x, c.fills[i].x) << c.what;
            EXPECT_EQ(fill.target.y, c.fills[i].y) << c.what;
            EXPECT_EQ(fill.target.w, c.fills[i].width) << c.what;
            EXPECT_EQ(fill.target.h, c.fills[i].height) << c.what;
        }
        EXPECT_EQ(renderer->LastDrawCalls(), 0u) << c.what << ": the background is no drawable's draw";
        EXPECT_TRUE(Near(Pixel(10, 10), ToRgba(BACKGROUND))) << c.what;
    }
    EXPECT_TRUE(Near(Pixel(10, 900), {0, 0, 0, 255})) << "outside the viewport";
}

TEST_F(FrameCost, AMirroredSpriteIsMirroredOnceNotOnEveryCopy)
{
    // SDL's software renderer mirrors a flipped copy through a scratch surface every time; a
    // sprite that stays mirrored draws a texture mirrored once, without rasterising it again.
    struct Case {
        const char* what;
        bool flipX, flipY;
        Vector2 size;
        Rgba left, right;  // the picture's left half is blue, its right half clear
    };
    const Rgba blue{0, 0, 255, 255}, background = ToRgba(BACKGROUND);
    const Case cases[] = {
        {"flipped across", true, false, {2, 2}, background, blue},
        {"negative width", false, false, {-2, 2}, background, blue},
        {"flipped up and down", false, true, {2, 2}, blue, background},
        {"both ways", true, true, {2, 2}, background, blue},
    };
    for (const Case& c : cases) {
        SpriteRenderer* s = AddLayer("mirrored", "half", Color::White(), 0, c.size);
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        const int rasterised = renderer->Textures().RasterisedOf("half");
        std::vector<Engine::RecordedDraw> draws;
        Engine::RecordDraws(&draws);
        for (int i = 0; i < 3; ++i) {
            RunFrames(1);
            Draw();
        }
        Engine::RecordDraws(nullptr);
        std::vector<const Engine::RecordedDraw*> copies;
        for (const Engine::RecordedDraw& d : draws)
            if (d.kind == Engine::RecordedDraw::Kind::Copy) copies.push_back(&d);
        ASSERT_EQ(copies.size(), 3u) << c.what;
        for (const Engine::RecordedDraw* d : copies) {
            EXPECT_EQ(d->flip, SDL_FLIP_NONE) << c.what;
            EXPECT_EQ(d->texture, copies.front()->texture) << c.what << ": mirrored once";
        }
        EXPECT_EQ(renderer->Textures().RasterisedOf("half"), rasterised + 1) << c.what;
        // The sprite spans target pixels 170..370 × 380..580.
        EXPECT_TRUE(Near(Pixel(220, 430), c.left)) << c.what;
        EXPECT_TRUE(Near(Pixel(320, 430), c.right)) << c.what;
        EXPECT_TRUE(Near(Pixel(220, 530), c.left)) << c.what;
        s->GetGameObject().SetActive(false);
        GameObject::Destroy(&s->GetGameObject());
        RunFrames(1);
        renderer->PurgeUnused();
    }
}

TEST_F(FrameCost, AConstantTintIsBakedIntoTheTexture)
{
    SpriteRenderer* clouds = AddLayer("clouds", "square", Color(1, 1, 1, 0.5f), 0, {2, 2});
    RunFrames(1);
    Draw();
    ASSERT_NE(clouds->GetTexture(), nullptr);
    Uint8 alphaMod = 0;
    SDL_GetTextureAlphaMod(clouds->GetTexture()->Sdl(), &alphaMod);
    EXPECT_EQ(alphaMod, 255) << "the tint is in the pixels, not modulated per frame";
    Rgba half = Pixel(270, 480);
    EXPECT_TRUE(Near(half, {(255 + 0x10) / 2, (255 + 0x20) / 2, (255 + 0x30) / 2, 255}, 3))
        << half.r << "," << half.g << "," << half.b;

    // A fade from the baked tint keeps the texture and modulates the rest.
    std::size_t before = renderer->Textures().Rasterised();
    clouds->color = Color(1, 1, 1, 0.25f);
    RunFrames(1);
    Draw();
    EXPECT_EQ(renderer->Textures().Rasterised(), before);
    Rgba quarter = Pixel(270, 480);
    EXPECT_TRUE(Near(quarter, {(255 + 3 * 0x10) / 4, (255 + 3 * 0x20) / 4, (255 + 3 * 0x30) / 4, 255}, 3))
        << quarter.r << "," << quarter.g << "," << quarter.b;
}

TEST_F(FrameCost, ASpriteIsRasterisedOnceAtItsExactSize)
{
    SpriteRenderer* s = AddLayer("a", "square", Color::White(), 0, {1.234f, 0.5f});
    for (int i = 0; i < 6; ++i) {
        RunFrames(1);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().Rasterised(), 1u);
    EXPECT_EQ(s->GetTexture()->Width(), 123);
    EXPECT_EQ(s->GetTexture()->Height(), 50);
}

TEST_F(FrameCost, PreparedSpritesDrawWithoutRasterising)
{
    AddLayer("sky", "square", Color(0.5f, 0.7f, 1), 0);
    AddLayer("a", "half", Color::White(), 1, {1.5f, 1.5f});
    AddLayer("b", "tall", Color(1, 1, 1, 0.8f), 2, {0.5f, 2});
    // Off screen now, seen later at the same size.
    SpriteRenderer* above = AddLayer("above", "square", Color(1, 0, 0), 3, {1, 1});
    above->GetTransform().SetPosition({0, 20});
    RunFrames(1);
    renderer->PrepareVisible();
    std::size_t prepared = renderer->Textures().Rasterised();
    EXPECT_EQ(prepared, 4u);
    for (int i = 0; i < 5; ++i) {
        RunFrames(1);
        Draw();
    }
    camera->GetTransform().SetPosition({0, 20});
    RunFrames(1);
    Draw();
    EXPECT_EQ(renderer->Textures().Rasterised(), prepared);
}

TEST_F(FrameCost, TexturesNotDrawnForTwoSecondsArePurged)
{
    SpriteRenderer* a = AddLayer("a", "square", Color::White(), 0, {1, 1});
    AddLayer("b", "half", Color::White(), 1, {1, 1});
    RunFrames(1);
    Draw();
    EXPECT_EQ(renderer->Textures().size(), 2u);
    GameObject::Destroy(&a->GetGameObject());
    for (int i = 0; i < 30; ++i) {
        RunFrames(1, 0.05);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().size(), 2u) << "1.5 s: still kept";
    for (int i = 0; i < 20; ++i) {
        RunFrames(1, 0.05);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().size(), 1u) << "2.5 s: the one nobody draws went";
}

TEST_F(FrameCost, AMostlyClearPictureIsCopiedAsItsInkedTilesAlone)
{
    // Two small squares on a clear 200 × 200 picture, like stars on the night sky.
    WriteFile(art / "sparse.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)"
        R"(<rect x="10" y="10" width="20" height="20" fill="#ff0000"/>)"
        R"(<rect x="150" y="140" width="30" height="30" fill="#00ff00"/></svg>)");
    SpriteRenderer* sparse = AddLayer("sparse", "sparse", Color::White(), 0, {2, 2});
    Draw();
    ASSERT_NE(sparse->GetTexture(), nullptr);
    EXPECT_FALSE(sparse->GetTexture()->GetInkRuns().empty());
    EXPECT_LE(sparse->GetTexture()->GetInkRuns().size(), 4u * 4) << "a few runs of tiles";
    // The picture spans target pixels 170..370 × 380..580.
    EXPECT_TRUE(Near(Pixel(170 + 20, 380 + 20), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(170 + 165, 380 + 155), {0, 255, 0, 255}));
    for (auto [x, y] : {std::pair{170 + 100, 380 + 100}, std::pair{170 + 5, 380 + 5}, std::pair{170 + 195, 380 + 195}})
        EXPECT_TRUE(Near(Pixel(x, y), ToRgba(BACKGROUND))) << x << "," << y;
    // Opaque and mostly covered pictures are drawn whole.
    EXPECT_TRUE(AddLayer("square", "square", Color::White(), 1, {1, 1})->GetTexture() == nullptr);
    Draw();
    EXPECT_TRUE(renderer->Textures().Get("square", 100, 100)->GetInkRuns().empty());
    EXPECT_TRUE(renderer->Textures().Get("half", 100, 100)->GetInkRuns().empty()) << "below the size worth tiling";
}

TEST_F(FrameCost, AMostlyClearPictureFadingIsDrawnFromACopyThatCarriesTheAlpha)
{
    // Per-pixel alpha times a global alpha takes SDL's slow generic blitter: a fading star layer
    // is drawn from a copy whose pixels hold the faded alpha, the picture itself left unmodulated.
    WriteFile(art / "sparse.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)"
        R"(<rect x="10" y="10" width="20" height="20" fill="#ff0000"/>)"
        R"(<rect x="150" y="140" width="30" height="30" fill="#00ff00" fill-opacity="0.5"/></svg>)");
    SpriteRenderer* sparse = AddLayer("sparse", "sparse", Color::White(), 0, {2, 2});
    RunFrames(1);
    Draw();
    ASSERT_NE(sparse->GetTexture(), nullptr);
    ASSERT_FALSE(sparse->GetTexture()->GetInkRuns().empty());
    const std::size_t rasterised = renderer->Textures().Rasterised();
    const Rgba background = ToRgba(BACKGROUND);
    auto mix = [](int over, int under, double alpha) { return static_cast<int>(under + (over - under) * alpha); };
    for (float alpha : {0.5f, 0.25f, 0.5f}) {
        sparse->color = Color(1, 1, 1, alpha);
        RunFrames(1);
        Draw();
        Uint8 alphaMod = 0;
        SDL_GetTextureAlphaMod(sparse->GetTexture()->Sdl(), &alphaMod);
        EXPECT_EQ(alphaMod, 255) << alpha << ": the picture is not modulated";
        Rgba red = Pixel(170 + 20, 380 + 20);
        EXPECT_TRUE(
            Near(red, {mix(255, background.r, alpha), mix(0, background.g, alpha), mix(0, background.b, alpha), 255}, 3))
            << alpha << ": " << red.r << "," << red.g << "," << red.b;
        Rgba green = Pixel(170 + 165, 380 + 155);
        EXPECT_TRUE(Near(green,
            {mix(0, background.r, alpha / 2), mix(255, background.g, alpha / 2), mix(0, background.b, alpha / 2), 255}, 3))
            << alpha << ": " << green.r << "," << green.g << "," << green.b;
        EXPECT_TRUE(Near(Pixel(170 + 100, 380 + 100), background)) << alpha;
    }
    EXPECT_EQ(renderer->Textures().Rasterised(), rasterised) << "a fade rasterises nothing";
}

TEST_F(FrameCost, AlternatePicturesArePreparedWithTheirRenderer)
{
    // A face that changes mood: every mood rasterised with the scene, none when it switches.
    SpriteRenderer* face = AddLayer("face", "square", Color::White(), 0, {0.64f, 0.64f});
    face->alternates = {Engine::Sprite("half", 100), Engine::Sprite("tall", 100)};
    face->GetGameObject().SetActive(false);  // shown later, like the hero
    RunFrames(1);
    renderer->PrepareScene();
    const std::size_t prepared = renderer->Textures().Rasterised();
    EXPECT_EQ(prepared, 3u);
    face->GetGameObject().SetActive(true);
    for (const char* picture : {"half", "tall", "square"}) {
        face->sprite = Engine::Sprite(picture, 100);
        RunFrames(1);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().Rasterised(), prepared);
}

TEST_F(FrameCost, ASquashDrawsTheTextureInHandAndAMoodSwitchMidSquashFindsItsPreparedTexture)
{
    SpriteRenderer* face = AddLayer("face", "square", Color::White(), 0, {0.64f, 0.64f});
    face->alternates = {Engine::Sprite("half", 100)};
    RunFrames(1);
    renderer->PrepareScene();
    Draw();
    const std::size_t prepared = renderer->Textures().Rasterised();
    // A bounce's squash and stretch, with the mood changing half-way.
    for (int i = 0; i <= 12; ++i) {
        float squash = 0.85f + 0.3f * static_cast<float>(i % 7) / 6;
        face->GetTransform().SetLocalScale({squash, 2 - squash});
        if (i == 6) face->sprite = Engine::Sprite("half", 100);
        RunFrames(1);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().Rasterised(), prepared);
    // Once the size holds, the picture is rasterised at exactly that size.
    RunFrames(4);
    Draw();
    EXPECT_EQ(face->GetTexture()->Width(), static_cast<int>(std::lround(64 * face->GetTransform().LocalScale().x)));
}

TEST_F(FrameCost, APicturesOtherSizesStayWhileItIsDrawn)
{
    SpriteRenderer* a = AddLayer("a", "square", Color::White(), 0, {1, 1});
    RunFrames(1);
    Draw();
    // A size it passed through while moving, then nothing but the rest size for three seconds.
    renderer->Textures().Get("square", 180, 40);
    for (int i = 0; i < 60; ++i) {
        RunFrames(1, 0.05);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().size(), 2u) << "kept while the picture is still drawn";
    GameObject::Destroy(&a->GetGameObject());
    for (int i = 0; i < 60; ++i) {
        RunFrames(1, 0.05);
        Draw();
    }
    EXPECT_EQ(renderer->Textures().size(), 0u);
}
