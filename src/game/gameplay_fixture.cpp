/*
 * Builds the gameplay cast, lays out a fixed course and then plays it frame by frame. The
 * bootstrap creates the fixture once injection works; from then on each update first observes the
 * hero and then steers. Observing compares the hero with the state kept from the last frame and
 * turns the differences into events, while steering reads the phase that observing and the death
 * handler move on. The phase, the target x and the finished flag tie the steps together, so
 * observing has to come first for a change of phase to steer in the same frame.
 */
#include "game/gameplay_fixture.h"

#include "game/broken_platform.h"
#include "game/bubble.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"
#include "game/item_shuriken.h"
#include "game/jetpack.h"
#include "game/level_controller.h"
#include "game/moving_enemy.h"
#include "game/player.h"
#include "game/sky_background.h"
#include "game/trampoline_platform.h"

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/camera.h"
#include "engine/finger.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/world.h"

#include <cmath>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
using Engine::Vector2;

namespace {

// The playfield of the course when the game's settings do not give one.
constexpr float FIXTURE_LEVEL_WIDTH = 10;
// Screen position where the synthetic finger goes down. Drags are measured from it, and only its x
// changes during the run.
constexpr Vector2 FINGER_START{270, 300};

}  // namespace

// Sets the run up in a fixed order: level width, subscriptions, cast, course, then the start of
// play. The width is filled in before the cast is built, so whatever reads it during a set-up
// finds a positive value. When the cast has no player, the fixture marks itself finished and the
// updates do nothing.
void GameplayFixture::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    auto* settings = static_cast<Core::Settings::GameSettings*>(
        Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
    if (settings && settings->levelWidth <= 0) settings->levelWidth = FIXTURE_LEVEL_WIDTH;
    Subscribe(NotificationType::PlayerDied, NotificationHandler::Bind(this, &GameplayFixture::OnPlayerDied));
    Subscribe(NotificationType::PickupRiceStar, NotificationHandler::Bind(this, &GameplayFixture::OnPickupRiceStar));

    _rig = GameplayRig::Build();
    if (!_rig.player) {
        Engine::Log::Error("[Fixture] The gameplay templates did not build; the fixture stops");
        _finished = true;
        return;
    }
    // The script plays its own deaths: a revive, then the end of the run.
    if (_rig.game) _rig.game->SetShowsLoseDialog(false);
    // The course is short: the sky changes over tens of units instead of a level's hundreds.
    if (auto* sky = _rig.camera->GetGameObject().GetComponentInChildren<SkyBackground>(true)) {
        SkyBackground::Tuning t = sky->GetTuning();
        t.midHeight = 22;
        t.highHeight = 42;
        t.blend = 12;
        sky->SetTuning(t);
    }
    BuildCourse();
    // Sent only when the course stands, so a listener that looks for level objects finds them.
    Dispatch(NotificationType::LevelLoaded, Core::Notifications::NotificationParams::Get(0));
    _rig.camera->FollowPlayer();
    _rig.player->StartPlayer();
    // Play begins last. The "killed" event is recorded only in this state, so the state has to be
    // set before the first update observes the hero.
    GameController::CurrentGameState = GameState::Playing;
}

void GameplayFixture::BuildCourse()
{
    // Both jump points are the same spot, so the hopping path has no sideways distance and the
    // enemy stays in the hero's column. The cast yields null for a plain enemy, which is then
    // placed without jump points.
    auto hopInPlace = [this](Vector2 at) {
        Engine::GameObject* enemy = _rig.Place("EnemyNinja2", at);
        if (auto* moving = enemy ? enemy->GetComponent<MovingEnemy>() : nullptr)
            moving->SetJumpPoints(std::vector<Vector2>{at, at});
        return enemy;
    };
    // The climb: plain, breaking, bouncing (with a star on the way up).
    _rig.Place("Platform", {0, 3.2f});
    _rig.Place("PlatformBroken", {0, 6.6f});
    _rig.Place("PlatformTrampoline", {0.8f, 10});
    _rig.Place("RiceStar", {0.3f, 14});
    // Stomped from above, then the killer met from below.
    hopInPlace({2, 16});
    hopInPlace({2, 20});
    // The revive platform and the booster run.
    _revivePlatform = _rig.Place("Platform", {-2, 18});
    // The pieces from the revive platform up to the throwing stars share x -2. The hero can take
    // them all with the one target set at the revive.
    _rig.Place("BoosterBubble", {-2, 20.6f});
    _rig.Place("Platform", {-2, 21.7f});
    _rig.Place("BoosterJetpack", {-2, 24.6f});
    if (Engine::GameObject* walker = _rig.Place("EnemyNinja2", {3, 30}))
        if (auto* moving = walker->GetComponent<MovingEnemy>()) moving->SetDirection(-1);
    _rig.Place("Platform", {-2, 38});
    _rig.Place("BoosterShuriken", {-2, 40});
    if (Engine::GameObject* hopper = _rig.Place("EnemyNinja2", {2.5f, 41}))
        if (auto* moving = hopper->GetComponent<MovingEnemy>())
            moving->SetJumpPoints(std::vector<Vector2>{{2.5f, 41}, {3.4f, 42.2f}, {1.8f, 42.6f}});
    _rig.Place("EnemyNinja1", {0, 44.8f});
    _rig.Place("Finish", {0, 48});
    // Decorations.
    _rig.Place("DecoLantern", {-4, 7.5f});
    _rig.Place("DecoPinwheel", {3.9f, 12.5f});
    _rig.Place("DecoCloud", {-3.6f, 27});
    _rig.Place("DecoBalloon", {3.9f, 34});
    _rig.Place("DecoSakura", {-4.1f, 44});
    _rig.Place("DecoLantern", {4.0f, 46.5f});
}

// Logs the event with the time and the hero's position, then appends it to the list. The log line
// comes first because the string is moved away afterwards. Without a hero the position is given as
// the origin.
void GameplayFixture::Record(std::string event)
{
    Engine::Vector2 p = _rig.player ? _rig.player->GetTransform().Position() : Engine::Vector2{};
    Engine::Log::Info("[Fixture] {:.2f}s {} at ({:.2f}, {:.2f})", Engine::Time::GetTime(), event, p.x, p.y);
    _events.push_back(std::move(event));
}

void GameplayFixture::OnPickupRiceStar(NotificationType, const NotificationParamsPtr&) { Record("star"); }

// The first death by an enemy is part of the script: it revives the hero on the left platform and
// moves on to phase 2. Every other death ends the run, including a second one by an enemy. A
// notification without parameters counts as a fall.
void GameplayFixture::OnPlayerDied(NotificationType, const NotificationParamsPtr& params)
{
    DeathCause cause = params ? params->As<DeathCause>() : DeathCause::Fall;
    if (cause == DeathCause::Enemy && !_revived) {
        _revived = true;
        Record("revive");
        if (Engine::GameObject* platform = _revivePlatform.Get()) _rig.player->Revive(platform);
        _rig.camera->FollowPlayer();
        GameController::CurrentGameState = GameState::Playing;
        // The finger stays down through the revive, so a new target is enough to send the hero to
        // the left column.
        _targetX = -2;
        _phase = 2;
        return;
    }
    Record("fell");
    _finished = true;
}

void GameplayFixture::Update()
{
    if (_finished || !_rig.player) return;
    Observe();
    Steer();
}

// Finds events by comparing this frame with the last one. The remembered values are replaced only
// after the checks that need them: "bubble saved" asks whether the bubble was on in the last
// frame, so it must run before that flag is updated.
void GameplayFixture::Observe()
{
    Player& hero = *_rig.player;
    auto state = static_cast<int>(hero.State());
    if (hero.LandingCount() != _landings) {
        _landings = hero.LandingCount();
        // One landing can touch several surfaces and then records one event for each. The special
        // surfaces are tested first, because whatever is left over is recorded as a plain
        // platform.
        for (AbstractSurface* surface : hero.CurrentPlatforms()) {
            if (dynamic_cast<Enemy*>(surface))
                Record("stomp");
            else if (dynamic_cast<TrampolinePlatform*>(surface))
                Record("land PlatformTrampoline");
            else if (dynamic_cast<BrokenPlatform*>(surface))
                Record("land PlatformBroken");
            else
                Record("land Platform");
        }
        // Counts landings, not surfaces. Phase 4 is set further down, so a landing seen in the
        // same frame as the pickup does not count.
        if (_phase == 4) ++_landingsAfterShuriken;
    }
    if (state == static_cast<int>(PlayerState::Dead) && _lastState != state
        && GameController::CurrentGameState == GameState::Playing)
        Record("killed");
    if (state == static_cast<int>(PlayerState::Rise) && _lastState == static_cast<int>(PlayerState::Fall) && _bubbleWas)
        Record("bubble saved");
    _lastState = state;

    Bubble* bubble = hero.GetGameObject().GetComponentInChildren<Bubble>(true);
    bool bubbleNow = bubble && bubble->Active();
    if (bubbleNow && !_bubbleWas) Record("bubble");
    if (!bubbleNow && _bubbleWas) Record("bubble over");
    _bubbleWas = bubbleNow;
    bool jetpackNow = hero.JetpackActive();
    if (jetpackNow && !_jetpackWas) Record("jetpack");
    _jetpackWas = jetpackNow;
    for (ItemShuriken* item : Engine::World::Current().FindObjectsOfType<ItemShuriken>()) {
        if (item->Used() && !_shurikenWas) {
            _shurikenWas = true;
            Record("shuriken");
            _phase = 4;
        }
    }
    if (_shurikenWas) {
        int dead = 0;
        // The height limit leaves out the lower enemies, such as those at 16, 20 and 30; the two
        // the stars hunt stand at 41 and 44.8. If both die between two frames, the count goes from
        // 0 to 2 and the loop records two events.
        for (const auto& ref : _rig.level->Enemies())
            if (Enemy* e = ref.Get(); e && e->IsDead() && e->GetTransform().Position().y > 35) ++dead;
        for (; _starKills < dead; ++_starKills) Record("enemy killed by star");
    }
}

void GameplayFixture::Steer()
{
    Player& hero = *_rig.player;
    float y = hero.GetTransform().Position().y;
    // Height 17.3 is 1.3 above the first enemy's placement at 16. Waiting until the hero rises
    // past it lets him move sideways over the enemy and come down on its head.
    if (_phase == 0 && hero.MaxHeight() > 12 && y > 17.3f && hero.State() == PlayerState::Rise) {
        _targetX = 2;  // over the first enemy, above its head
        _phase = 1;
    }
    if (_phase == 4 && _landingsAfterShuriken >= 2) {
        _targetX = 4.4f;  // off the edge: nothing below but the far wall
        _phase = 5;
    }

    Engine::Finger finger;
    finger.index = 0;
    finger.startScreenPosition = FINGER_START;
    if (!_fingerDown) {
        finger.screenPosition = FINGER_START;
        hero.OnFingerDown(finger);
        _downX = hero.GetTransform().Position().x;
        _fingerDown = true;
    }
    // Turns a distance in the world into pixels: the view is 2 * orthographicSize * aspect units
    // wide. At the fallback of 53 pixels per unit, a finger put down at x 0 and a target of 2 give
    // a drag of 106 pixels, from 270 to 376.
    Engine::Camera* camera = _rig.camera->Camera();
    float pixelsPerUnit = camera ? camera->PixelWidth() / (2 * camera->orthographicSize * camera->Aspect()) : 53;
    finger.screenPosition = {FINGER_START.x + (_targetX - _downX) * pixelsPerUnit, FINGER_START.y};
    hero.OnFingerHeld(finger);
}

// Checks each frame for the settings binding, which the fixture looks up when it starts. The flag
// is set before the fixture is created, so there is only one.
void GameplayFixtureBootstrap::Update()
{
    if (_started) return;
    if (!Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings))) return;
    _started = true;
    Engine::GameObject::Create("GameplayFixture")->AddComponent<GameplayFixture>();
}

void RegisterGameplayFixtureScene(int buildIndex, std::function<void()> first)
{
    // The callback is moved into the stored lambda because the scene may be built long after this
    // call returns. An empty one is skipped.
    Engine::SceneManager::Register(buildIndex, "fixture", [first = std::move(first)] {
        if (first) first();
        Engine::GameObject::Create("FixtureBootstrap")->AddComponent<GameplayFixtureBootstrap>();
    });
}
