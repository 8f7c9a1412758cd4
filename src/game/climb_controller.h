#pragma once
// The climb ("climb"): the endless course as a mode of the game. It plays the course with the
// rows' chances rising with height (ClimbDifficulty) and never an out-of-reach row, scores the
// run by the hero's best height in whole metres, and ends the run at the first death: the best
// height is stored under "climb_best_height" and posted to the leaderboard, and the climb's
// result dialog opens (ViewName::ClimbResult, with a ClimbResult). From there the player takes
// one rewarded revive a run, retries (with the levels' interstitial rule) or goes back to the
// levels. A finished run is reported as "endless_finish" (height, duration, revived).
//
// A running climb above the stored best is written at a pause, when the scene goes and when the
// run ends (a harness run stopped by --frames keeps its best).

#include "game/endless_course.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace Core::Services {
class IDialogsService;
class IPlayerDataService;
class IPreferencesService;
class ISocialService;
}  // namespace Core::Services
namespace Engine {
class Runtime;
}

// What the result dialog shows.
struct ClimbResult {
    int height = 0;  // this run's, whole metres
    int best = 0;    // the best after this run
    bool newBest = false;
    bool canRevive = false;
};

class ClimbController : public EndlessCourse {
public:
    static constexpr const char* SCENE_NAME = "climb";
    static constexpr const char* FINISH_EVENT = "endless_finish";
    static constexpr const char* BEST_MARKER_PICTURE = "level/best_height_marker";

    // The climb in the scene, if any.
    static ClimbController* Current();

    void OnAppInitialized() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Whole metres: this run's height, and the best including it.
    int Height() const;
    int Best() const { return std::max(_storedBest, Height()); }
    int StoredBest() const { return _storedBest; }
    bool RunOver() const { return _runOver; }
    bool RunRevived() const { return _revived; }

    // The result dialog's answers.
    void Revive();
    void Retry();
    void BackToLevels();

    // The hero's revive platform: the highest plain platform of the course inside the view.
    Engine::GameObject* RevivePlatform() const;

    // How far sideways (centre to centre) the hero is sure to get in one bounce from a plain
    // platform to one `rise` above it: its tuning's jump, steering speed and gravity, three
    // quarters of the full reach (the rest is left for the player's reaction).
    static float SidewaysReach(const Player& player, float rise);
    // Reads the stored best: a negative, huge or not-integer value reads as none (logged once).
    static std::int32_t ReadBest(Core::Services::IPreferencesService& preferences);
    // Stores the running best when it is above the stored one.
    void StoreBest();

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;
    void OnCourseLost() override;
    void SetUpGenerator(LevelGenerator& generator) override;

private:
    void FinishRun();
    void ShowResult();
    // The best height's line across the course (none before a first run).
    void PlaceBestMarker();

    Core::Services::IPreferencesService* _preferences = nullptr;
    Core::Services::IPlayerDataService* _playerData = nullptr;
    Core::Services::ISocialService* _social = nullptr;
    std::int32_t _storedBest = 0;
    std::int32_t _postedBest = 0;
    std::int32_t _bestBeforeRun = 0;
    bool _runOver = false;
    bool _revived = false;
    bool _finishReported = false;
    double _runStart = 0;
    Engine::WeakRef<Engine::GameObject> _bestMarker;
};

// Waits in the scene until the application can inject, then makes the climb.
class ClimbBootstrap : public Engine::Component {
public:
    std::function<void()> ready;
    void Update() override;

private:
    bool _started = false;
};

// Registers the climb under `buildIndex` as "climb"; `first` builds what the scene starts with
// before the course (the settings object, when the game has none yet), `ready` what comes once
// injection works, just before the climb is made (its HUD).
void RegisterClimbScene(int buildIndex, std::function<void()> first = {}, std::function<void()> ready = {});
