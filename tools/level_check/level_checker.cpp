/*
 * Judges a level layout against the hero's reach and fills a report with the rules it breaks and a
 * difficulty score. A Checker turns the saved objects into placements, tests their counts, width
 * and overlaps, then builds the surfaces the hero can stand on and searches which of them a chain
 * of fair jumps or a jetpack flight joins. The dead-end rule and the route measurement build on
 * the results of that search. LevelChecker's entry points feed each other: CheckAsset loads a file
 * for CheckJson, which turns loading messages into problems and passes the level to Check.
 */
#include "tools/level_check/level_checker.h"

#include "core/data/jump_points.h"

#include "engine/field_reader.h"
#include "engine/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

namespace LevelCheck {
namespace {

// Boxes that merely touch are not overlapping; printed coordinates carry two decimals.
constexpr float TOUCH = 0.01f;
// How far the hero's box must pass into a pickup's box to take it.
constexpr float PICKUP_DEPTH = 0.2f;

// The boxes are half sizes measured from the centre: an enemy with 0.45 both ways covers 0.9 by
// 0.9.
constexpr Footprint PLATFORM_BOX{0.8f, 0.2f};
constexpr Footprint ENEMY_BOX{0.45f, 0.45f};
constexpr Footprint STAR_BOX{0.35f, 0.35f};
constexpr Footprint BOOSTER_BOX{0.4f, 0.4f};

bool IsPlatform(LevelObjectId id)
{
    return id == LevelObjectId::Platform || id == LevelObjectId::PlatformBroken
        || id == LevelObjectId::PlatformTrampoline;
}
bool IsBooster(LevelObjectId id)
{
    return id == LevelObjectId::BoosterBubble || id == LevelObjectId::BoosterJetpack
        || id == LevelObjectId::BoosterShuriken;
}
bool IsPickup(LevelObjectId id) { return id == LevelObjectId::RiceStar || IsBooster(id); }
// An enum variable can hold a number that no enumerator has, so the id is sent through the
// conversion from its number to find out.
bool IsKnown(LevelObjectId id) { return LevelObjectIdFromInt(static_cast<std::int32_t>(id)).has_value(); }

// Set by ReadData. It selects the counter in Count and the kind of sweep in CheckOverlaps.
enum class Motion { None, Walks, Hops };

struct Placed {
    // Index in the saved level, used in messages. It differs from the index in _placed once
    // Collect has skipped an entry, so the two must not be mixed; Surface::placed holds the other
    // one.
    std::size_t entry = 0;
    LevelObjectId id = LevelObjectId::Platform;
    float x = 0, y = 0;
    Footprint box;
    Motion motion = Motion::None;
    std::vector<Engine::Vector2> points;  // a hopper's jump points
};

// Something the hero can stand on and jump from: the ground, a platform or a standing enemy.
struct Surface {
    std::size_t placed = 0;  // index into the placements; unused for the ground
    float x = 0;
    float stand = 0;  // the hero's centre height while standing on it
    float halfWidth = 0;
    float multiplier = 1;
    bool ground = false;
    bool platform = false;
    bool brokenKind = false;
    // A platform an enemy stands on is landed on through the enemy: the enemy's surface index.
    std::size_t occupant = 0;
};

std::string Where(const Placed& p)
{
    return fmt::format("{} #{} at ({:.2f}, {:.2f})", EnumName(p.id), p.entry, p.x, p.y);
}

// The boxes must meet on both axes. Two enemies overlap below 0.45 + 0.45 - 0.01 = 0.89 on each
// axis, so centres 0.90 apart sideways pass at any height.
bool Overlap(float ax, float ay, Footprint a, float bx, float by, Footprint b)
{
    return std::fabs(ax - bx) < a.halfWidth + b.halfWidth - TOUCH
        && std::fabs(ay - by) < a.halfHeight + b.halfHeight - TOUCH;
}

// Holds references to the reach, the level and the report, which must outlive it. The placements,
// surfaces and finish count are only added to, so one object serves one Run.
class Checker {
public:
    Checker(const HeroReach& reach, const SavedLevel& level, LevelReport& report)
        : _reach(reach)
        , _level(level)
        , _report(report)
    {
    }

    // The order matters. Collect fills what the rules read, BuildSurfaces must come before Reach,
    // and Reach sets _reached and _taken, which CheckDeadEnds and Measure rely on. A broken rule
    // does not stop the later ones, so one run gathers problems of several kinds.
    void Run()
    {
        Collect();
        CheckCounts();
        CheckWidth();
        CheckOverlaps();
        if (_finish) CheckBeyondFinish();
        BuildSurfaces();
        Reach();
        CheckDeadEnds();
        Measure();
    }

private:
    void Add(std::string rule, std::string detail) { _report.problems.push_back({std::move(rule), std::move(detail)}); }

    void Collect()
    {
        for (std::size_t i = 0; i < _level.LevelObjects.size(); ++i) {
            const LevelObjectInfo& info = _level.LevelObjects[i];
            // A skipped entry is reported but neither counted nor placed, so the later rules see
            // known ids only.
            if (!IsKnown(info.Id)) {
                Add("id", fmt::format("entry #{} has the unknown id {}", i, static_cast<std::int32_t>(info.Id)));
                continue;
            }
            const auto& p = info.Position;
            // Comparisons with NaN are false, so such an object would slip through the width and
            // overlap rules unnoticed.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                Add("coordinate",
                    fmt::format("entry #{} ({}) has a coordinate that is not a finite number", i, EnumName(info.Id)));
                continue;
            }
            Placed placed;
            placed.entry = i;
            placed.id = info.Id;
            placed.x = p.x;
            placed.y = p.y;
            placed.box = FootprintOf(info.Id);
            // Must come before Count, which tells hoppers from walkers by the motion set here.
            ReadData(info, placed);
            Count(placed);
            if (info.Id == LevelObjectId::Finish) {
                // Copied before placed is moved away below. With several finishes the last one is
                // kept for the measurements, and CheckCounts reports their number.
                _finish = placed;
                ++_finishes;
            }
            _placed.push_back(std::move(placed));
        }
    }

    // A second ninja starts as a walker and becomes a hopper only with two or more valid points.
    // Damaged data or a single point is reported and leaves it walking, so the remaining rules
    // still have a usable motion. Missing or empty data is accepted for any object.
    void ReadData(const LevelObjectInfo& info, Placed& placed)
    {
        if (info.Id == LevelObjectId::EnemyNinja2) placed.motion = Motion::Walks;
        if (!info.Data || info.Data->empty()) return;
        if (info.Id != LevelObjectId::EnemyNinja2) {
            Add("data", Where(placed) + " carries data, but only a hopping enemy reads any");
            return;
        }
        std::string why;
        std::optional<std::vector<Engine::Vector2>> points = JumpPoints::Parse(*info.Data, &why);
        if (!points) {
            Add("data", Where(placed) + " has damaged jump points (" + why + ")");
            return;
        }
        if (points->size() == 1) {
            Add("data", Where(placed) + " has a single jump point, so it walks instead of hopping");
            return;
        }
        if (points->size() >= 2) {
            // Motion and points are set together, so a hopper has at least two points and any
            // other placement has none.
            placed.motion = Motion::Hops;
            placed.points = std::move(*points);
        }
    }

    void Count(const Placed& p)
    {
        switch (p.id) {
        case LevelObjectId::Platform:
            ++_report.platforms;
            break;
        case LevelObjectId::PlatformBroken:
            ++_report.broken;
            break;
        case LevelObjectId::PlatformTrampoline:
            ++_report.trampolines;
            break;
        case LevelObjectId::EnemyNinja1:
            ++_report.standingEnemies;
            break;
        case LevelObjectId::EnemyNinja2:
            ++(p.motion == Motion::Hops ? _report.hoppers : _report.walkers);
            break;
        case LevelObjectId::RiceStar:
            ++_report.stars;
            break;
        case LevelObjectId::BoosterBubble:
            ++_report.bubbles;
            break;
        case LevelObjectId::BoosterJetpack:
            ++_report.jetpacks;
            break;
        case LevelObjectId::BoosterShuriken:
            ++_report.shurikens;
            break;
        case LevelObjectId::Finish:
            break;
        }
    }

    void CheckCounts()
    {
        if (_finishes != 1) Add("finish", fmt::format("the layout has {} finishes instead of one", _finishes));
        if (_report.stars != 3) Add("stars", fmt::format("the layout has {} stars instead of three", _report.stars));
        // The start is at height 0, so the finish's height is the level's length. Without a finish
        // the length keeps its default.
        if (_finish) _report.length = _finish->y;
    }

    void CheckWidth()
    {
        // The playfield is centred on x = 0, so one test of |x| covers both walls. At a level
        // width of 8 an enemy at x = 3.55 just fits, while 3.57 gives 4.02, over the limit of
        // 4.01. The finish counts as a height only, so its x and its box are left out.
        float half = _reach.levelWidth / 2;
        for (const Placed& p : _placed) {
            if (p.id == LevelObjectId::Finish) continue;
            if (std::fabs(p.x) + p.box.halfWidth > half + TOUCH)
                Add("width",
                    Where(p) + fmt::format(" reaches outside the playfield (|x| <= {:.2f})", half - p.box.halfWidth));
            if (p.y < 0) Add("width", Where(p) + " lies below the start");
            for (const Engine::Vector2& point : p.points)
                if (std::fabs(point.x) + p.box.halfWidth > half + TOUCH)
                    Add("width",
                        Where(p) + fmt::format(" hops to ({:.2f}, {:.2f}), outside the playfield", point.x, point.y));
        }
    }

    void CheckOverlaps()
    {
        for (std::size_t i = 0; i < _placed.size(); ++i) {
            const Placed& a = _placed[i];
            if (a.id == LevelObjectId::Finish) continue;
            // Starting after i reports each pair once.
            for (std::size_t j = i + 1; j < _placed.size(); ++j) {
                const Placed& b = _placed[j];
                if (b.id == LevelObjectId::Finish) continue;
                if (Overlap(a.x, a.y, a.box, b.x, b.y, b.box)) Add("overlap", Where(a) + " overlaps " + Where(b));
            }
        }
        // Moving enemies sweep through places: a walker its whole row, a hopper its landing points.
        for (const Placed& mover : _placed) {
            if (mover.motion == Motion::None) continue;
            for (const Placed& other : _placed) {
                // Movers are tested against platforms and walkers, and walkers also against
                // standing enemies. Pickups in the path are no problem.
                if (&other == &mover
                    || !(IsPlatform(other.id) || other.motion == Motion::Walks
                        || (mover.motion == Motion::Walks && other.id == LevelObjectId::EnemyNinja1)))
                    continue;
                if (mover.motion == Motion::Walks) {
                    // A walker sweeps its whole row, so only heights are compared. A standing
                    // enemy 0.85 higher is in the lane, as that is under 0.89; one 0.95 higher is
                    // clear of it.
                    bool crosses = std::fabs(mover.y - other.y) < mover.box.halfHeight + other.box.halfHeight - TOUCH;
                    // Two walkers report once, from the lower entry.
                    if (crosses && (other.motion != Motion::Walks || mover.entry < other.entry))
                        Add("overlap", "the lane of " + Where(mover) + " crosses " + Where(other));
                    continue;
                }
                // The points are positions in the level, not offsets from the enemy. The flight
                // between them is not tested.
                for (const Engine::Vector2& point : mover.points)
                    if (Overlap(point.x, point.y, mover.box, other.x, other.y, other.box))
                        Add("overlap",
                            fmt::format("{} lands at ({:.2f}, {:.2f}) inside {}", Where(mover), point.x, point.y,
                                Where(other)));
            }
        }
    }

    // Needs _finish, which Run tests before the call. An object at exactly the finish's height
    // passes.
    void CheckBeyondFinish()
    {
        for (const Placed& p : _placed)
            if (p.id != LevelObjectId::Finish && p.y > _finish->y)
                Add("beyond", Where(p) + " lies above the finish, where the level is already won");
    }

    // The ground takes index 0. Loops over placed surfaces can therefore start at 1, and an
    // occupant of 0 can mean that there is none.
    void BuildSurfaces()
    {
        // The ground: the hero starts standing at (0, 0).
        _surfaces.push_back({.x = 0, .stand = 0, .halfWidth = _reach.levelWidth / 2, .ground = true});
        for (std::size_t i = 0; i < _placed.size(); ++i) {
            const Placed& p = _placed[i];
            // Only the standing enemy becomes a step; walkers and hoppers are left out because
            // their place at landing time is not fixed.
            bool standing = p.id == LevelObjectId::EnemyNinja1;
            if (!IsPlatform(p.id) && !standing) continue;
            _surfaces.push_back({.placed = i,
                .x = p.x,
                .stand = p.y + p.box.halfHeight + _reach.heroHeight / 2,
                .halfWidth = p.box.halfWidth,
                .multiplier = p.id == LevelObjectId::PlatformTrampoline ? _reach.trampolineMultiplier : 1.0f,
                .platform = IsPlatform(p.id),
                .brokenKind = p.id == LevelObjectId::PlatformBroken});
        }
        // A second pass is needed because an enemy may come later in the level than the platform
        // under it, and its surface index is known only once all surfaces are built.
        for (Surface& platform : _surfaces) {
            if (!platform.platform) continue;
            const Placed& under = _placed[platform.placed];
            for (std::size_t e = 1; e < _surfaces.size(); ++e) {
                const Placed& enemy = _placed[_surfaces[e].placed];
                if (_surfaces[e].platform) continue;
                // The enemy stands on the platform when its centre is above the platform's and no
                // higher than both half heights plus TOUCH, with its centre between the platform's
                // edges. If several fit, the last one found is kept.
                float lift = enemy.y - under.y;
                if (std::fabs(enemy.x - under.x) < under.box.halfWidth && lift > 0
                    && lift <= under.box.halfHeight + enemy.box.halfHeight + TOUCH)
                    platform.occupant = e;
            }
        }
    }

    // The share (0..1, above 1 when out of reach) of a fair jump that going from `from` to `to`
    // takes: the larger of the height and the sideways distance used.
    float Effort(const Surface& from, const Surface& to, bool cleared = false) const
    {
        // Infinity fails every test against 1, so callers need no separate refusal. An occupied
        // platform is refused because the hero meets the enemy first; `cleared` lifts that once
        // the enemy is taken as gone. The ground is not a target.
        if ((to.occupant != 0 && !cleared) || to.ground) return std::numeric_limits<float>::infinity();
        float rise = to.stand - from.stand;
        // With HeroReach's defaults and multiplier 1, a landing may lie at most 3.5 above the
        // take-off, and at most about 1.32 below it: 4 - 5.82 + 0.5.
        if (rise > _reach.FairRise(from.multiplier)) return std::numeric_limits<float>::infinity();
        if (rise < _reach.LowestLanding(from.multiplier)) return std::numeric_limits<float>::infinity();
        float height = std::max(0.0f, rise) / _reach.FairRise(from.multiplier);
        // Half the landing's width is added since its edge is enough to land on. With the
        // defaults, a rise of 1.75 uses 1.75 / 3.5 = 0.5 of the height. Going 3 sideways to an
        // enemy uses 3 / (5.42 + 0.45) = 0.51, so the effort is 0.51.
        float side = std::fabs(to.x - from.x) / (_reach.SidewaysReach(rise, from.multiplier) + to.halfWidth);
        return std::max(height, side);
    }
    bool CanJump(const Surface& from, const Surface& to) const { return Effort(from, to) <= 1.0f; }

    bool TakesPickup(const Surface& from, const Placed& pickup) const
    {
        // The hero's centre must come up to where its box sinks PICKUP_DEPTH into the pickup's.
        float needed = pickup.y - pickup.box.halfHeight - _reach.heroHeight / 2 + PICKUP_DEPTH;
        float rise = needed - from.stand;
        // Uses the full rise without the fair margin, since a pickup is only touched, not landed
        // on. With the defaults a star at 4.5 needs 4.5 - 0.35 - 0.45 + 0.2 = 3.9 from the ground
        // and is taken; one at 5 needs 4.4, over the limit of 4.
        if (rise > _reach.MaxRise(from.multiplier)) return false;
        // A pickup wholly below the hero's feet at take-off is not on the way up.
        if (pickup.y + pickup.box.halfHeight < from.stand - _reach.heroHeight / 2) return false;
        // A pickup level with or below the hero is judged by the time of a full bounce back to the
        // take-off height. The half widths count because the boxes have to meet, not the centres.
        float side = _reach.SidewaysReach(std::max(0.0f, rise), from.multiplier) + pickup.box.halfWidth
            + _reach.heroWidth / 2 - PICKUP_DEPTH;
        return std::fabs(pickup.x - from.x) <= side;
    }

    // A flood fill from the ground. The inner loop follows jumps until they give nothing new; then
    // the jetpacks taken so far are flown, and the surfaces they land on start another round. Only
    // whether a surface is reached matters here, so using the frontier as a stack is fine.
    void Reach()
    {
        _reached.assign(_surfaces.size(), false);
        _taken.assign(_placed.size(), false);
        // Lets each jetpack fly once, so its landing is searched and reported a single time.
        std::vector<bool> flown(_placed.size(), false);
        std::vector<std::size_t> frontier{0};
        _reached[0] = true;
        while (!frontier.empty()) {
            while (!frontier.empty()) {
                std::size_t from = frontier.back();
                frontier.pop_back();
                for (std::size_t to = 0; to < _surfaces.size(); ++to)
                    if (!_reached[to] && CanJump(_surfaces[from], _surfaces[to])) {
                        _reached[to] = true;
                        frontier.push_back(to);
                    }
                for (std::size_t i = 0; i < _placed.size(); ++i)
                    if (!_taken[i] && IsPickup(_placed[i].id) && TakesPickup(_surfaces[from], _placed[i]))
                        _taken[i] = true;
            }
            // A jetpack carries the hero past everything; what it lands on afterwards joins the
            // route, and pickups along the flight are taken on the way.
            for (std::size_t i = 0; i < _placed.size(); ++i) {
                const Placed& jetpack = _placed[i];
                if (!_taken[i] || flown[i] || jetpack.id != LevelObjectId::BoosterJetpack) continue;
                flown[i] = true;
                // Includes the coasting after the flight: with the defaults 45 + 15 x 15 / 60 =
                // 48.75 above the jetpack.
                float top = jetpack.y + _reach.JetpackPeak();
                // Compared by height alone, since the hero can be steered during the flight. This
                // may take a further jetpack too.
                for (std::size_t j = 0; j < _placed.size(); ++j)
                    if (IsPickup(_placed[j].id) && _placed[j].y >= jetpack.y - 0.5f && _placed[j].y <= top)
                        _taken[j] = true;
                bool lands = false;
                for (std::size_t s = 1; s < _surfaces.size(); ++s) {
                    if (!InJetpackLanding(jetpack, _surfaces[s])) continue;
                    // Set before the test of _reached: a surface already on the route is as good a
                    // landing as a new one.
                    lands = true;
                    if (!_reached[s]) {
                        _reached[s] = true;
                        frontier.push_back(s);
                    }
                }
                // A flight that gets to the finish's height wins, so it needs no landing.
                if (!lands && !(_finish && top >= _finish->y))
                    Add("reach", Where(jetpack) + " ends its flight with nothing to land on");
            }
        }

        // A platform under a reached enemy counts as reached, because Effort refuses it while the
        // enemy stands there. Unreached standing enemies are not reported: the hero is not obliged
        // to visit them.
        for (std::size_t s = 1; s < _surfaces.size(); ++s)
            if (!_reached[s] && _surfaces[s].platform && !(_surfaces[s].occupant && _reached[_surfaces[s].occupant]))
                Add("reach", Where(_placed[_surfaces[s].placed]) + " cannot be reached by a fair jump");
        for (std::size_t i = 0; i < _placed.size(); ++i)
            if (IsPickup(_placed[i].id) && !_taken[i])
                Add("reach", Where(_placed[i]) + " cannot be picked up by a fair jump");
        if (_finish && !FinishReached())
            Add("reach",
                "the finish's height " + fmt::format("{:.2f}", _finish->y) + " cannot be reached by a fair jump");
    }

    // A breaking platform holds one bounce. Wherever a miss can drop the hero, onto the ground
    // or any other surface it has reached, the surfaces that last must still lead on to the
    // finish: otherwise it bounces there for ever with no way up. A standing enemy counts as a
    // step that lasts: a forced stomp is a deliberate test, and a platform it stands on counts as
    // cleared once it is gone.
    void CheckDeadEnds()
    {
        if (!_finish || !FinishReached()) return;  // the reach rule has said it already
        auto lasting = [](const Surface& s) { return !s.brokenKind; };
        // Marks surfaces from which the finish can be got to without standing on a breaking
        // platform. It starts with those one jump away from the finish; breaking platforms start
        // false and the loop below leaves them so.
        std::vector<bool> onward(_surfaces.size(), false);
        for (std::size_t s = 0; s < _surfaces.size(); ++s) onward[s] = lasting(_surfaces[s]) && Finishes(_surfaces[s]);
        // A jetpack within a jump carries the hero on, as a stomp does.
        auto flies = [&](const Surface& from) {
            // Reads onward while the loop below is still filling it, so a surface that fails in
            // one pass is asked again in the next.
            for (const Placed& jetpack : _placed) {
                if (jetpack.id != LevelObjectId::BoosterJetpack || !TakesPickup(from, jetpack)) continue;
                if (jetpack.y + _reach.JetpackPeak() >= _finish->y) return true;
                for (std::size_t s = 1; s < _surfaces.size(); ++s)
                    if (onward[s] && InJetpackLanding(jetpack, _surfaces[s])) return true;
            }
            return false;
        };
        // Spreads the marks backwards until a pass adds nothing. One pass is not enough in
        // general: if A leads to B and B to C, A may be tried before B has been marked through C.
        // Marks are not removed, so the loop ends.
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t from = 0; from < _surfaces.size(); ++from) {
                if (onward[from] || !lasting(_surfaces[from])) continue;
                // Passing true allows a landing on a platform whose enemy is gone.
                for (std::size_t to = 0; to < _surfaces.size() && !onward[from]; ++to)
                    if (onward[to] && Effort(_surfaces[from], _surfaces[to], true) <= 1.0f) onward[from] = grew = true;
                if (!onward[from] && flies(_surfaces[from])) onward[from] = grew = true;
            }
        }
        for (std::size_t s = 0; s < _surfaces.size(); ++s) {
            if (!lasting(_surfaces[s]) || onward[s]) continue;
            // A place the hero cannot get to cannot trap it. A platform under a reached enemy can,
            // as it is laid bare by the stomp.
            if (!_reached[s] && !(_surfaces[s].occupant && _reached[_surfaces[s].occupant])) continue;
            Add("deadend",
                (_surfaces[s].ground ? std::string("the ground") : Where(_placed[_surfaces[s].placed]))
                    + " leads nowhere once the breaking platforms above it are gone");
        }
    }

    // Accepts a surface by height alone: at or below the flight's peak, but not so far down that
    // the fall ends the run. With the defaults that is from 48.75 down to about 43.43 above the
    // jetpack.
    bool InJetpackLanding(const Placed& jetpack, const Surface& s) const
    {
        float top = jetpack.y + _reach.JetpackPeak();
        return s.stand <= top && s.stand >= top - _reach.bottomLine + _reach.verticalMargin;
    }

    // Whether a jump from `s` lifts the hero's centre to the finish's height.
    bool Finishes(const Surface& s) const { return s.stand + _reach.FairRise(s.multiplier) >= _finish->y; }

    // Valid only after Reach and with _finish set. Either a reached surface has the finish within
    // a fair jump, or a taken jetpack flies up to it.
    bool FinishReached() const
    {
        for (std::size_t s = 0; s < _surfaces.size(); ++s)
            if (_reached[s] && Finishes(_surfaces[s])) return true;
        for (std::size_t i = 0; i < _placed.size(); ++i)
            if (_taken[i] && _placed[i].id == LevelObjectId::BoosterJetpack
                && _placed[i].y + _reach.JetpackPeak() >= _finish->y)
                return true;
        return false;
    }

    // The easiest route from the start to a jump that finishes: each jump costs a little for
    // being a jump at all and the square of its effort, so hard jumps are avoided first.
    void Measure()
    {
        // Set before the early return, so an unfinishable level still reports it. Ten enemies
        // below a finish at 200 give 5; a finish at height 0 or lower gives 0 instead of a
        // division by zero.
        if (_finish) _report.hazardsPer100 = _finish->y > 0 ? 100.0f * _report.Enemies() / _finish->y : 0.0f;
        if (!_finish || !FinishReached()) return;

        std::size_t n = _surfaces.size();
        std::vector<float> cost(n, std::numeric_limits<float>::infinity());
        // n is no valid index and stands for having no predecessor.
        std::vector<std::size_t> previous(n, n);
        using Entry = std::pair<float, std::size_t>;
        // Dijkstra's search by cost; std::greater puts the cheapest entry on top instead of the
        // dearest.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[0] = 0;
        open.push({0, 0});
        while (!open.empty()) {
            auto [c, from] = open.top();
            open.pop();
            // A cheaper way is pushed as a new entry rather than changing the old one, so outdated
            // entries turn up later and are dropped here.
            if (c > cost[from]) continue;
            for (std::size_t to = 1; to < n; ++to) {
                float effort = Effort(_surfaces[from], _surfaces[to]);
                if (effort > 1.0f) continue;
                // Squaring favours several easy jumps over one hard one: two of effort 0.5 cost 2
                // x (0.05 + 0.25) = 0.6, while one of 0.9 costs 0.05 + 0.81 = 0.86.
                float next = c + 0.05f + effort * effort;
                if (next < cost[to]) {
                    cost[to] = next;
                    previous[to] = from;
                    open.push({next, to});
                }
            }
        }
        // The route ends where the whole trip, the last jump to the finish's height included,
        // costs least.
        auto lastEffort
            = [&](const Surface& s) { return std::max(0.0f, _finish->y - s.stand) / _reach.FairRise(s.multiplier); };
        std::size_t end = n;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t s = 0; s < n; ++s) {
            // An infinite cost means that jumps alone do not lead here, even if a jetpack does.
            if (!Finishes(_surfaces[s]) || cost[s] == std::numeric_limits<float>::infinity()) continue;
            float total = cost[s] + 0.05f + lastEffort(_surfaces[s]) * lastEffort(_surfaces[s]);
            // The strict comparison keeps the lower index when two ends cost the same.
            if (total < best) {
                best = total;
                end = s;
            }
        }
        // Reached only through a jetpack: the route is the flight; nothing to measure.
        if (end == n) return;

        std::vector<std::size_t> route;
        // Walks back from the end; the ground has no predecessor, which stops the loop with the
        // ground as the last entry.
        for (std::size_t s = end; s != n; s = previous[s]) route.push_back(s);
        std::reverse(route.begin(), route.end());

        int rising = 0, standsOnBroken = 0;
        float gaps = 0, lateral = 0, efforts = 0;
        for (std::size_t k = 1; k < route.size(); ++k) {
            const Surface& from = _surfaces[route[k - 1]];
            const Surface& to = _surfaces[route[k]];
            float rise = to.stand - from.stand;
            float effort = Effort(from, to);
            // A trampoline's launch is its own kind of jump; the gaps measure the plain ones.
            if (rise > 0 && from.multiplier == 1.0f) {
                ++rising;
                gaps += rise;
                _report.maxGap = std::max(_report.maxGap, rise);
            }
            lateral += std::fabs(to.x - from.x);
            efforts += effort;
            // Strictly greater, so of equally hard jumps the first on the route is named.
            if (effort > _report.maxEffort) {
                _report.maxEffort = effort;
                _report.hardestJump = fmt::format("from {} to {}",
                    from.ground ? std::string("the start") : Where(_placed[from.placed]), Where(_placed[to.placed]));
            }
            if (to.brokenKind) ++standsOnBroken;
        }
        // The last jump, from the route's top to the finish's height.
        const Surface& top = _surfaces[end];
        // This jump has a height to gain but no landing, so it adds to the efforts and not to the
        // sideways distance or the gaps.
        float last = lastEffort(top);
        efforts += last;
        if (last > _report.maxEffort) {
            _report.maxEffort = last;
            _report.hardestJump
                = "from " + (top.ground ? std::string("the start") : Where(_placed[top.placed])) + " to the finish";
        }

        // Counting surfaces gives the jumps: the ground and two platforms make two steps and the
        // jump to the finish, so 3. Sideways means divide by one less, and a route of one jump is
        // guarded against dividing by zero.
        int jumps = static_cast<int>(route.size());  // the steps plus the last jump
        _report.routeJumps = jumps;
        // A route whose rises all start from trampolines has no plain gap to average.
        _report.meanGap = rising > 0 ? gaps / rising : 0;
        _report.meanLateral = jumps > 1 ? lateral / (jumps - 1) : 0;
        _report.meanEffort = efforts / jumps;

        // Each measure is scaled to 0..1 between an easy and a hard value, then weighted.
        auto scaled
            = [](float value, float easy, float hard) { return std::clamp((value - easy) / (hard - easy), 0.0f, 1.0f); };
        // The share of landings that are on breaking platforms; the last jump lands on nothing and
        // is left out.
        float brokenShare = jumps > 1 ? static_cast<float>(standsOnBroken) / (jumps - 1) : 0;
        // The weights add up to 1, so the score is at most 1 before the boosters' discount. A mean
        // effort of 0.65 lies halfway between 0.4 and 0.9 and gives 0.35 x 0.5 = 0.175, or 17.5
        // points.
        float score = 0.35f * scaled(_report.meanEffort, 0.4f, 0.9f) + 0.15f * scaled(_report.maxEffort, 0.6f, 1.0f)
            + 0.15f * scaled(_report.meanLateral, 0.0f, 3.0f) + 0.20f * scaled(_report.hazardsPer100, 0.0f, 10.0f)
            + 0.15f * scaled(brokenShare, 0.0f, 0.6f);
        // Boosters make a level kinder: up to a tenth off, by how densely they are offered.
        float help = std::min(0.10f, 0.04f * _report.Boosters() * 100.0f / std::max(50.0f, _report.length));
        // The clamp keeps the discount from pushing an easy level below 0.
        _report.difficulty = 100.0f * std::max(0.0f, score - help);
    }

    const HeroReach& _reach;
    const SavedLevel& _level;
    LevelReport& _report;
    std::vector<Placed> _placed;
    std::optional<Placed> _finish;  // the last one, as the game uses it
    int _finishes = 0;
    std::vector<Surface> _surfaces;
    // Indexed by surface, while _taken is indexed by placement; Reach sizes both.
    std::vector<bool> _reached;
    std::vector<bool> _taken;
};

// The rule a line of the layout reader breaks: its skipped entries name why.
// The rule of a line from the layout reader, by the field it names.
std::string LoadRule(const std::string& line)
{
    // Matches the wording of the reader's messages, so a change there must be followed here. The
    // Position and Rotation patterns leave the closing quote out to match longer field names that
    // begin the same way. A line that fits nothing falls under the general load rule.
    if (line.find("field \"Data\"") != std::string::npos) return "data";
    if (line.find("field \"Id\"") != std::string::npos) return "id";
    if (line.find("field \"Position") != std::string::npos || line.find("field \"Rotation") != std::string::npos)
        return "coordinate";
    return "load";
}

}  // namespace

// The finish has no box, as it acts as a height. The last return covers a number outside the enum.
Footprint FootprintOf(LevelObjectId id)
{
    switch (id) {
    case LevelObjectId::Platform:
    case LevelObjectId::PlatformBroken:
    case LevelObjectId::PlatformTrampoline:
        return PLATFORM_BOX;
    case LevelObjectId::EnemyNinja1:
    case LevelObjectId::EnemyNinja2:
        return ENEMY_BOX;
    case LevelObjectId::RiceStar:
        return STAR_BOX;
    case LevelObjectId::BoosterBubble:
    case LevelObjectId::BoosterJetpack:
    case LevelObjectId::BoosterShuriken:
        return BOOSTER_BOX;
    case LevelObjectId::Finish:
        return {};
    }
    return {};
}

bool LevelReport::Has(std::string_view rule) const
{
    return std::any_of(problems.begin(), problems.end(), [&](const Problem& p) { return p.rule == rule; });
}

// The temporary Checker writes straight into report through its reference, so the report is
// complete when Run returns.
LevelReport LevelChecker::Check(const SavedLevel& level) const
{
    LevelReport report;
    report.name = level.Name;
    Checker(_reach, level, report).Run();
    return report;
}

LevelReport LevelChecker::CheckJson(const nlohmann::ordered_json& json, std::string_view name) const
{
    std::optional<SavedLevel> level;
    std::vector<Problem> loading;
    {
        // The block limits the capture to the loading, so nothing logged by the checks is mistaken
        // for a loading problem.
        Engine::LogCapture capture;
        level = SavedLevel::FromJson(json, name);
        // Informational lines are no fault of the layout. The rest become problems even when a
        // level was still loaded, since they can tell of skipped entries.
        for (const Engine::LogLine& line : capture.Lines())
            if (line.level != Engine::LogLevel::Info) loading.push_back({LoadRule(line.message), line.message});
    }
    LevelReport report;
    if (level) {
        report = Check(*level);
    } else {
        report.name = std::string(name);
        // A layout that gives no level must carry at least one problem, or its empty report would
        // read as a pass.
        if (loading.empty()) loading.push_back({"load", std::string(name) + " is not a level layout"});
    }
    // Loading problems go first, as they can explain later ones: a star skipped while loading also
    // shows up as a wrong star count.
    report.problems.insert(report.problems.begin(), loading.begin(), loading.end());
    return report;
}

LevelReport LevelChecker::CheckAsset(std::string_view assetPath) const
{
    Engine::Json::Reader reader("", std::string(assetPath));
    // Gathers the reader's messages, so that a failed load can be handed back as problems in the
    // report.
    reader.SetGathering(true);
    std::optional<nlohmann::ordered_json> json = reader.LoadObject(assetPath);
    // Without an object there is nothing to check, so the report holds only the asset's path and
    // one load problem for each gathered line.
    if (!json) {
        LevelReport report;
        report.name = std::string(assetPath);
        for (const std::string& line : reader.Gathered()) report.problems.push_back({"load", line});
        return report;
    }
    return CheckJson(*json, assetPath);
}

}  // namespace LevelCheck
