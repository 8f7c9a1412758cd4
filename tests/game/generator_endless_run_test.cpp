// Ten minutes of game time on the endless course, headless on the fixed step: a scripted
// steering bot (arrow keys, a tap to start each course) climbs, dies and starts again, while the
// course keeps adding rows ahead and removing them behind. The live objects stay bounded and the
// process's memory stays flat between the first and the tenth minute.

#include "generator_world.h"

#include "engine/pointer_event.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

bool IsPlatform(LevelObjectId id)
{
    return id == LevelObjectId::Platform || id == LevelObjectId::PlatformBroken
        || id == LevelObjectId::PlatformTrampoline;
}

// Steers the hero with the arrow keys towards the nearest platform of the next row up, away
// from platforms with an enemy on them, and taps once to start every course.
class SteeringBot {
public:
    explicit SteeringBot(Engine::Input& input)
        : _input(input)
    {
    }

    void Drive(EndlessCourse& course)
    {
        Player* hero = course.GetPlayer();
        LevelGenerator* generator = course.Generator();
        if (!hero || !generator) return;
        const Engine::Vector2 at = hero->GetTransform().Position();
        if (_tapping) {
            _input.QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Up, TAP});
            _tapping = false;
            return;
        }
        switch (hero->State()) {
        case PlayerState::Idle:
            if (GameController::CurrentGameState == GameState::Playing) {
                _input.QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Down, TAP});
                _tapping = true;
                _base = at.y;
                ++taps;
            }
            Hold(0);
            return;
        case PlayerState::JumpDelay:
            _base = at.y;
            Hold(0);
            return;
        case PlayerState::Dead:
            Hold(0);
            return;
        default:
            break;
        }
        Hold(Direction(at, *generator));
    }

    int taps = 0;

private:
    static constexpr Engine::Vector2 TAP{270, 300};

    int Direction(Engine::Vector2 at, const LevelGenerator& generator) const
    {
        std::vector<Engine::Vector2> platforms, enemies;
        for (Engine::GameObject* object : generator.LevelObjects()) {
            auto* levelObject = object->GetComponent<LevelObject>();
            if (!levelObject) continue;
            (IsPlatform(levelObject->Id()) ? platforms : enemies).push_back(object->GetTransform().Position());
        }
        std::optional<Engine::Vector2> best;
        for (Engine::Vector2 p : platforms) {
            if (p.y <= _base + 0.5f || p.y > _base + 3.8f) continue;
            bool guarded = std::any_of(enemies.begin(), enemies.end(), [&](Engine::Vector2 e) {
                return std::fabs(e.x - p.x) < 1.2f && e.y <= p.y + 0.5f && e.y >= p.y - 2.5f;
            });
            if (guarded) continue;
            if (!best || p.y < best->y - 0.01f
                || (std::fabs(p.y - best->y) < 0.01f && std::fabs(p.x - at.x) < std::fabs(best->x - at.x)))
                best = p;
        }
        if (!best) return 0;
        if (best->x < at.x - 0.15f) return -1;
        if (best->x > at.x + 0.15f) return 1;
        return 0;
    }

    void Hold(int direction)
    {
        if (direction == _held) return;
        if (_held < 0) _input.InjectKey(Engine::Key::Left, false);
        if (_held > 0) _input.InjectKey(Engine::Key::Right, false);
        if (direction < 0) _input.InjectKey(Engine::Key::Left, true);
        if (direction > 0) _input.InjectKey(Engine::Key::Right, true);
        _held = direction;
    }

    Engine::Input& _input;
    int _held = 0;
    bool _tapping = false;
    float _base = 0;
};

class GeneratorEndlessRun : public GeneratorWorld { };

TEST_F(GeneratorEndlessRun, TenMinutesOfPlayKeepTheObjectsBoundedAndTheMemoryFlat)
{
    constexpr int FRAMES_PER_MINUTE = 30 * 60;
    constexpr int MINUTES = 10;
    // Rows a course can hold: up to 30 ahead of the hero's best row and the few still in view
    // below it, each with at most five platforms and one enemy.
    constexpr std::size_t MAX_QUEUED = (30 + 5) * 6;

    const std::size_t objectsBefore = world->ObjectCount();
    EndlessCourse* course = Engine::GameObject::Create("EndlessCourse")->AddComponent<EndlessCourse>();
    course->seed = 2024;
    RunFrames(1);
    ASSERT_NE(course->Generator(), nullptr);
    SteeringBot bot(*input);

    std::size_t castObjects = 0;
    std::size_t maxObjects = 0;
    std::size_t maxQueued = 0;
    int bestRow = 0;
    int highestGenerated = 0;
    std::size_t residentAtMinuteOne = 0;
    for (int frame = 1; frame <= MINUTES * FRAMES_PER_MINUTE; ++frame) {
        bot.Drive(*course);
        RunFrames(1);
        const LevelGenerator* generator = course->Generator();
        ASSERT_NE(generator, nullptr) << "frame " << frame;
        if (frame == 2) castObjects = world->ObjectCount() - objectsBefore - generator->QueuedObjects();
        maxQueued = std::max(maxQueued, generator->QueuedObjects());
        maxObjects = std::max(maxObjects, world->ObjectCount());
        bestRow = std::max(bestRow, generator->PlayerMaxHeight());
        highestGenerated = std::max(highestGenerated, generator->GeneratedLevel());
        if (frame == FRAMES_PER_MINUTE) residentAtMinuteOne = ResidentBytes();
    }
    const std::size_t residentAtMinuteTen = ResidentBytes();
    const double growth = static_cast<double>(residentAtMinuteTen) - static_cast<double>(residentAtMinuteOne);
    std::printf("[ endless  ] %d courses, best row %d, highest generated row %d, at most %zu queued and %zu live objects, "
                "RSS %.1f MB -> %.1f MB\n",
        course->Restarts() + 1, bestRow, highestGenerated, maxQueued, maxObjects, residentAtMinuteOne / 1048576.0,
        residentAtMinuteTen / 1048576.0);

    EXPECT_GT(bot.taps, 1) << "the hero was started more than once";
    EXPECT_GT(course->Restarts(), 0) << "deaths lead to fresh courses";
    EXPECT_EQ(course->Restarts(), course->Deaths());
    EXPECT_GT(highestGenerated, 40) << "the hero climbed far enough for the course to grow";
    EXPECT_LE(maxQueued, MAX_QUEUED);
    // Every live object is the fixed cast, a queued course object or a passing effect.
    EXPECT_LE(maxObjects, objectsBefore + castObjects + MAX_QUEUED * 3);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine, so resident size says nothing here.
    (void)growth;
#else
    EXPECT_LT(growth, 2.0 * 1024 * 1024) << "memory grew by " << growth / 1048576.0 << " MB from minute 1 to minute 10";
#endif
}

}  // namespace
