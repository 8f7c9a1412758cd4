#pragma once
// Every run of a level is recorded, so that it can be played back to the same end: the seed, the
// starting state the run reads (every preference and the SDK stand-ins' settings files, taken
// before the game touches them), the input since the launch as a touch script, the frame steps
// (they vary in a window), the clock's start, the network's answers and the ad results, and how
// the run ended (level, outcome, stars, seconds from the hero's setting off, frames and the
// world's state hash after its last frame).
//
// The recording of the latest run is kept as replays/last_run.json in the data folder; the best
// run of each level (most stars, then the shortest time) as replays/best_level_<index>.json,
// together with the path of the hero's body at 10 Hz from its setting off, which a later run of
// the level shows as its ghost (the "ghost" option; switched off mid-run, it hides at once): it
// waits beside the hero at the start and sets off when the hero does. When its run ends it says
// in the log how far it ever was from the hero ("[Replays] Level N's ghost: ...").
//
// Files are written atomically; one that cannot be written (or a disk with under MIN_FREE_BYTES
// free) is said in one line and costs nothing else. A damaged best-run file is set aside as
// "<file>.damaged-<time>", said in one line, and the level plays without a ghost.
//
// `--replay FILE` plays a recording back headless (PrepareReplay, before the runtime starts, and
// InstallReplayCheck): it runs the recorded frames from a fresh data folder holding the recorded
// starting state and ends with the closing JSON line of the run, whose "hash" and "stars" are the
// recording's when the game still plays the same, and "replay" says "same" or "different".
//
// The recorder only watches: it adds no object to the world and draws on no random number.

#include "core/data/replay_files.h"
#include "game/ghost.h"
#include "game/replay_network.h"

#include "core/notifications/notification_params.h"
#include "core/notifications/notification_type.h"
#include "core/notifications/subscription.h"

#include "engine/harness_options.h"
#include "engine/input_recorder.h"
#include "engine/object.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}
class Player;

namespace Replays {

// Stand-in settings files larger than this are not copied into a recording.
constexpr std::size_t MAX_SETTINGS_FILE_BYTES = 256 * 1024;
// Below this much free space (besides the recordings themselves) no recording is kept, so they
// never take the room the player's progress needs.
constexpr std::uintmax_t MIN_FREE_BYTES = 1024 * 1024;

// The outcome of a run still going when the launch ended (the window closed, --frames reached):
// it is kept as the last run, never as a best one.
constexpr const char* UNFINISHED = "running";

// How a recorded run ended.
struct RunEnd {
    int level = -1;
    std::string outcome;  // "win", "loss", or UNFINISHED for a run the launch ended
    int stars = 0;
    double seconds = 0;  // game time from the level's start
    int frames = 0;
    std::string hash;
};

// Whether `candidate` beats `best`: more stars, then a shorter time.
bool IsBetterRun(const RunEnd& candidate, const RunEnd& best);

std::optional<RunEnd> ReadRunEnd(const nlohmann::json& recording, std::string& error);

// The starting state of this launch: taken once, before anything of the game reads the data
// folder's preferences.
nlohmann::json CaptureStartState(const Engine::HarnessOptions& options);

// --replay FILE: reads the recording, writes its starting state into a fresh data folder and
// sets `options` to play it (headless, seed, flags, clock, frame steps, the recorded frames).
// False with one error line when the file cannot be used.
bool PrepareReplay(Engine::HarnessOptions& options);

class RunRecorder {
public:
    // `start`: CaptureStartState of the launch. Installs itself on the runtime's world.
    RunRecorder(Engine::Runtime& runtime, nlohmann::json start);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The recording as it stands now (the last run's end included once one ended).
    nlohmann::json Recording() const;
    const Ghost* GetGhost() const { return _ghost.get(); }

private:
    void StartOfFrame();
    void EndOfFrame();
    void Subscribe();
    void OnLevelLoaded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnRunEnded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void Finish();
    void KeepUnfinishedRun();
    void KeepFiles(const nlohmann::json& recording);
    void StartGhost(int level);
    void WatchAds();
    void CheckReplay();

    Engine::Runtime& _runtime;
    nlohmann::json _start;
    std::unique_ptr<Engine::InputRecorder> _input;
    Engine::FrameHookId _startHook, _endHook;
    std::vector<Core::Notifications::Subscription> _subscriptions;
    std::vector<std::pair<int, double>> _steps;                   // run-length: count, step
    std::shared_ptr<NetworkRecord> _network;                      // null in a replay, which answers from its recording
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for the ad handlers
    bool _watchingAds = false;
    bool _padConnected = false;                     // a game controller steered (its lines are in the input)
    nlohmann::json _ads = nlohmann::json::array();  // [frame, event, error code...]

    // The level's run in progress.
    bool _inLevel = false;
    int _level = -1;
    bool _heroStarted = false;  // the run's clock and the ghost start when the hero sets off
    double _levelStart = 0;
    Engine::WeakRef<Player> _hero;  // found once a level, not every frame
    GhostPath _path;
    double _nextSample = 0;
    std::optional<RunEnd> _pendingEnd;  // ended this frame; finished at the next frame's start
    std::optional<RunEnd> _lastEnd;
    nlohmann::json _lastPath;
    std::unique_ptr<Ghost> _ghost;
    float _ghostFarthest = 0;  // how far it got from the hero while both ran
    void EndGhost();
};

// --replay: the replay's data folder goes when the run ends. (The recorder of a replay checks its
// end: the closing line's "replay" is "same" when the hash, the stars, the outcome and the ad
// results are the recording's, else "different" and the exit code 1; the level's end sets the
// line's outcome, level and stars.)
void InstallReplayCheck(Engine::Runtime& runtime);

}  // namespace Replays
