#pragma once
// A bot that plays the game the way a player does, for the harness's --autoplay runs.
//
// It only looks at the screen and only acts through the input a player has:
//   - on a first launch it taps the privacy dialog's accept button where it is drawn;
//   - once the loading logo is gone it touches the screen to start the hero's first jump;
//   - from then on it holds the left and right arrow keys to steer.
// What it sees each frame is what the game camera shows: the hero, the platforms, enemies,
// stars and boosters on screen (recognised by their kind, placed where they are drawn). Speeds
// are estimated from how things moved since the last frame. It knows the hero's feel the way a
// practised player does (jump height, gravity, steering speed), and plans each jump by
// trying a handful of steering targets ahead of time and keeping the one that lands highest
// without touching an enemy on the way up, picking up stars where it can.
//
// The bot runs in the frame's input phase, before the input is applied, so what it presses is
// seen by the game in the same frame.
//
// Its parts live in files of their own: the frame loop (autoplay_bot.cpp), what it sees
// (autoplay_bot_vision.cpp), its flight model (autoplay_bot_flight.cpp), its planner
// (autoplay_bot_planner.cpp) and its input (autoplay_bot_input.cpp); the constants they share
// are in autoplay_bot_tuning.h.

#include "engine/math.h"
#include "engine/world.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
class Runtime;
}

class AutoplayBot {
public:
    // How the hero handles, as a player learns it. The bot plays with the game's own (GameFeel:
    // the hero's template and the game settings); the defaults here are a plain model.
    struct Feel {
        float gravity = 30;
        float jumpHeight = 4.2f;
        float trampolineFactor = 2;
        float steeringSpeed = 9;
        float takeOffDelay = 0.075f;
        float heroHalfWidth = 0.4f;
        float heroHeight = 1.0f;
        float reach = 3.4f;  // how far from the centre line the hero can go
    };
    static Feel GameFeel();

    explicit AutoplayBot(Engine::Runtime& runtime);  // with GameFeel()
    AutoplayBot(Engine::Runtime& runtime, Feel feel);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // One frame of looking and pressing (the input hook calls it).
    void Frame();

    // What the bot has done so far, for the harness's log.
    int Taps() const { return _taps; }
    bool Playing() const { return _phase == Phase::Playing; }
    // Wall-clock seconds spent looking and planning so far.
    double ThinkingSeconds() const { return _thinkingSeconds; }
    // Flights simulated so far (each a steering target tried from some start).
    long Flights() const { return _flights; }

private:
    enum class Kind { Platform, Broken, Trampoline, Ground, Enemy, Star, Booster, Finish };
    struct Seen {
        std::uint64_t id = 0;
        Kind kind = Kind::Platform;
        Engine::Vector2 position;
        Engine::Vector2 velocity;  // estimated from the last frame (enemies)
        bool tracked = false;      // seen in the last frame too, so the velocity holds
        bool still = false;        // an enemy of the kind that stands where it is placed
        bool hopper = false;       // an enemy seen to rest and hop
    };
    // What has been seen of a hopper: where it rests, and when it last landed or took off.
    struct HopperTrack {
        float restX = 0;
        float baseY = 0;
        bool flying = false;
        int direction = 0;
        float fromX = 0, toX = 0;
        float tookOffAt = 0;
        std::optional<float> landedAt;
    };
    struct Hero {
        Engine::Vector2 position;
        float vy = 0;
        bool standing = false;
    };
    struct View {
        Engine::Vector2 centre;
        float halfHeight = 0;
        float halfWidth = 0;
    };
    enum class Outcome { Lands, Falls, Dies, Airborne, Wins };
    struct Plan {
        float target = 0;
        float score = -1e30f;
        Outcome outcome = Outcome::Airborne;
        std::uint64_t landsOn = 0;
        float landX = 0;
        float landTop = 0;
        float landTime = 0;
        Kind landKind = Kind::Platform;
        float deathLine = -1e9f;  // where the line below which the hero is lost stands by then
    };
    // Where a simulated flight starts: the hero's feet, rise speed, the time from now, whether
    // it stands (and takes off by itself), and a surface that no longer holds.
    struct Start {
        float x = 0, y = 0, vy = 0, t = 0;
        bool standing = false;
        std::uint64_t spent = 0;
        float deathLine = -1e9f;  // raised by the climb before this start
    };
    enum class Phase { Launching, Consent, Starting, Playing };
    // Something seen that may move, with the band of heights its centre keeps to over any look
    // ahead, so most questions about it are answered without working out where it will be.
    // Surfaces carry their top and how near the hero's centre must come to stand on them.
    struct Mover {
        const Seen* seen = nullptr;
        float low = 0, high = 0;
        float top = 0, reach = 0;
    };

    bool LookAtScreen();
    // The object World::Find(name) gives, remembered in `known` while it stays where Find finds
    // it (alive, active, under active parents): searching the whole scene for it every frame is
    // much of the bot's looking.
    Engine::GameObject* Remembered(Engine::WeakRef<Engine::GameObject>& known, std::string_view name);
    void ForgetCourse();  // a fresh course: nothing seen of the old one holds
    bool TapConsent();
    void Tap(Engine::Vector2 screenPoint);
    Plan ChoosePlan();
    Plan BestPlan();  // the best of the targets tried, for the scene already sorted
    void SortScene();
    void Steer();
    float EstimateRise(float y);
    Plan Evaluate(float target);
    Plan Evaluate(const Start& start, float target);
    float Lookahead(const Seen& surface) const;
    // Whether an enemy still alive catches a rising hero with its feet at (x, y), t from now.
    bool Catches(const Mover& enemy, float x, float y, float t);
    bool CatchesNear(const Mover& enemy, float x, float y, float t);  // the rest, once near
    Mover Band(const Seen& s) const;
    float Shove(float x, float y, float t, const std::vector<const Mover*>& enemies);
    // Fills `near` with what a flight kept below `ceiling` may meet.
    struct Near;
    void GatherNear(float ceiling, Near& near) const;
    // Works out what every flight from `start` shares (see Departure).
    void Depart(const Start& start);
    static bool SameStart(const Start& a, const Start& b);
    // How many physics steps the frame `frame` frames from now takes.
    int PhysicsSteps(int frame) const;
    std::string HopperNote(std::uint64_t id) const;  // for the trace
    bool SafeTakeOff(const Seen& surface, float x, float top, float t, bool later);
    // SafeTakeOff, answered once for each landing while the room kept around enemies holds.
    bool SafeTakeOffOnce(const Seen& surface, float x, float top, float t, bool later);
    // Where an enemy may be t seconds from now (more than one place while a hopper's rest has
    // no known start).
    const std::vector<Engine::Vector2>& EnemyAt(const Seen& enemy, float t);
    Engine::Vector2 WalkerAt(const Seen& enemy, float t) const;
    void PredictEnemy(const Seen& enemy, float t, std::vector<Engine::Vector2>& at);
    void TrackHoppers(float dt);
    float NextHopX(const HopperTrack& track, int direction) const;
    void Hold(int direction);
    void TrackClimb();
    bool Stalled() const;
    static float SurfaceTop(const Seen& s);
    static float SurfaceHalfWidth(const Seen& s);
    static bool IsSurface(Kind kind);
    static bool IsLedge(Kind kind);

    Engine::Runtime& _runtime;
    Feel _feel;
    Engine::FrameHookId _hook;
    Phase _phase = Phase::Launching;
    int _frame = 0;
    double _thinkingSeconds = 0;
    long _flights = 0;
    int _phaseFrame = 0;
    int _taps = 0;
    int _releaseFingerAt = -1;
    Engine::Vector2 _fingerPosition;
    int _held = 0;  // -1 left, +1 right, 0 none

    // The last take-off seen: the height it left from, the speed the surface gave and the rise
    // that speed allows. The flight's speed at any height follows from these.
    struct Launch {
        float from = 0;
        float speed = 0;
        float height = 0;
    };
    std::optional<Launch> _launch;
    bool _rising = false;
    int _stepPhase = 0;  // where the coming frame falls in the physics' beat
    Engine::WeakRef<Engine::GameObject> _cameraObject, _heroObject, _groundObject, _levelObject;
    View _view;
    Hero _hero;
    std::optional<Engine::Vector2> _lastHeroPosition;
    int _stillFrames = 0;
    std::vector<Seen> _seen;
    // The planner's working sets, rebuilt for each choice; the operations that plan and simulate
    // change them, so none of those is const.
    // _seen sorted by what a simulated frame asks of it.
    struct Scene {
        std::vector<const Seen*> pickups;
        std::vector<Mover> ledges, landings, enemies;
    };
    Scene _scene;
    // The part of the scene one simulated flight looks at (see GatherNear).
    // Landings come in two lists: what stands still, highest top first (ties in the scene's
    // order), so a step looks only at the tops its feet pass; and enemies, which move.
    struct Near {
        std::vector<const Mover*> stillLandings, enemyLandings, enemies;
        std::vector<std::size_t> pickups;
    };
    // What every flight from one start shares, whatever its target: the take-off (its rise
    // speed and when it leaves) and the part of the scene below the flight's top. The planner
    // flies many targets from each start, so this is worked out once a start.
    struct Departure {
        Start start;
        float vy = 0, t = 0, ceiling = 0;
        Near near;
        bool known = false;  // for `start` in the scene as sorted now
    };
    Departure _departure;
    Near _everything;  // what a flight pushed above its top looks at: all of it
    // Lookahead of each surface seen (by its index in _seen), NaN until asked for this frame.
    std::vector<float> _lookaheads;
    // The planner's lists, kept for their memory.
    std::vector<float> _targets, _nextTargets;
    std::vector<Plan> _plans;
    // The jump that follows a landing, judged once for each place and time landed at.
    struct FollowUp {
        Start start;
        std::uint64_t landsOn = 0;
        float score = 0;
        Outcome outcome = Outcome::Dies;
    };
    std::vector<FollowUp> _followUps;
    // SafeTakeOff's answers since the room kept around enemies was last set.
    struct TakeOff {
        std::uint64_t surface = 0;
        float x = 0, top = 0, t = 0;
        bool later = false;
        bool safe = false;
    };
    std::vector<TakeOff> _takeOffs;
    float _catchMargin = 0;  // room kept around enemies (set from the bot's constant)
    std::map<std::uint64_t, Engine::Vector2> _lastPositions;
    std::map<std::uint64_t, HopperTrack> _hoppers;
    struct MomentHash {
        std::size_t operator()(const std::pair<std::uint64_t, long>& k) const
        {
            return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.second));
        }
    };
    // Hoppers' predicted places this frame, by enemy and moment.
    std::unordered_map<std::pair<std::uint64_t, long>, std::vector<Engine::Vector2>, MomentHash> _enemyCache;
    std::vector<Engine::Vector2> _enemyScratch;
    std::optional<float> _finishY;
    // Surfaces the hero has stood on that do not hold a second time (broken platforms, stomped
    // enemies): a player sees them crack or fall.
    std::set<std::uint64_t> _spent;
    std::uint64_t _standingOn = 0;
    float _deathLine = -1e9f;
    float _clock = 0;
    std::vector<std::pair<float, float>> _flight;  // (time, height) since the last take-off
    std::uint64_t _plannedSurface = 0;
    std::optional<Engine::Vector2> _previousHero;
    float _previousVy = 0;
    bool _trace = false;
    int _nextStartTap = 0;
    bool _firstJumpPending = false;  // touched to start, the hero not yet off the ground
    std::optional<Plan> _plan;
    // The best height of the climb and when it was reached; the surfaces stood on since it
    // stalled.
    std::optional<float> _bestHeight;
    float _bestAt = 0;
    std::set<std::uint64_t> _stale;
    int _planFrame = 0;
};
