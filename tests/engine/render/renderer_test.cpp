// The renderer as the frame loop sees it: what a headless run draws, the screenshots it writes,
// and overlays on top of the world.

#include "render_fixture.h"

#include "engine/sprite_renderer.h"
#include "engine/transform.h"

#include <SDL_image.h>

using Engine::Color;
using Engine::GameObject;
using namespace RenderTest;

// Runs the renderer in its different modes and checks how many frames it drew and what they show.
// The fixture opens a plain headless renderer; a test that needs other settings opens its own
// before it adds sprites or overlays. RunFrames advances the game loop, where the settings decide
// whether a frame is drawn, while Draw asks for one frame at once and leaves it for Pixel to read.
// Camera's target size is static and follows the renderer opened last.
class RendererTest : public RenderFixture { };

TEST_F(RendererTest, HeadlessRunWithoutScreenshotsDrawsNothing)
{
    GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>()->sprite = Engine::Sprite("square");
    RunFrames(10);
    // The loop ran ten times with a visible sprite, but no one would see the pictures, so drawing
    // is left out altogether.
    EXPECT_EQ(renderer->FramesDrawn(), 0);
}

TEST_F(RendererTest, ScreenshotEveryNthFrameWritesNumberedPictures)
{
    Engine::RendererSettings settings;
    // Loop frames are counted from 1, so seven of them reach the multiples 3 and 6. The files
    // carry the loop's frame number, not a running number of screenshots.
    settings.screenshotEvery = 3;
    settings.screenshotDir = folder / "shots";
    MakeRenderer(settings);
    GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>()->sprite = Engine::Sprite("square");
    RunFrames(7);
    // Frames that give no screenshot are not drawn either, hence two and not seven.
    EXPECT_EQ(renderer->FramesDrawn(), 2);
    for (int n : {3, 6})
        EXPECT_TRUE(std::filesystem::exists(folder / "shots" / ("frame_" + std::to_string(n) + ".png"))) << n;
    for (int n : {1, 2, 4, 7})
        EXPECT_FALSE(std::filesystem::exists(folder / "shots" / ("frame_" + std::to_string(n) + ".png"))) << n;
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrame)
{
    auto* s = GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>();
    s->sprite = Engine::Sprite("square");
    s->color = Color(1, 0, 0);
    std::filesystem::path file = folder / "out" / "final.png";
    // No frame has been run or drawn yet, so the call has to draw one itself, and it also has to
    // create the "out" folder.
    ASSERT_TRUE(renderer->WriteScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    // IMG_Load chooses the surface's format from the file, so the picture is converted to one
    // known layout before its pixels are read. The result is a second surface with its own free.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_TRUE(Near(PixelAt(argb, 270, 480), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(argb, 10, 10), ToRgba(BACKGROUND)));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
}

TEST_F(RendererTest, AWideTargetDrawsTheWorldInACentredPortraitColumn)
{
    Engine::RendererSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    MakeRenderer(settings);
    auto* s = GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>();
    s->sprite = Engine::Sprite("square");
    s->color = Color(1, 0, 0);
    std::vector<Engine::Vector2> overlaySizes;
    // The callback keeps overlaySizes by reference, so it may run only while this test body lasts.
    renderer->AddOverlay([&](Engine::RenderContext& c) {
        overlaySizes.push_back({float(c.TargetWidth()), float(c.TargetHeight())});
        c.FillRect({0, 0, 10, 10}, Color(0, 0, 1));  // the column's top-left corner
    });
    ASSERT_NE(Draw(), nullptr);
    EXPECT_EQ(frame->w, 1920);
    // The camera sees the 810 × 1080 column, whose centre is the window's.
    EXPECT_EQ(Engine::Camera::TargetWidth(), 810);
    EXPECT_EQ(Engine::Camera::TargetHeight(), 1080);
    EXPECT_NEAR(camera->Aspect(), 0.75f, 1e-4f);
    // The column is 1080 × 0.75 = 810 wide and starts at (1920 - 810) / 2 = 555, ending at 1365.
    // So x 560 lies just inside it, while 100 and 1800 lie beside it.
    EXPECT_TRUE(Near(Pixel(960, 540), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(560, 1070), ToRgba(BACKGROUND))) << "inside the column";
    EXPECT_FALSE(Near(Pixel(100, 540), ToRgba(BACKGROUND))) << "beside the column: the frame";
    EXPECT_FALSE(Near(Pixel(1800, 540), ToRgba(BACKGROUND)));
    ASSERT_EQ(overlaySizes.size(), 1u);
    EXPECT_EQ(overlaySizes[0], Engine::Vector2(810, 1080));
    // The overlay's square from 0 to 10 lands at 555 to 565 in the window. Had it been drawn in
    // window pixels, (5, 5) would be blue instead.
    EXPECT_TRUE(Near(Pixel(560, 5), {0, 0, 255, 255})) << "overlays draw in column pixels";
    EXPECT_FALSE(Near(Pixel(5, 5), {0, 0, 255, 255}));
}

TEST_F(RendererTest, TheWindowIconIsRenderedFromTheCataloguedPicture)
{
    Engine::PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art");
    // With no window to receive the icon, the result tells only whether the picture could be
    // rendered.
    EXPECT_TRUE(Engine::Renderer::SetWindowIcon(nullptr)) << "the game's icon picture renders";
    Engine::PictureLoader::SetArtRoot(art);  // the test pictures have none
    EXPECT_FALSE(Engine::Renderer::SetWindowIcon(nullptr));
}

TEST_F(RendererTest, DrawEveryFrameDrawsEachFrameOfTheLoop)
{
    Engine::RendererSettings settings;
    settings.drawEveryFrame = true;
    MakeRenderer(settings);
    RunFrames(4);
    EXPECT_EQ(renderer->FramesDrawn(), 4);
}

TEST_F(RendererTest, OverlaysDrawOverTheWorldInOrder)
{
    auto* s = GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>();
    s->sprite = Engine::Sprite("square");
    s->color = Color(1, 0, 0);
    std::vector<int> order;
    // The overlay numbered 5 is added before the one numbered -1, so the order seen below can come
    // only from the numbers, not from the order of adding.
    renderer->AddOverlay(
        [&](Engine::RenderContext& c) {
            order.push_back(2);
            c.FillRect({260, 470, 20, 20}, Color(0, 0, 1));
        },
        5);
    int first = renderer->AddOverlay(
        [&](Engine::RenderContext& c) {
            order.push_back(1);
            c.FillRect({200, 470, 200, 20}, Color(0, 1, 0));
        },
        -1);
    ASSERT_NE(Draw(), nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // All three layers meet at (270, 480), where the last overlay wins. At (240, 480) the green
    // strip covers the sprite, and (270, 520) lies below both strips, where the sprite still
    // shows.
    EXPECT_TRUE(Near(Pixel(270, 480), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(240, 480), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(270, 520), {255, 0, 0, 255}));
    // Removal goes by the handle that AddOverlay returned, not by the order number -1.
    renderer->RemoveOverlay(first);
    order.clear();
    Draw();
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST_F(RendererTest, NoCameraWarnsOnceThereIsSomethingToDrawAndStillDraws)
{
    Engine::LogCapture log;
    // The fixture's camera is the only one, so disabling it leaves the world with none.
    camera->SetEnabled(false);
    // The frames before the first scene: nothing to draw, nothing to say.
    ASSERT_NE(Draw(), nullptr);
    EXPECT_EQ(log.Count("No enabled camera"), 0u);
    GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>()->sprite = Engine::Sprite("square");
    // A missing camera is no reason to return no frame, and the second draw below must not repeat
    // the warning.
    ASSERT_NE(Draw(), nullptr);
    Draw();
    EXPECT_EQ(log.Count("No enabled camera"), 1u);
}

TEST_F(RendererTest, PicturesOfTheRealArtRasterise)
{
    Engine::PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art");
    auto names = Engine::PictureLoader::List();
    if (names.empty()) GTEST_SKIP() << "no art yet";
    Engine::LogCapture log;
    for (const std::string& name : names) {
        Engine::Vector2 size = Engine::PictureLoader::IntrinsicSize(name);
        EXPECT_GT(size.x, 0) << name;
        auto texture = renderer->Textures().Get(name, 48, 48);
        // An ASSERT, because the next check reads through the pointer.
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_FALSE(texture->IsMarker()) << name;
    }
    // The capture spans the whole loop, so a single warning about one picture fails the test.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(RendererTest, WindowedRendererDrawsEveryFrameIntoTheWindow)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 360, 640, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        Engine::RendererSettings settings;
        settings.headless = false;
        settings.window = window;
        settings.artFolder = art;
        settings.fontsFolder = NOTO;
        // The old renderer goes first: assigning directly would build the new one while the old
        // still lived, and then destroy the old one last.
        renderer.reset();
        renderer = std::make_unique<Engine::Renderer>(*world, settings);
        EXPECT_EQ(renderer->Width(), 360);
        EXPECT_EQ(Engine::Camera::TargetHeight(), 640);
        auto* s = GameObject::Create("s")->AddComponent<Engine::SpriteRenderer>();
        s->sprite = Engine::Sprite("square");
        s->color = Color(1, 0, 0);
        RunFrames(3);
        // Neither drawEveryFrame nor screenshots were asked for: having a window is enough for
        // each loop frame to be drawn.
        EXPECT_EQ(renderer->FramesDrawn(), 3);
        std::filesystem::path file = folder / "window.png";
        ASSERT_TRUE(renderer->WriteScreenshot(file));
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        // 640 / 9.6 pixels per unit: the unit square around the centre is red.
        EXPECT_TRUE(Near(PixelAt(argb, 180, 320), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(PixelAt(argb, 5, 5), ToRgba(BACKGROUND)));
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
        // The renderer draws into the window, so it must be gone before the window is destroyed,
        // and the window before the video subsystem is shut down.
        renderer.reset();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
