#pragma once
// A small scripted course that plays every gameplay object once, for headless runs and tests:
// the hero bounces on a plain, a breaking and a bouncing platform (picking a star on the way),
// stomps an enemy, is killed by one from below, is revived, picks up the bubble, the jetpack
// (flying past a walking enemy) and the throwing stars (which hunt two enemies), walks off the
// edge, is saved once by the bubble and falls off for good.
//
// The script steers with synthetic finger drags, exactly as a player's finger would.

#include "game/gameplay_rig.h"

#include "core/di_behaviour.h"

#include "engine/component.h"

#include <functional>
#include <string>
#include <vector>

class GameplayFixture : public Core::DIBehaviour {
public:
    void OnAppInitialized() override;
    void Update() override;

    const GameplayRig& Rig() const { return _rig; }
    // What happened so far, in order: "land Platform", "land PlatformBroken", "land
    // PlatformTrampoline", "stomp", "star", "killed", "revive", "bubble", "jetpack", "shuriken",
    // "enemy killed by star", "bubble saved", "fell".
    const std::vector<std::string>& Events() const { return _events; }
    bool Finished() const { return _finished; }
    // The x the script steers to now.
    float TargetX() const { return _targetX; }

private:
    void BuildCourse();
    void Steer();
    void Observe();
    void Record(std::string event);
    void OnPlayerDied(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPickupRiceStar(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    GameplayRig _rig;
    Engine::WeakRef<Engine::GameObject> _revivePlatform;
    std::vector<Engine::WeakRef<Engine::GameObject>> _starEnemies;
    std::vector<std::string> _events;
    float _targetX = 0;
    float _downX = 0;
    bool _fingerDown = false;
    bool _revived = false;
    bool _finished = false;
    int _phase = 0;
    int _landingsAfterShuriken = 0;
    // Observed state of the last frame.
    int _lastState = 0;
    int _landings = 0;
    bool _bubbleWas = false;
    bool _jetpackWas = false;
    bool _shurikenWas = false;
    int _starKills = 0;
};

// Waits in the scene until the application can inject, then starts the fixture.
class GameplayFixtureBootstrap : public Engine::Component {
public:
    void Update() override;

private:
    bool _started = false;
};

// Registers the development scene "fixture" under `buildIndex` (reached with --scene fixture);
// `first` builds what the scene starts with before the fixture (the settings object).
void RegisterGameplayFixtureScene(int buildIndex, std::function<void()> first = {});
