/*
 * Records a run closely enough to play it back frame by frame, keeps the last and the best runs as
 * files, and checks a replay against its recording. CaptureStartState supplies the starting state;
 * the recorder's frame hooks then add frame steps, ad events and the hero's path, while the input
 * and network recorders fill alongside. OnRunEnded only notes an end, and Finish completes it with
 * frame count and hash at the next frame's start or at shutdown. For a replay, PrepareReplay must
 * come before the recorder is built, because the constructor and CheckReplay read what it leaves
 * in ExpectedReplay.
 */
#include "run_recorder.h"

#include "core/app.h"
#include "core/services/accessibility_options.h"
#include "core/services/i_preferences_service.h"
#include "game/level_controller.h"
#include "game/player.h"
#include "integration/ads/ads_service.h"
#include "integration/subsystem/integration_subsystem.h"

#include "engine/data_folder.h"
#include "engine/exit_codes.h"
#include "engine/gamepad.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/touch_script.h"
#include "engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Replays {
namespace {

using Json = nlohmann::json;
using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

constexpr float DEFAULT_GHOST_SIZE = 1.2f;

// What --replay expects of the run it plays back, and the network it answers from (PrepareReplay
// sets them).
struct Expected {
    RunEnd end;
    Json ads = Json::array();
    NetworkRecord network;
};
// Empty until PrepareReplay has succeeded. The constructor takes the recorded network from it,
// CheckReplay the run's end and the ad events.
std::optional<Expected>& ExpectedReplay()
{
    static std::optional<Expected> expected;
    return expected;
}

int FrameNow() { return Engine::World::HasCurrent() ? Engine::World::Current().FrameCount() : 0; }

// Keeps an argument only if its type is exactly int; for other types the call compiles to nothing,
// so WatchAds can pass on whatever arguments an event carries.
template <class T> void AppendCode(Json& entry, const T& value)
{
    if constexpr (std::is_same_v<T, int>) entry.push_back(value);
}

Json PreferencesOf(Engine::PreferenceStore& store)
{
    Json list = Json::array();
    for (const std::string& key : store.Keys()) {
        switch (store.KindOf(key)) {
        case Engine::PreferenceStore::Kind::Int:
            list.push_back({{"key", key}, {"int", store.GetInt(key)}});
            break;
        case Engine::PreferenceStore::Kind::Float:
            // Bit for bit, as the store keeps them.
            list.push_back({{"key", key}, {"floatBits", std::bit_cast<std::uint32_t>(store.GetFloat(key))}});
            break;
        case Engine::PreferenceStore::Kind::String:
            list.push_back({{"key", key}, {"string", store.GetString(key)}});
            break;
        case Engine::PreferenceStore::Kind::None:
            break;
        }
    }
    return list;
}

// The stand-ins' settings files the run reads: the JSON files of the data folder's sdk/.
Json SettingsFiles()
{
    // The error code keeps a missing sdk folder from throwing: the loop is then empty and so is
    // the object. A file that ReadSmallFile does not return is left out.
    Json files = Json::object();
    std::error_code ec;
    std::filesystem::path sdk = Engine::DataFolder::Path() / "sdk";
    for (const auto& entry : std::filesystem::directory_iterator(sdk, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        if (auto text = ReadSmallFile(entry.path(), MAX_SETTINGS_FILE_BYTES))
            files[("sdk/" + entry.path().filename().string())] = *text;
    }
    return files;
}

Json RunEndJson(const RunEnd& end)
{
    // Seconds are rounded to the millisecond, so 12.34567 is written as 12.346.
    return {{"level", end.level}, {"outcome", end.outcome}, {"stars", end.stars},
        {"seconds", std::round(end.seconds * 1000) / 1000}, {"frames", end.frames}, {"hash", end.hash}};
}

// Sixteen hex digits with leading zeros, so equal hashes are equal strings and can be compared as
// text.
std::string HashNow(const Engine::World& world) { return fmt::format("{:016x}", world.StateHash()); }

// A safe relative name for a file of the recording's starting state: inside sdk/, no "..".
bool IsSettingsName(const std::string& name)
{
    // The prefix and extension tests alone would let "sdk/../prefs.json" through; the walk over
    // the path's parts refuses it for its "..", while "sdk/ads.json" passes all three.
    std::filesystem::path p(name);
    if (p.is_absolute() || name.rfind("sdk/", 0) != 0 || p.extension() != ".json") return false;
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

// The ghost path of a best-run file; a damaged file is set aside and said in one line.
std::optional<GhostPath> ReadGhostFile(const std::filesystem::path& file, int level)
{
    std::error_code ec;
    // No file means no best run is kept for the level, which is ordinary and gets no warning.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::string error;
    std::optional<GhostPath> path;
    if (auto text = ReadSmallFile(file, MAX_RECORDING_BYTES)) {
        if (auto recording = ParseRecording(*text, error)) {
            if (recording->contains("ghost"))
                path = GhostPath::FromJson((*recording)["ghost"], error);
            else
                error = "it has no ghost path";
        }
    } else {
        error = "it cannot be read or is too large";
    }
    if (path) return path;
    std::string moveError;
    // Moved away rather than left in place, so the next load of the level does not stumble over it
    // again and a later win finds the name free.
    auto aside = Engine::DataFolder::MoveAside(file, {}, moveError);
    Engine::Log::Warning("[Replays] The best run of level {} ({}) is damaged ({}); playing without its ghost{}",
        level + 1, file.string(), error, aside ? fmt::format(", kept as {}", aside->filename().string()) : "");
    return std::nullopt;
}

}  // namespace

// Stars decide first: 3 stars in 40 s beat 2 stars in 20 s. Time counts only between equal stars,
// and a full tie is not better, so the kept run stays.
bool IsBetterRun(const RunEnd& candidate, const RunEnd& best)
{
    if (candidate.stars != best.stars) return candidate.stars > best.stars;
    return candidate.seconds < best.seconds;
}

std::optional<RunEnd> ReadRunEnd(const Json& recording, std::string& error)
{
    const Json* run = recording.contains("run") ? &recording["run"] : nullptr;
    if (!run || !run->is_object()) {
        error = "it records no finished run";
        return std::nullopt;
    }
    try {
        RunEnd end;
        end.level = run->at("level").get<int>();
        end.outcome = run->at("outcome").get<std::string>();
        end.stars = run->at("stars").get<int>();
        end.seconds = run->at("seconds").get<double>();
        end.frames = run->at("frames").get<int>();
        end.hash = run->at("hash").get<std::string>();
        // The frame count becomes the length of the replay, so it must be at least 1; its upper
        // limit is the same as the one PrepareReplay puts on the expanded frame steps. The outcome
        // is taken as it stands.
        if (end.frames < 1 || end.frames > 1'000'000'000 || end.stars < 0 || end.level < 0
            || !std::isfinite(end.seconds)) {
            error = "its run's numbers are out of range";
            return std::nullopt;
        }
        return end;
    } catch (const Json::exception& e) {
        error = fmt::format("its run is incomplete: {}", e.what());
        return std::nullopt;
    }
}

// Builds the object that Recording later copies and completes. PrepareReplay reads the same keys
// back, so a key renamed here must be renamed there too.
Json CaptureStartState(const Engine::HarnessOptions& options)
{
    Json start;
    start["format"] = FORMAT_NAME;
    start["version"] = FORMAT_VERSION;
    start["seed"] = options.seed;
    start["level"] = options.level;
    start["lang"] = options.lang;
    start["size"] = {options.width, options.height};
    start["fixedDt"] = options.fixedDt;
    // One clock reading serves both values, so the offset belongs to exactly the recorded instant,
    // even next to a daylight-saving change.
    std::int64_t utc = Engine::Time::UtcNowMilliseconds();
    start["startUtcMs"] = utc;
    start["localOffsetSeconds"] = Engine::Time::LocalOffsetSeconds(utc);
    start["preferences"] = PreferencesOf(Engine::PreferenceStore::Shared());
    start["files"] = SettingsFiles();
    return start;
}

// Collects everything in a new options object and a temporary folder, and replaces the caller's
// options and ExpectedReplay only after the last check. A refusal logs its reason through `fail`
// and leaves both as they were.
bool PrepareReplay(Engine::HarnessOptions& options)
{
    const std::filesystem::path file = options.replay;
    auto fail = [&](const std::string& reason) {
        Engine::Log::Error("[Replays] The recording \"{}\" cannot be played ({})", file.string(), reason);
        return false;
    };
    auto text = ReadSmallFile(file, MAX_RECORDING_BYTES);
    if (!text) return fail("it cannot be read or is too large");
    std::string error;
    auto recording = ParseRecording(*text, error);
    if (!recording) return fail(error);
    auto end = ReadRunEnd(*recording, error);
    if (!end) return fail(error);
    Json& r = *recording;

    Engine::HarnessOptions o;
    try {
        o.headless = true;
        o.seed = r.at("seed").get<std::uint64_t>();
        o.hasSeed = true;
        o.level = r.value("level", -1);
        o.lang = r.value("lang", "");
        o.width = r.at("size").at(0).get<int>();
        o.height = r.at("size").at(1).get<int>();
        o.fixedDt = r.value("fixedDt", 0.0);
        o.hasStartTime = true;
        o.startUtcMs = r.at("startUtcMs").get<std::int64_t>();
        o.localOffsetSeconds = r.at("localOffsetSeconds").get<int>();
        // The steps are stored as runs of equal length: [3, 0.02] becomes three entries of 0.02.
        // The count is tested before it is cast to an unsigned size, so a negative one cannot turn
        // into a huge number, and the negated range test refuses NaN as well.
        for (const Json& run : r["steps"]) {
            int count = run.at(0).get<int>();
            double step = run.at(1).get<double>();
            if (count < 1 || !(step > 0 && step <= 1)
                || o.frameSteps.size() + static_cast<std::size_t>(count) > 1'000'000'000)
                return fail("a frame step is out of range");
            o.frameSteps.insert(o.frameSteps.end(), static_cast<std::size_t>(count), step);
        }
    } catch (const Json::exception& e) {
        return fail(fmt::format("its start is incomplete: {}", e.what()));
    }
    Expected expected{.end = *end, .ads = r.value("ads", Json::array()), .network = {}};
    if (r.contains("network")) {
        auto network = NetworkRecord::FromJson(r["network"], error);
        if (!network) return fail(error);
        expected.network = std::move(*network);
    }
    // A level of -1 stands for a recording that names none, and a fixedDt of 0 is likewise the
    // value of a missing key; any other fixedDt must lie above 0 and at most at 1.
    if (o.width < 100 || o.height < 100 || o.width > 8192 || o.height > 8192 || o.level < -1 || o.level > 1'000'000
        || (o.fixedDt != 0 && !(o.fixedDt > 0 && o.fixedDt <= 1)))
        return fail("its flags are out of range");

    // A fresh data folder with the recorded starting state.
    std::string pattern = (std::filesystem::temp_directory_path() / "skyhop-replay-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so `pattern` holds the real folder from here
    // on.
    if (!::mkdtemp(pattern.data())) return fail("no temporary data folder can be made");
    std::filesystem::path folder = pattern;
    // Every early return below removes the half-filled folder through this destructor, until
    // `keep` is set.
    struct RemoveUnlessKept {
        std::filesystem::path folder;
        bool keep = false;
        ~RemoveUnlessKept()
        {
            std::error_code ec;
            if (!keep) std::filesystem::remove_all(folder, ec);
        }
    } made{folder};
    {
        // The store has a block of its own so that it is destroyed before the later steps run, and
        // also before the folder is removed if a bad entry makes the function return.
        Engine::PreferenceStore store(folder / "prefs.sqlite");
        for (const Json& entry : r["preferences"]) {
            if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string())
                return fail("a preference has no key");
            std::string key = entry["key"].get<std::string>();
            // The kind is told by which key is present. Floats come back from the 32 bits they
            // were saved as, so 1.0, stored as 1065353216, returns exactly; a decimal text might
            // not.
            if (entry.contains("int") && entry["int"].is_number_integer())
                store.SetInt(key, entry["int"].get<std::int32_t>());
            else if (entry.contains("floatBits") && entry["floatBits"].is_number_unsigned())
                store.SetFloat(key, std::bit_cast<float>(entry["floatBits"].get<std::uint32_t>()));
            else if (entry.contains("string") && entry["string"].is_string())
                store.SetString(key, entry["string"].get<std::string>());
            else
                return fail(fmt::format("the preference \"{}\" has no value", key));
        }
    }
    if (r.contains("files") && r["files"].is_object())
        for (const auto& [name, contents] : r["files"].items()) {
            if (!IsSettingsName(name) || !contents.is_string())
                return fail(fmt::format("the file \"{}\" is not a settings file", name));
            if (!Engine::DataFolder::WriteFileAtomically(folder / name, contents.get<std::string>()))
                return fail(fmt::format("the file \"{}\" cannot be written", name));
        }
    // The input, as the touch script the harness plays.
    std::filesystem::path script = folder / "replay_input.json";
    std::string input = r["input"].dump();
    if (input.size() > Engine::TouchScript::MAX_FILE_BYTES || end->frames > Engine::TouchScript::MAX_COUNT)
        return fail(fmt::format("its input is longer than the {} MiB and {} frames a touch script may hold",
            Engine::TouchScript::MAX_FILE_BYTES / (1024 * 1024), Engine::TouchScript::MAX_COUNT));
    if (!Engine::DataFolder::WriteFileAtomically(script, input)) return fail("its input cannot be written");

    // From here the folder has to outlive this function, since the options point into it. The
    // close hook of InstallReplayCheck removes it.
    made.keep = true;
    o.dataDir = folder;
    o.touchScript = script;
    o.frames = end->frames;
    // The path is carried over because a filled `replay` is what marks the run as a replay for the
    // recorder and for InstallReplayCheck. Apart from it only the screenshot and stats flags come
    // from the caller; the rest is recorded or default.
    o.replay = options.replay;
    o.screenshot = options.screenshot;
    o.screenshotEvery = options.screenshotEvery;
    o.screenshotDir = options.screenshotDir;
    o.stats = options.stats;
    options = o;
    ExpectedReplay() = std::move(expected);
    Engine::Log::Info("[Replays] Playing \"{}\": level {} ({}, {} stars) over {} frames", file.string(), end->level + 1,
        end->outcome, end->stars, end->frames);
    return true;
}

RunRecorder::RunRecorder(Engine::Runtime& runtime, Json start)
    : _runtime(runtime)
    , _start(std::move(start))
{
    Engine::World& world = runtime.GetWorld();
    if (Engine::Input::HasCurrent() && Engine::Touch::HasCurrent()) {
        _input = std::make_unique<Engine::InputRecorder>(world, Engine::Input::Current(), Engine::Touch::Current());
        // A game controller's connection, stick and buttons go into the script's pad lines.
        _input->SetPadSource([] {
            return Engine::Gamepads::HasCurrent() ? Engine::Gamepads::Current().Recorded()
                                                  : Engine::InputRecorder::PadFrame{};
        });
    }
    // The lowest possible order puts StartOfFrame ahead of the other input hooks, before they can
    // change the world that Finish hashes.
    _startHook = world.AddHook(
        Engine::FramePhase::Input, [this] { StartOfFrame(); }, INT_MIN);
    _endHook = world.AddHook(Engine::FramePhase::EndOfFrame, [this] { EndOfFrame(); });
    if (runtime.GetOptions().replay.empty()) {
        _network = RecordNetwork();
        // The order matters: Finish first completes an end noted in the last frame, then
        // KeepUnfinishedRun records a level that is still being played. EndGhost comes last and
        // only reports on the ghost and drops it.
        runtime.AddShutdownHook([this] {
            Finish();
            KeepUnfinishedRun();
            EndGhost();
        });
    } else {
        // A replay gets the recorded network instead of a recorder, and at shutdown it is compared
        // rather than kept.
        if (ExpectedReplay()) ReplayNetworkFrom(ExpectedReplay()->network);
        runtime.AddShutdownHook([this] { CheckReplay(); });
    }
}

// The ad handlers stay attached to their events and may outlast this object; they share the flag
// cleared here and return before touching it. The hooks are taken out only while the recorder's
// world is still the current one.
RunRecorder::~RunRecorder()
{
    *_alive = false;
    _subscriptions.clear();
    if (Engine::World::HasCurrent() && &Engine::World::Current() == &_runtime.GetWorld()) {
        _runtime.GetWorld().RemoveHook(_startHook);
        _runtime.GetWorld().RemoveHook(_endHook);
    }
}

// Called at the end of every frame, because the app and its hub may not exist yet when the
// recorder is built. Once the subscriptions are in place it returns at once, so no handler is
// bound twice.
void RunRecorder::Subscribe()
{
    if (!_subscriptions.empty() || !Core::App::Instance) return;
    auto hub = Core::App::Instance->Hub();
    if (hub.expired()) return;
    _subscriptions.emplace_back(
        hub, NotificationType::LevelLoaded, NotificationHandler::Bind(this, &RunRecorder::OnLevelLoaded));
    _subscriptions.emplace_back(
        hub, NotificationType::PlayerFinished, NotificationHandler::Bind(this, &RunRecorder::OnRunEnded));
    _subscriptions.emplace_back(
        hub, NotificationType::PlayerDied, NotificationHandler::Bind(this, &RunRecorder::OnRunEnded));
}

// Tried again each frame until the integration offers an AdsService; the flag is set only then, so
// the events are watched once. The cast gives null for another kind of ads service, and the search
// simply goes on.
void RunRecorder::WatchAds()
{
    namespace Integration = Orbel::Client::Integration::Runtime;
    if (_watchingAds) return;
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    auto* ads = integration ? dynamic_cast<Integration::Ads::AdsService*>(integration->AdsService()) : nullptr;
    if (!ads) return;
    _watchingAds = true;
    Sdk::Ads::MediationEvents& events = ads->GetSdk().Events();
    // Ad units stay out of the recording: only what happened, when, and the error codes.
    auto watch = [this](auto& event, const char* name) {
        // The handler holds its own share of the flag next to the bare `this`, and tests the flag
        // before using `this`. An entry is the frame, the event's name and any int arguments, such
        // as [412, "interstitialLoadFailed", 3].
        event.Add([alive = _alive, this, name](const auto&... args) {
            if (!*alive) return;
            Json entry = {FrameNow(), name};
            (AppendCode(entry, args), ...);
            _ads.push_back(std::move(entry));
        });
    };
    watch(events.sdkInitialized, "sdkInitialized");
    watch(events.interstitialLoaded, "interstitialLoaded");
    watch(events.interstitialLoadFailed, "interstitialLoadFailed");
    watch(events.interstitialDisplayed, "interstitialDisplayed");
    watch(events.interstitialDisplayFailed, "interstitialDisplayFailed");
    watch(events.interstitialHidden, "interstitialHidden");
    watch(events.rewardedLoaded, "rewardedLoaded");
    watch(events.rewardedLoadFailed, "rewardedLoadFailed");
    watch(events.rewardedDisplayed, "rewardedDisplayed");
    watch(events.rewardedDisplayFailed, "rewardedDisplayFailed");
    watch(events.rewardedHidden, "rewardedHidden");
    watch(events.rewardedReceivedReward, "rewardedReceivedReward");
    watch(events.bannerLoaded, "bannerLoaded");
    watch(events.bannerLoadFailed, "bannerLoadFailed");
}

// The notification of an end arrives in the middle of a frame, with part of that frame's work
// still to come; waiting until here gives a hash that a replay of the same number of frames can
// reach.
void RunRecorder::StartOfFrame()
{
    // The world is as the last frame left it: the state its hash describes.
    if (_pendingEnd) Finish();
}

void RunRecorder::EndOfFrame()
{
    Subscribe();
    WatchAds();
    // Stays true once set, so a controller unplugged later still marks the recording.
    if (!_padConnected && Engine::Gamepads::HasCurrent() && Engine::Gamepads::Current().Connected())
        _padConnected = true;
    double step = _runtime.FrameStep();
    // Frames of 0.02, 0.02 and 0.03 s become [2, 0.02] and [1, 0.03]. The comparison is exact so
    // that joining frames never alters a step.
    if (!_steps.empty() && _steps.back().second == step)
        ++_steps.back().first;
    else
        _steps.emplace_back(1, step);

    // The steps above are counted outside a level too, since a replay starts with the program's
    // first frame and not with the level's.
    if (!_inLevel) return;
    if (_ghost)
        if (auto* preferences = Core::App::Get<Core::Services::IPreferencesService>())
            _ghost->SetVisible(preferences->GetBool(Data::AccessibilityKeys::GHOST, true));
    Player* hero = _hero.Get();
    // The kept reference spares a search of the world in each frame; it is looked up again when
    // the hero is gone or inactive.
    if (!hero || !hero->IsActiveAndEnabled()) {
        hero = _runtime.GetWorld().FindObjectOfType<Player>();
        _hero = hero;
    }
    if (!hero) return;
    if (!_heroStarted) {
        // The clock starts in the first frame that finds the hero out of Idle, so waiting at the
        // start costs no time. The ghost starts at the same instant, which keeps the two paths
        // comparable.
        if (hero->State() == PlayerState::Idle) return;
        _heroStarted = true;
        _levelStart = Engine::Time::TimeAsDouble();
        if (_ghost) _ghost->Start(_levelStart);
    }
    const Engine::Transform* body = hero->GetTransform().Find("Body");
    Engine::Vector2 at = body ? body->Position() : hero->GetTransform().Position();
    double t = Engine::Time::TimeAsDouble() - _levelStart;
    if (_ghost)
        if (auto ghostAt = _ghost->PositionAt(Engine::Time::TimeAsDouble()))
            _ghostFarthest = std::max(_ghostFarthest, Engine::Vector2::Distance(*ghostAt, at));
    // Samples stand a fixed interval apart however long the frames are. Were the interval 0.1 s
    // and the next sample due at 0.2, a frame at t = 0.35 would fill 0.2 and 0.3 with the same
    // position and leave 0.4 as the next. The small margin accepts a t that rounding left just
    // short, and multiplying by the number of points keeps rounding errors from adding up.
    while (_nextSample <= t + 1e-9) {
        _path.points.push_back(at);
        _nextSample = static_cast<double>(_path.points.size()) * GhostPath::INTERVAL;
    }
}

void RunRecorder::OnLevelLoaded(NotificationType, const NotificationParamsPtr& params)
{
    int level = -1;
    // A parameter that holds no int throws here, and the level is then asked of the controller.
    // Without any parameters the level stays -1, which switches the sampling off.
    try {
        if (params) level = params->As<int>();
    } catch (const std::bad_any_cast&) {
        if (auto* controller = _runtime.GetWorld().FindObjectOfType<LevelController>(true))
            level = controller->CurrentLevel();
    }
    // Must come before _level changes, because the line it logs names the level the ghost belonged
    // to.
    EndGhost();
    _inLevel = level >= 0;
    _level = level;
    _heroStarted = false;
    _levelStart = Engine::Time::TimeAsDouble();
    _path = {};
    _nextSample = 0;
    StartGhost(level);
}

void RunRecorder::EndGhost()
{
    if (!_ghost) return;
    Engine::Log::Info("[Replays] Level {}'s ghost: {} points over {:.1f} s, at most {:.2f} from the hero", _level + 1,
        _ghost->Path().points.size(), _ghost->Path().Duration(), _ghostFarthest);
    _ghost.reset();
}

void RunRecorder::StartGhost(int level)
{
    _ghostFarthest = 0;
    // In a replay no ghost is shown, whatever the recorded preferences say.
    if (level < 0 || !_runtime.GetOptions().replay.empty()) return;
    auto* preferences = Core::App::Get<Core::Services::IPreferencesService>();
    // Only a preference that can be read and is off prevents the ghost; without the service it is
    // shown.
    if (preferences && !Core::Services::AccessibilityOptions::Read(*preferences).ghost) return;
    std::optional<GhostPath> path = ReadGhostFile(BestRunFile(level), level);
    if (!path) return;
    // Used when the hero, its Body or the sprite is missing. Otherwise the ghost takes the
    // sprite's width without its sign, and at least 0.1.
    float size = DEFAULT_GHOST_SIZE;
    if (const Player* hero = _runtime.GetWorld().FindObjectOfType<Player>(true))
        if (const Engine::Transform* body = hero->GetTransform().Find("Body"))
            if (auto* sprite = body->GetGameObject().GetComponent<Engine::SpriteRenderer>())
                size = std::max(std::fabs(sprite->WorldSize().x), 0.1f);
    _ghost = std::make_unique<Ghost>(std::move(*path), size);
    Engine::Log::Info(
        "[Replays] The ghost of level {}'s best run runs ({} points)", level + 1, _ghost->Path().points.size());
}

void RunRecorder::OnRunEnded(NotificationType type, const NotificationParamsPtr&)
{
    // The first end noted in a frame stands until Finish clears it. Frames and hash are left open
    // here, since the frame is not over.
    if (!_inLevel || _pendingEnd) return;
    RunEnd end;
    end.level = _level;
    end.outcome = type == NotificationType::PlayerFinished ? "win" : "loss";
    if (auto* controller = _runtime.GetWorld().FindObjectOfType<LevelController>(true))
        end.stars = controller->RiceStars();
    end.seconds = Engine::Time::TimeAsDouble() - _levelStart;
    _pendingEnd = end;
    // A death may still be revived: the run goes on until the finish or the level's restart.
    if (type == NotificationType::PlayerFinished) {
        _inLevel = false;
        EndGhost();
    }
    if (!_runtime.GetOptions().replay.empty()) {
        // CheckReplay compares these values at shutdown. A finish after a revived death overwrites
        // them, so the last end is the one that counts.
        auto& summary = _runtime.Summary();
        summary["outcome"] = end.outcome;
        summary["level"] = end.level;
        summary["stars"] = end.stars;
    }
}

void RunRecorder::Finish()
{
    if (!_pendingEnd) return;
    RunEnd end = *_pendingEnd;
    // Cleared so that a later end in the same level can be noted, such as the finish after a
    // revived death; that one then replaces _lastEnd and the file of the last run.
    _pendingEnd.reset();
    end.frames = _runtime.GetWorld().FrameCount();
    end.hash = HashNow(_runtime.GetWorld());
    _lastEnd = end;
    _lastPath = _path.ToJson();
    // A replay goes through the same steps but writes no files, so it cannot replace the player's
    // last or best run.
    if (_runtime.GetOptions().replay.empty()) KeepFiles(Recording());
}

// Gives a level left in the middle an end of its own and passes it straight to Finish, as no
// further frame will come. Its outcome is not a win, so KeepFiles writes it as the last run and
// never weighs it against the best.
void RunRecorder::KeepUnfinishedRun()
{
    if (!_inLevel) return;
    RunEnd end;
    end.level = _level;
    end.outcome = UNFINISHED;
    if (auto* controller = _runtime.GetWorld().FindObjectOfType<LevelController>(true))
        end.stars = controller->RiceStars();
    end.seconds = Engine::Time::TimeAsDouble() - _levelStart;
    _pendingEnd = end;
    Finish();
}

Json RunRecorder::Recording() const
{
    Json recording = _start;
    recording["input"] = _input ? _input->Script() : Json::array();
    Json steps = Json::array();
    // The recording is cut at the run's end, or at the current frame if no run has ended yet.
    int frames = _lastEnd ? _lastEnd->frames : _runtime.GetWorld().FrameCount();
    int counted = 0;
    for (const auto& [count, step] : _steps) {
        // The run of steps that crosses the end is shortened: with 600 frames, counts of 500 and
        // 200 are written as 500 and 100.
        int take = std::min(count, frames - counted);
        if (take <= 0) break;
        steps.push_back({take, step});
        counted += take;
    }
    recording["steps"] = steps;
    if (_network) recording["network"] = _network->ToJson();
    if (_padConnected) recording["gamepad"] = true;
    Json ads = Json::array();
    // Events dated at or after the last frame are dropped, since a replay of that many frames does
    // not reach them.
    for (const Json& entry : _ads)
        if (entry[0].get<int>() < frames) ads.push_back(entry);
    recording["ads"] = ads;
    if (_lastEnd) {
        recording["run"] = RunEndJson(*_lastEnd);
        recording["ghost"] = _lastPath;
    }
    return recording;
}

void RunRecorder::KeepFiles(const Json& recording)
{
    if (!Engine::DataFolder::IsWritable() || !_lastEnd) return;
    std::string text = recording.dump();
    // The player's progress comes first: on a nearly full disk the recordings are not kept.
    const std::uintmax_t available = Engine::DataFolder::FreeBytes(Engine::DataFolder::Path());
    // Counts the text twice because a win may be written to both files: a recording of 3 MiB needs
    // 6 MiB above the reserve.
    if (available < MIN_FREE_BYTES + 2 * text.size()) {
        Engine::Log::Warning(
            "[Replays] The disk is nearly full ({} KiB free): the run's recording is not kept", available / 1024);
        return;
    }
    if (!Engine::DataFolder::WriteFileAtomically(LastRunFile(), text))
        Engine::Log::Warning("[Replays] The recording of the last run could not be kept");
    // Losses and unfinished runs end here, so the best-run file only ever receives wins.
    if (_lastEnd->outcome != "win") return;
    std::error_code ec;
    std::filesystem::path best = BestRunFile(_lastEnd->level);
    std::optional<RunEnd> kept;
    if (std::filesystem::exists(best, ec)) {
        std::string error;
        if (auto old = ReadSmallFile(best, MAX_RECORDING_BYTES))
            if (auto parsed = ParseRecording(*old, error)) kept = ReadRunEnd(*parsed, error);
        // `kept` is still empty if the old file could not be read, parsed or understood. It is
        // moved aside, and the new win is then written as though the level had no best run.
        if (!kept) {
            std::string moveError;
            auto aside = Engine::DataFolder::MoveAside(best, {}, moveError);
            Engine::Log::Warning("[Replays] The best run of level {} ({}) is damaged ({}){}", _lastEnd->level + 1,
                best.string(), error.empty() ? "unreadable" : error,
                aside ? fmt::format("; kept as {}", aside->filename().string()) : "");
        }
    }
    if (kept && !IsBetterRun(*_lastEnd, *kept)) return;
    if (Engine::DataFolder::WriteFileAtomically(best, text))
        Engine::Log::Info("[Replays] Level {}'s best run: {} stars in {:.1f} s", _lastEnd->level + 1, _lastEnd->stars,
            _lastEnd->seconds);
    else
        Engine::Log::Warning("[Replays] The best run of level {} could not be kept", _lastEnd->level + 1);
}

void RunRecorder::CheckReplay()
{
    const std::optional<Expected>& expected = ExpectedReplay();
    if (!expected) return;
    const RunEnd& want = expected->end;
    auto& summary = _runtime.Summary();
    std::string hash = HashNow(_runtime.GetWorld());
    // OnRunEnded fills the summary only at a finish or a death, so for a run that was broken off
    // the level and stars are read from the controller now.
    if (want.outcome == UNFINISHED)
        if (auto* controller = _runtime.GetWorld().FindObjectOfType<LevelController>(true)) {
            summary["level"] = controller->CurrentLevel();
            summary["stars"] = controller->RiceStars();
        }
    // The -1 of a missing count can match no recording, because ReadRunEnd refuses negative stars.
    int stars = summary.value("stars", -1);
    bool sameAds = _ads == expected->ads;
    bool same = hash == want.hash && stars == want.stars && summary.value("outcome", "") == want.outcome && sameAds;
    summary["replay"] = same ? "same" : "different";
    if (same) {
        Engine::Log::Info("[Replays] The replay ended as recorded: {} stars, hash {}", want.stars, hash);
        return;
    }
    Engine::Log::Error("[Replays] The replay ended differently: hash {} and {} stars, recorded {} and {} stars{}", hash,
        stars, want.hash, want.stars, sameAds ? "" : "; the ads answered otherwise");
    // The exit code tells a calling script of the difference without its having to read the log or
    // the summary.
    _runtime.Quit(Engine::ExitCode::Lost);
}

// The test for a replay guards the player's data: in a replay prepared by PrepareReplay dataDir is
// the temporary folder, but in an ordinary run the hook would delete the real one. The path is
// copied into the hook, so it does not depend on the options when the runtime closes.
void InstallReplayCheck(Engine::Runtime& runtime)
{
    if (runtime.GetOptions().replay.empty()) return;
    // The replay's own data folder goes with it.
    runtime.AddCloseHook([folder = runtime.GetOptions().dataDir] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

}  // namespace Replays
