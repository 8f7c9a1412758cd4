// The level loader service: created first in the display subsystem, running and injectable
// under its interface; LoadLevel's check against LevelForLoad; and a load that releases unused
// resources, loads the game scene in place of the current one, and releases them again.

#include "startup_fixture.h"

#include "core/services/level_loader_service.h"
#include "core/services/lumo_scene_manager.h"
#include "core/subsystems/display_subsystem.h"

#include "engine/canvas.h"

namespace {

using namespace StartupTests;
using Core::Services::ILevelLoaderService;
using Core::Services::LevelLoaderService;
using Core::Services::Scenes;

// Drives the level loader service directly and judges it by a timeline that holds resource
// releases and scene builds. SetUp boots, runs 12 frames so that the service is up while the
// start-up scene is still active, and empties the timeline last, so the tests see just their own
// events. No consent is recorded, so the start-up flow does not load the game on its own. Tests
// then call LoadLevel, run frames and compare the filtered events or the active scene.
class LevelLoaderServiceTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Records each release of unused resources in the timeline.
        Engine::Resources::RegisterCache("level_loader_test", [] {
            // A cache that holds nothing serves as a probe: a release calls it, and it reports
            // zero freed.
            SharedTimeline().Add("Release");
            return std::size_t{0};
        });
        Boot();
        RunFrames(12);
        service = Core::App::Get<LevelLoaderService>();
        ASSERT_NE(service, nullptr);
        SharedTimeline().entries.clear();
    }
    void TearDown() override
    {
        // The callback would outlast this test, so one that records nothing takes its name.
        Engine::Resources::RegisterCache("level_loader_test", [] { return std::size_t{0}; });
        StartupFixture::TearDown();
    }
    std::vector<std::string> LoaderEvents() const
    {
        std::vector<std::string> events;
        // Leaves out the analytics steps, which the start-up may still add while frames run.
        for (const std::string& e : SharedTimeline().entries)
            if (e == "Release" || e == "GameSceneBuilt") events.push_back(e);
        return events;
    }

    LevelLoaderService* service = nullptr;
};

TEST_F(LevelLoaderServiceTest, IsTheDisplaySubsystemsFirstServiceRunningAndInjectable)
{
    auto* display = Core::App::Get<Core::Subsystems::DisplaySubsystem>();
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->GetAllServices().empty());
    EXPECT_EQ(dynamic_cast<LevelLoaderService*>(display->GetAllServices().front()), service);
    EXPECT_EQ(service->GetStatus(), Core::Services::ServiceStatus::Running);
    // The cast matters: the binding holds the interface's address, which can differ from the
    // object's own.
    EXPECT_EQ(Core::App::GetInjectionBinding(typeid(ILevelLoaderService)), static_cast<ILevelLoaderService*>(service));
    EXPECT_EQ(service->LastSavedLevel(), 1);
    EXPECT_EQ(service->LevelForLoad(), 1);
    service->SetLastSavedLevel(7);
    EXPECT_EQ(service->LastSavedLevel(), 7);
}

TEST_F(LevelLoaderServiceTest, SceneNumbers)
{
    EXPECT_EQ(Scenes::PRELOADER, 0);
    EXPECT_EQ(Scenes::LEVEL_LOADER, 1);
    EXPECT_EQ(Scenes::GAME, 1);
    EXPECT_EQ(Core::Services::LumoSceneManager::GetActiveSceneIndex(), Scenes::PRELOADER);
}

TEST_F(LevelLoaderServiceTest, RequestForTheCurrentLevelIsIgnoredUnlessForced)
{
    // LevelForLoad is 1 from the start, so asking for level 1 already counts as a repeat.
    service->LoadLevel(1, false);
    RunFrames(10);
    EXPECT_TRUE(LoaderEvents().empty());
    EXPECT_EQ(Core::Services::LumoSceneManager::GetActiveSceneIndex(), Scenes::PRELOADER);

    service->LoadLevel(1, true);
    RunFrames(10);
    // The forced load skips that comparison and shows the full sequence, with a release on either
    // side of the build.
    EXPECT_EQ(LoaderEvents(), (std::vector<std::string>{"Release", "GameSceneBuilt", "Release"}));
    EXPECT_EQ(Core::Services::LumoSceneManager::GetActiveSceneIndex(), Scenes::LEVEL_LOADER);
}

TEST_F(LevelLoaderServiceTest, NewLevelIsTakenAtOnceAndARepeatWhileLoadingIsIgnored)
{
    service->LoadLevel(5, false);
    EXPECT_EQ(service->LevelForLoad(), 5) << "before any waiting";
    EXPECT_EQ(LoaderEvents(), (std::vector<std::string>{"Release"})) << "the first release is immediate";
    // One frame leaves the load under way; the second request then matches LevelForLoad, already
    // 5, and starts nothing.
    RunFrames(1);
    service->LoadLevel(5, false);
    RunFrames(10);
    EXPECT_EQ(LoaderEvents(), (std::vector<std::string>{"Release", "GameSceneBuilt", "Release"}));
    EXPECT_EQ(SharedTimeline().Count("GameSceneBuilt"), 1u);
}

TEST_F(LevelLoaderServiceTest, ReleasesResourcesNothingUsesAnyMore)
{
    // A picture drawn once and then dropped is held by the texture cache until a release.
    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::RectTransform>()->Stretch();
    canvas->AddComponent<Engine::Canvas>();
    UI::Build::Picture(canvas, "Logo", "startup/logo", {0.5f, 0.5f}, {}, {440, 260});
    Draw();
    const std::size_t held = renderer->Textures().size();
    ASSERT_GT(held, 0u);
    Engine::GameObject::Destroy(canvas);
    // Lets the destruction take effect first, since a picture still in use would keep its texture
    // through the release.
    RunFrames(1);
    // Level 2 differs from the initial 1, so the request is carried out without force.
    service->LoadLevel(2, false);
    RunFrames(10);
    EXPECT_LT(renderer->Textures().size(), held);
}

}  // namespace
