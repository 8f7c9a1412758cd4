#pragma once
// The whole game played in process: registered with a headless runtime on a fixed step and a
// fresh data folder, its view templates and game screen added the way the executable adds them,
// and one routine (a ScriptedFlow's Play_co) driving the run from its first frame, every player
// action a scripted tap (touch-script JSON) on the control it aims at.
//
// One game per process: the application and the SDK stand-ins keep their state for the life of
// the process, as they do in the game. ctest runs each test in a process of its own; run the
// binary by hand with a filter naming one in-process flow.

#include "game_registry.h"

#include "core/app.h"
#include "core/services/dialogs_service.h"
#include "core/services/i_player_data_service.h"
#include "game/game_controller.h"
#include "game/level_controller.h"
#include "startup/privacy_dialog.h"
#include "ui/game_screen.h"
#include "ui/game_view_templates.h"
#include "ui/pause_dialog.h"
#include "ui/victory_dialog.h"

#include "engine/button.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/harness_options.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/runtime.h"
#include "engine/templates.h"
#include "engine/touch.h"
#include "engine/touch_script.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace Flow {

inline Core::Services::DialogsService* Dialogs() { return Core::App::Get<Core::Services::DialogsService>(); }
inline Core::Services::IPlayerDataService* PlayerData() { return Core::App::Get<Core::Services::IPlayerDataService>(); }

template <class View> View* Opened(UI::ViewName name)
{
    auto* dialogs = Dialogs();
    return dialogs ? dynamic_cast<View*>(dialogs->GetOpenedDialogByName(name)) : nullptr;
}

inline Engine::Button* ButtonNamed(Engine::GameObject& root, const std::string& name)
{
    for (Engine::Button* b : root.GetComponentsInChildren<Engine::Button>())
        if (b->GetGameObject().Name() == name) return b;
    return nullptr;
}

// Plays a scenario from its first frame, one routine over the whole run.
class ScriptedFlow : public Engine::Component {
public:
    bool finished = false;

    void Start() override { StartCoroutine(Play_co()); }

protected:
    virtual Engine::Routine Play_co() = 0;

    // Touch-script entries played from the next frame on (frames counted from then, 1-based).
    void Script(const std::string& entries, const char* what)
    {
        std::optional<Engine::TouchScript> script = Engine::TouchScript::Parse("[" + entries + "]", what);
        EXPECT_TRUE(script.has_value()) << entries;
        if (script) Engine::Touch::Current().InstallScript(std::move(*script));
    }

    // A tap at the centre of the control, as a touch script (reference pixels, y down).
    Engine::Routine Tap_co(const Engine::Component* control, const char* what)
    {
        EXPECT_NE(control, nullptr) << what;
        if (!control) co_return;
        const Engine::Vector2 at = control->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
        const int frame = Engine::World::Current().FrameCount() + 2;
        Script(fmt::format(R"({{"frame":{},"tap":[{:.1f},{:.1f}]}})", frame, at.x,
                   Engine::TouchScript::REFERENCE_HEIGHT - at.y),
            what);
        for (int i = 0; i < 5; ++i) co_await Engine::NextFrame{};
    }

    // Waits until `done`, at most `seconds` of frames; false when it never came.
    Engine::Routine WaitFor_co(std::function<bool()> done, double seconds, const char* what, bool* ok = nullptr)
    {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames && !done(); ++i) co_await Engine::NextFrame{};
        const bool reached = done();
        EXPECT_TRUE(reached) << "waited for " << what;
        if (ok) *ok = reached;
    }

    Engine::Routine Wait_co(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) co_await Engine::NextFrame{};
    }

    static bool Playing() { return GameController::CurrentGameState == GameState::Playing; }

    // A win by the pause dialog's developer button, up to the victory dialog standing open.
    Engine::Routine Win_co()
    {
        co_await Tap_co(screen->pauseButton.Get(), "pause");
        auto* pause = Opened<UI::PauseDialog>(UI::ViewName::PauseDialog);
        EXPECT_NE(pause, nullptr);
        if (!pause) co_return;
        co_await Wait_co(0.5);
        co_await Tap_co(ButtonNamed(pause->GetGameObject(), "CompleteLevel"), "complete level");
        co_await WaitFor_co(
            [] { return Opened<UI::VictoryDialog>(UI::ViewName::VictoryDialog) != nullptr; }, 8, "victory");
        co_await Wait_co(1.5);
    }

    // Start-up: accept the privacy dialog, wait for play, and make the game screen as the game
    // scene makes it. `started` tells whether play began.
    Engine::Routine StartGame_co(bool* started)
    {
        co_await WaitFor_co(
            [] { return Opened<UI::PrivacyDialog>(UI::ViewName::PrivacyDialog) != nullptr; }, 30, "privacy");
        co_await Wait_co(1);
        if (auto* privacy = Opened<UI::PrivacyDialog>(UI::ViewName::PrivacyDialog))
            co_await Tap_co(privacy->acceptButton.Get(), "accept");
        co_await WaitFor_co([] { return Playing() && Engine::World::Current().FindObjectOfType<LevelController>(); },
            40, "play", started);
        if (!*started) co_return;
        Engine::GameObject* node
            = Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, Dialogs()->GetScreensRootTransform());
        screen = node->GetComponent<UI::GameScreen>();
        level = Engine::World::Current().FindObjectOfType<LevelController>();
        screen->SetLevelController(level);
    }

    void Finish()
    {
        finished = true;
        Engine::Runtime::Current().Quit(0);
    }

    UI::GameScreen* screen = nullptr;
    LevelController* level = nullptr;
};

// Runs the game in process with a `Flow` made before the first scene, on a fresh data folder
// that `prepare` may fill first and `inspect` may read after the run; expects the flow to reach
// its end within `seconds` of frames.
template <class Flow>
void RunFlow(const std::string& name, int seed, int seconds,
    const std::function<void(const std::filesystem::path&)>& prepare = nullptr,
    const std::function<void(const std::filesystem::path&)>& inspect = nullptr)
{
    const auto dataDir = std::filesystem::temp_directory_path() / ("skyhop_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    if (prepare) prepare(dataDir);
    Engine::HarnessOptions options;
    options.headless = true;
    options.fixedDt = 1.0 / 30;
    options.seed = seed;
    options.hasSeed = true;
    options.frames = 30 * seconds;
    options.dataDir = dataDir;
    Engine::Log::SetEcho(std::getenv("FLOWS_ECHO") != nullptr);
    static Flow* driver = nullptr;
    driver = nullptr;
    Engine::Runtime::ClearBeforeFirstSceneEntries();
    {
        Engine::Runtime runtime(options);
        const int first = RegisterGame(runtime);
        UI::RegisterGameViewTemplates();
        Engine::Runtime::AddBeforeFirstSceneEntry([] {
            Engine::GameObject* host = Engine::GameObject::Create("FlowDriver");
            host->DontDestroyOnLoad();
            driver = host->AddComponent<Flow>();
        });
        runtime.Run(first);
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->finished) << "the flow ran to its end within the frame cap";
    }
    Engine::Runtime::ClearBeforeFirstSceneEntries();
    if (inspect) inspect(dataDir);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace Flow
