// First frames cost no more than the others: drawing every frame as a window does, the level's
// pictures are rasterised while it loads under the logo, so its first frames of play rasterise
// nothing new, and the privacy dialog's pictures and texts are rasterised once, at their final
// size, however many frames its scale-in takes.

#include "startup_fixture.h"

#include "startup/privacy_dialog.h"
#include "startup/startup_templates.h"

#include "game/broken_platform.h"
#include "game/bubble.h"
#include "game/burst_effect.h"
#include "game/enemy.h"

#include "engine/camera.h"

#include "engine/image.h"
#include "engine/label.h"
#include "engine/picture_loader.h"
#include "engine/preference_store.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"

#include <dlfcn.h>
#include <map>
#include <optional>
#include <set>

namespace {

using namespace StartupTests;
using Core::Notifications::NotificationType;

class FirstFrames : public StartupFixture {
protected:
    FirstFrames() { drawEveryFrame = true; }

    std::size_t Rasterised() { return renderer->Textures().Rasterised(); }
};

TEST_F(FirstFrames, TheFirstPresentShowsTheSplashPictureRasterisedOnceForTheWholeStart)
{
    Startup::ShowLaunchPicture();
    EXPECT_EQ(renderer->FramesDrawn(), 1) << "presented at once, before the application starts";
    SDL_Surface* launch = renderer->CaptureFrame();
    ASSERT_NE(launch, nullptr);
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return Engine::GameObject::Find("SplashScreen") != nullptr; }));
    RunFrames(3);
    // The splash shows the very picture the window opened with.
    ASSERT_NE(Draw(), nullptr);
    int differing = 0;
    for (int y = 0; y < 960; y += 8)
        for (int x = 0; x < 540; x += 8) {
            Uint32 a = static_cast<const Uint32*>(launch->pixels)[y * launch->pitch / 4 + x];
            Uint32 b = static_cast<const Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
            bool logo = y > 960 - 630 - 140 && y < 960 - 630 + 140;  // the splash adds its logo
            if (!logo && a != b) ++differing;
        }
    SDL_FreeSurface(launch);
    EXPECT_EQ(differing, 0);
    Uint32 corner = static_cast<const Uint32*>(frame->pixels)[0];
    EXPECT_NE(corner & 0xffffff, 0u) << "not black";
    EXPECT_EQ(renderer->Textures().RasterisedOf(Startup::SPLASH_PICTURE), 1);
}

TEST_F(FirstFrames, TheFirstPresentAndTheWindowIconNeedNoSvgRasteriser)
{
    // The build baked both into its assets (tools/picture_bake): SDL reads them, and the
    // rasteriser with its libraries waits until the window shows the splash.
    Engine::PictureLoader::SetArtRoot(SKYHOP_BINARY_DIR "/assets/art");
    std::size_t before = Engine::PictureLoader::SvgRasterisations();
    EXPECT_TRUE(Engine::Renderer::SetWindowIcon(nullptr));
    Startup::ShowLaunchPicture();
    EXPECT_EQ(renderer->FramesDrawn(), 1);
    EXPECT_EQ(Engine::PictureLoader::SvgRasterisations(), before);
    Engine::PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art");
}

TEST_F(FirstFrames, TheFirstPresentLoadsNoFontLibrary)
{
    // SDL2_ttf and its libraries (FreeType, HarfBuzz, GLib, ...) load when the first text is
    // drawn, not at exec nor with the renderer: the launch picture has no text.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (run.successful_test_count() + run.failed_test_count() > 1)  // (this one counts as passed)
        GTEST_SKIP() << "needs a process of its own (as ctest runs it): an earlier test may have drawn text";
    Startup::ShowLaunchPicture();
    EXPECT_EQ(renderer->FramesDrawn(), 1);
    void* ttf = dlopen("libSDL2_ttf-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(ttf, nullptr) << "SDL2_ttf was loaded before the first present";
    if (ttf) dlclose(ttf);
}

TEST_F(FirstFrames, ALevelsFirstFramesRasteriseNothingAfterItsLoad)
{
    Engine::SceneManager::Register(Core::Services::Scenes::GAME, "Game", BuildGameScene);
    RecordConsent();
    // A level with every effect its play spawns: both enemy kinds, breaking platforms, a bubble.
    constexpr int LEVEL = 9;
    Engine::PreferenceStore::Shared().SetInt("last_level", LEVEL);
    Boot();
    // What had been rasterised by the first frame drawn after the level's load (the load asks
    // for its pictures in the next render phase; that frame is under the logo).
    int framesSinceLoad = -1, loaded = -1;
    std::optional<std::map<std::string, int, std::less<>>> atLoad;
    Core::App::Instance->Subscribe(NotificationType::LevelLoaded,
        Core::Notifications::NotificationHandler::Function([&](auto, const auto& params) {
            framesSinceLoad = 0;
            loaded = params->template As<std::int32_t>();
        }));
    ASSERT_TRUE(RunFramesUntil([&] {
        if (framesSinceLoad >= 0 && ++framesSinceLoad == 2) atLoad = renderer->Textures().RasterisedPictures();
        return fadedCount > 0;
    }));
    ASSERT_TRUE(atLoad.has_value());
    ASSERT_EQ(loaded, LEVEL);
    auto nothingNew = [&](const char* when) {
        for (const auto& [picture, count] : renderer->Textures().RasterisedPictures()) {
            auto before = atLoad->find(picture);
            EXPECT_EQ(count, before == atLoad->end() ? 0 : before->second) << picture << " " << when;
        }
    };
    // The logo's fade and the first second and a half of play.
    RunFrames(45);
    nothingNew("in the first frames");

    // The effects of play, each shown for the first time in view: stomped enemies of both kinds
    // (their poof, their dead picture, the stomp's sparks), platforms breaking (smoke, crumbs), a
    // star's sparkle, the bubble popping.
    Engine::World& world = Engine::World::Current();
    ASSERT_NE(Engine::Camera::Main(), nullptr);
    Engine::Vector2 view = Engine::Camera::Main()->GetTransform().Position();
    std::vector<Enemy*> enemies = world.FindObjectsOfType<Enemy>();
    std::vector<BrokenPlatform*> platforms = world.FindObjectsOfType<BrokenPlatform>();
    Bubble* bubble = world.FindObjectOfType<Bubble>(true);
    ASSERT_FALSE(enemies.empty());
    ASSERT_FALSE(platforms.empty());
    ASSERT_NE(bubble, nullptr);
    float x = -2;
    for (Enemy* enemy : enemies) {
        enemy->GetTransform().SetPosition({x, view.y + 2});
        x = x > 2 ? -2 : x + 1;
        enemy->Die();
    }
    for (BrokenPlatform* platform : platforms) {
        platform->GetTransform().SetPosition({0, view.y - 1});
        platform->OnPlayerJumpedOff();
    }
    BurstEffect::Spawn(BurstKind::StarPickup, view);
    BurstEffect::Spawn(BurstKind::BubblePop, view);
    bubble->Activate();
    RunFrames(5);
    bubble->Deactivate(false);
    RunFrames(40);
    nothingNew("as the effects of play first appear");
}

TEST_F(FirstFrames, ADialogsScaleInRasterisesEachPictureOnce)
{
    Boot();
    auto shown = [&] {
        auto* d = dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog());
        return d && d->viewGroup->alpha == 1 && d->GetGameObject().GetTransform().LocalScale().x == 1;
    };
    int scaling = 0;
    ASSERT_TRUE(RunFramesUntil([&] {
        auto* d = dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog());
        if (d && d->GetGameObject().GetTransform().LocalScale().x < 1) ++scaling;
        return shown();
    }));
    RunFrames(5);
    EXPECT_GT(scaling, 5) << "the dialog scaled in over several drawn frames";
    auto* dialog = dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog());
    ASSERT_NE(dialog, nullptr);
    std::map<std::string, int> images;
    for (Engine::Image* image : dialog->GetGameObject().GetComponentsInChildren<Engine::Image>())
        if (!image->picture.empty()) ++images[image->picture];
    ASSERT_FALSE(images.empty());
    for (const auto& [picture, count] : images)
        EXPECT_EQ(renderer->Textures().RasterisedOf(picture), 1) << picture << " (" << count << " images)";
    // Its texts too: each run once at each size its labels end at, not at every size passed.
    std::map<std::string, std::set<int>> sizesOf;
    for (Engine::Label* label : dialog->GetGameObject().GetComponentsInChildren<Engine::Label>())
        for (const Engine::TextLine& line : label->GetLayout().lines)
            for (const Engine::TextRun& run : line.runs)
                if (run.text.find_first_not_of(" \t") != std::string::npos)
                    sizesOf[run.text].insert(label->LaidOutPixelSize());
    ASSERT_FALSE(sizesOf.empty());
    for (const auto& [run, sizes] : sizesOf)
        EXPECT_EQ(renderer->Text().RasterisedOf(run), static_cast<int>(sizes.size())) << run;
}

}  // namespace
