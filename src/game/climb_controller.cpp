/*
 * Runs one endless course as a scored climb, taking over the base course's hooks. SetUpGenerator
 * feeds the generator its chances and reach before the first rows are laid, and OnCourseLost
 * replaces the automatic restart with storing, posting and showing the result. After that the run
 * waits for Revive, Retry or BackToLevels. _runOver, _revived and _finishReported carry the run's
 * state between these calls, and Retry clears all three. _storedBest can rise during a run, while
 * _bestBeforeRun keeps the value the run began with.
 */
#include "game/climb_controller.h"

#include "game/camera_controller.h"
#include "game/climb_difficulty.h"
#include "game/game_controller.h"
#include "game/level_controller.h"
#include "game/level_generator.h"
#include "game/level_object.h"
#include "game/player.h"

#include "core/app.h"
#include "core/data/climb_best_height.h"
#include "core/notifications/notification_params.h"
#include "core/services/i_player_data_service.h"
#include "core/services/i_preferences_service.h"
#include "core/services/i_social_service.h"
#include "core/services/preference_keys.h"
#include "core/services/scenes.h"
#include "core/settings/game_settings.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/world.h"

#include <cmath>
#include <exception>

using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;
namespace Integration = Orbel::Client::Integration::Runtime;

namespace {

// The share of the hero's sideways reach a row counts on, leaving the rest for the player's
// reaction (the level checker's fairness rule).
constexpr float STEERING_SHARE = 0.75f;

// Held weakly and shared by Current(), the shutdown hook and LevelsStarter, which all have to cope
// with there being no climb.
Engine::WeakRef<ClimbController> g_current;
bool g_shutdownHookAdded = false;

}  // namespace

// Adds the time from take-off to the top of the jump, sqrt(2h/g), to the time of falling from
// there to the higher platform, and multiplies by the steering speed. With a jump height of 4,
// gravity 8, rise 2 and speed 4, that is 1 s up and about 0.71 s down, so 0.75 * 4 * 1.71 gives
// about 5.1 units.
float ClimbController::SidewaysReach(const Player& player, float rise)
{
    const Player::Tuning& tuning = player.GetTuning();
    float scale = 1;
    if (auto* body = player.GetComponent<Engine::Rigidbody2D>()) scale = body->GravityScale();
    const float gravity = -Engine::Physics2D::Gravity().y * scale;
    // Without gravity or a jump the times have no meaning and the division could be by zero, so
    // the reach counts as unlimited.
    if (gravity <= 0 || tuning.jumpHeight <= 0) return INFINITY;
    const float up = std::sqrt(2 * tuning.jumpHeight / gravity);
    // A rise above the jump height is clamped to no fall time, which keeps the square root off
    // negative numbers.
    const float down = std::sqrt(2 * std::max(0.0f, tuning.jumpHeight - rise) / gravity);
    return STEERING_SHARE * tuning.horizontalSpeed * (up + down);
}

ClimbController* ClimbController::Current() { return g_current.Get(); }

void ClimbController::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    // The base call is what gets the game settings injected; without them the course does not
    // start.
    EndlessCourse::DeclareInjections(inject);
    inject.Field(&ClimbController::_preferences);
    inject.Field(&ClimbController::_playerData);
    inject.Field(&ClimbController::_social);
}

std::int32_t ClimbController::ReadBest(Core::Services::IPreferencesService& preferences)
{
    return Data::ReadClimbBestHeight(preferences);
}

void ClimbController::OnAppInitialized()
{
    g_current = this;
    if (_preferences) _storedBest = ReadBest(*_preferences);
    _bestBeforeRun = _storedBest;
    // The flag outlives the controller, so a climb loaded again adds no second hook. The hook
    // looks up the current climb when it runs instead of capturing this one, which may be gone by
    // then.
    if (!g_shutdownHookAdded && Engine::Runtime::HasCurrent()) {
        // The run's last frame: a climb still running keeps its height.
        Engine::Runtime::Current().AddShutdownHook([] {
            if (ClimbController* climb = g_current.Get()) climb->StoreBest();
        });
        g_shutdownHookAdded = true;
    }
    _runStart = Engine::Time::TimeAsDouble();
    // The base builds the cast and fills in an unset level width, which the marker's size is taken
    // from, so the marker is placed afterwards.
    EndlessCourse::OnAppInitialized();
    PlaceBestMarker();
}

void ClimbController::PlaceBestMarker()
{
    Engine::GameObject* marker = _bestMarker.Get();
    if (_storedBest <= 0) {
        if (marker) marker->SetActive(false);
        return;
    }
    // The marker is made once and only moved on later calls, after a retry for instance.
    if (!marker) {
        marker = Engine::GameObject::Create("BestHeightMarker", &GetGameObject());
        auto* renderer = marker->AddComponent<Engine::SpriteRenderer>();
        const float width = GetGameSettings() && GetGameSettings()->levelWidth > 0 ? GetGameSettings()->levelWidth
                                                                                   : DEFAULT_LEVEL_WIDTH;
        const Engine::Vector2 size{width, width / 8};
        renderer->sprite = Engine::Sprite(BEST_MARKER_PICTURE, 100, size);
        renderer->size = size;
        renderer->sortingOrder = -1;  // behind the platforms
        _bestMarker = marker;
    }
    marker->SetActive(true);
    // The line at the best height, its pennant above it.
    marker->GetTransform().SetPosition({0, static_cast<float>(_storedBest) + 0.25f});
}

void ClimbController::SetUpGenerator(LevelGenerator& generator)
{
    // Loaded at the first climb and kept for the life of the program; being static, it can be used
    // by the lambda below without a capture.
    static const ClimbDifficulty difficulty = ClimbDifficulty::Load();
    generator.SetChances([](float height) { return difficulty.At(height); });
    // The gap between rows is the rise the hero has to manage, so it sets how far sideways the
    // next row may be.
    if (Player* hero = GetPlayer(); hero && GetGameSettings())
        generator.SetReach(SidewaysReach(*hero, GetGameSettings()->platformsGap));
}

int ClimbController::Height() const
{
    Player* hero = GetPlayer();
    if (!hero) return 0;
    const float height = hero->MaxHeight();
    // Rounds down, so 12.9 counts as 12. Negative, NaN and infinite heights give 0, as converting
    // a non-finite float to int is undefined.
    return height > 0 && std::isfinite(height) ? static_cast<int>(std::floor(height)) : 0;
}

void ClimbController::StoreBest()
{
    if (!_preferences) return;
    const std::int32_t best = Height();
    // Equalling the best writes nothing, so repeated calls at a pause, a death and the scene's end
    // save at most once per new height.
    if (best <= _storedBest) return;
    _storedBest = best;
    _preferences->SetInt(Data::PreferenceKeys::CLIMB_BEST_HEIGHT, best);
    _preferences->Save();
}

void ClimbController::OnApplicationPause(bool paused)
{
    if (paused) StoreBest();
}

void ClimbController::OnDestroy()
{
    StoreBest();
    // A run that ended but was neither retried nor left through the dialog is reported here; one
    // still being played is not.
    if (_runOver) FinishRun();
    // Another climb may have made itself current already, and its registration must survive this
    // one's end.
    if (g_current.Get() == this) g_current.Reset();
    EndlessCourse::OnDestroy();
}

void ClimbController::OnCourseLost()
{
    // Further deaths are ignored until Revive or Retry clears the flag.
    if (_runOver) return;
    _runOver = true;
    StoreBest();
    const int best = _storedBest;
    // Posts the stored best, not this run's height. With 120 stored, a first run of 80 posts 120,
    // and a second run of 90 posts nothing.
    if (_social && best > _postedBest) {
        _social->PostScore(best);
        _postedBest = best;
    }
    // A revived run cannot be revived again, so its result is final. A first death is left
    // unreported because a revive may still raise the height.
    if (_revived) FinishRun();
    ShowResult();
}

void ClimbController::ShowResult()
{
    ClimbResult result;
    result.height = Height();
    // Without preferences StoreBest leaves _storedBest alone, so this run's height has to be
    // counted in here.
    result.best = std::max<int>(_storedBest, result.height);
    // StoreBest has already run: with 50 before the run and 60 reached, _storedBest is 60 by now
    // and comparing with it would miss the new best.
    result.newBest = result.height > _bestBeforeRun;
    result.canRevive = !_revived;
    try {
        Dispatch(NotificationType::ShowView,
            ShowViewNotificationParams::Get(UI::ViewName::ClimbResult, UI::ViewCreationOptions::None, result));
    } catch (const std::exception& e) {
        Engine::Log::Error("[Climb] The result dialog could not be shown: {}", e.what());
    }
}

void ClimbController::FinishRun()
{
    // Guards against reporting a run twice, since the dialog's answers and OnDestroy can both get
    // here. The flag is set even when there is no analytics service.
    if (_finishReported) return;
    _finishReported = true;
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    auto* analytics = integration ? integration->AnalyticsService() : nullptr;
    if (!analytics) return;
    const double seconds = std::max(0.0, Engine::Time::TimeAsDouble() - _runStart);
    Integration::Analytics::EventParams params = {
        {"height", Height()},
        {"duration", static_cast<int>(std::floor(seconds))},
        {"revived", _revived},
    };
    // Where the levels' finish goes.
    analytics->CustomEvent(FINISH_EVENT, params, false, Integration::Analytics::AnalyticType::AppMetrica);
}

Engine::GameObject* ClimbController::RevivePlatform() const
{
    LevelGenerator* course = Generator();
    CameraController* cameraController = GetCamera();
    Engine::Camera* view = cameraController ? cameraController->Camera() : nullptr;
    if (!course || !view) return nullptr;
    // The view the hero climbed in, as the levels' revive takes it: from just above one bottom
    // line below the best height to a little under half a bottom line above it. (The camera
    // itself has followed the fall below the course by now.)
    float bottom = view->ViewportToWorldPoint({0, 0}).y + LevelController::DEFAULT_REVIVE_Y_ERROR;
    float top = view->ViewportToWorldPoint({1, 1}).y - LevelController::DEFAULT_REVIVE_Y_ERROR;
    auto* settings = static_cast<Core::Settings::GameSettings*>(
        Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
    // With a best height of 100 and a bottom line of 8, the window is 92 to 104 before the margin
    // narrows it at both ends. The camera's view above serves only when no bottom line is known.
    if (Player* hero = GetPlayer(); hero && settings && settings->BottomLine > 0) {
        bottom = hero->MaxHeight() - settings->BottomLine + LevelController::DEFAULT_REVIVE_Y_ERROR;
        top = hero->MaxHeight() + 0.5f * settings->BottomLine - LevelController::DEFAULT_REVIVE_Y_ERROR;
    }
    Engine::GameObject* best = nullptr;
    for (Engine::GameObject* object : course->LevelObjects()) {
        auto* level = object->GetComponent<LevelObject>();
        if (!level || level->Id() != LevelObjectId::Platform) continue;
        const float y = object->GetTransform().Position().y;
        // Platforms exactly on an edge are left out; of those inside, the highest wins, and the
        // first found wins a tie.
        if (y <= bottom || y >= top) continue;
        if (!best || y > best->GetTransform().Position().y) best = object;
    }
    return best;
}

void ClimbController::Revive()
{
    if (!_runOver || _revived) return;
    _revived = true;
    // Must be cleared, or OnCourseLost would ignore the next death and the run would never end.
    _runOver = false;
    Player* hero = GetPlayer();
    LevelController* level = GetLevelController();
    Engine::GameObject* platform = RevivePlatform();
    // With no plain platform in the window, the level controller is asked for its own choice; the
    // result can still be null.
    if (!platform && level) platform = level->GetRevivePlatform();
    if (level) level->ClearPlatform(platform);
    if (hero) hero->Revive(platform);
    // The fall switched following off; this stops that move and lets LateUpdate place the camera
    // again.
    if (CameraController* cameraController = GetCamera()) cameraController->FollowPlayer();
    GameController::CurrentGameState = GameState::Playing;
}

void ClimbController::Retry()
{
    if (!_runOver) return;
    // Reports before anything is reset, because the event reads the hero's height and _revived.
    FinishRun();
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    GameController::ShowLevelInterstitial(_playerData, integration ? integration->AdsService() : nullptr);
    _runOver = false;
    _revived = false;
    _finishReported = false;
    // The last run's best becomes the mark that the new run has to beat.
    _bestBeforeRun = _storedBest;
    _runStart = Engine::Time::TimeAsDouble();
    Restart();
    PlaceBestMarker();
}

namespace {

// Outlives the climb's scene: starts the hero of the game scene loaded after it, which has no
// loading logo to wait for.
class LevelsStarter final : public Engine::Component {
public:
    void Update() override
    {
        // Gives up after 600 updates, about 10 seconds at 60 frames a second, so it does not
        // linger if the game scene has no controller.
        if (++_frames > GIVE_UP_FRAMES) {
            Engine::Log::Warning("[Climb] No game controller came after the climb; the levels wait for a tap");
            Engine::GameObject::Destroy(&GetGameObject());
            return;
        }
        if (ClimbController::Current()) return;  // the climb's scene is still there
        GameController* game = Engine::World::Current().FindObjectOfType<GameController>();
        if (!game) return;
        game->StartRun();
        Engine::GameObject::Destroy(&GetGameObject());
    }

private:
    static constexpr int GIVE_UP_FRAMES = 600;
    int _frames = 0;
};

}  // namespace

void ClimbController::BackToLevels()
{
    // Both calls need the hero and the services, so they come before the scene change.
    // _finishReported keeps OnDestroy from reporting the run again.
    FinishRun();
    StoreBest();
    GameController::CurrentGameState = GameState::InMenu;
    Engine::GameObject* starter = Engine::GameObject::Create("LevelsStarter");
    // Without this the starter would be unloaded with the climb's scene and nothing would start
    // the levels.
    starter->DontDestroyOnLoad();
    starter->AddComponent<LevelsStarter>();
    Engine::SceneManager::LoadScene(Core::Services::Scenes::GAME);
}

void ClimbBootstrap::Update()
{
    if (_started) return;
    // Tried again on each update until the settings are bound, because the climb's course cannot
    // start without them.
    if (!Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings))) return;
    _started = true;
    if (ready) ready();
    Engine::GameObject::Create("ClimbController")->AddComponent<ClimbController>();
}

void RegisterClimbScene(int buildIndex, std::function<void()> first, std::function<void()> ready)
{
    Engine::SceneManager::Register(
        buildIndex, ClimbController::SCENE_NAME, [first = std::move(first), ready = std::move(ready)] {
            // The registered function keeps its own copies of both callbacks, so the scene can be
            // loaded more than once.
            if (first) first();
            Engine::GameObject::Create("ClimbBootstrap")->AddComponent<ClimbBootstrap>()->ready = ready;
        });
}
