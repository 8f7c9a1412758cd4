#pragma once
// An endless random course: rows of platforms (plain, breaking, bouncing) and the odd enemy,
// laid out ahead of the hero while it climbs and removed once they scroll below the camera.
// No stars, boosters or finish. The game's own levels are authored; this is for development
// scenes and tests.
//
// Layout. Row r lies at height platformsGap × r (row 0, the start, is never generated). A row
// is split into cells levelWidth / 5 wide: even rows have five cells centred at −2…2 cell widths,
// odd rows four, half a cell out of step (−1.5…1.5). Each cell holds a platform with chance 0.4
// (at least one per row). Rules per row: at least one plain platform (the last occupied cell is
// forced plain when none came before), at most one trampoline (a draw above 0.95), broken
// platforms for draws above 0.75, and at most one enemy, only in rows of two platforms or more
// (3 % per cell), standing on its platform's cell or 2 units below it.
//
// Generation: 20 rows when the component is set up; whenever the hero's best row comes within
// 10 rows of the highest generated one, 20 more. Every object created goes into a first-in,
// first-out queue, so the bottom rows leave first: at each new best row, objects from the head of
// the queue whose position is below the camera's bottom edge are destroyed.
//
// The four chances above are the default; SetChances gives them by height (the climb's rising
// difficulty), and SetReach keeps a plain platform of every row within the hero's sideways reach
// of one in the row below (row 0: the start at x = 0).
//
// Random numbers come from the engine's generator unless SetSeed (a generator of its own) or
// SetRandomSource (tests: scripted draws) says otherwise. Draws in [0, 1].

#include "core/data/level_object_id.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/math.h"
#include "engine/object.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine
class LevelController;
class MovingEnemy;
class LevelObject;
class LevelObjectsDatabase;
class Player;

class LevelGenerator : public Core::DIBehaviour {
public:
    static constexpr int WIDTH = 5;
    static constexpr int FIRST_ROWS = 20;
    static constexpr int ROWS_PER_STEP = 20;
    static constexpr int ROWS_AHEAD = 10;
    static constexpr float OCCUPIED_CHANCE = 0.4f;
    static constexpr float TRAMPOLINE_DRAW = 0.95f;
    static constexpr float BROKEN_DRAW = 0.75f;
    static constexpr float ENEMY_DRAW = 0.97f;
    static constexpr float LOW_ENEMY_OFFSET = 2;

    // A uniform draw in [0, 1].
    using UniformSource = std::function<float()>;

    // The four chances a row is drawn with: a cell is occupied for a draw up to `occupancy`; an
    // occupied cell holds a trampoline for a draw above `trampoline`, else a broken platform above
    // `broken`; a row of two platforms or more gets an enemy for a draw above `enemy`.
    struct Chances {
        float occupancy = OCCUPIED_CHANCE;
        float trampoline = TRAMPOLINE_DRAW;
        float broken = BROKEN_DRAW;
        float enemy = ENEMY_DRAW;
    };
    // The chances for the row at a height (world units). Unset: the constants above everywhere.
    using ChancesSource = std::function<Chances(float height)>;

    // Scene references, set before the component wakes (on an inactive object) or right after
    // it was added. The level controller is optional: generated enemies join its list.
    void SetReferences(LevelObjectsDatabase* database, Player* player, LevelController* levelController = nullptr);
    void SetCamera(Engine::Camera* camera);
    void SetRandomSource(UniformSource source) { _uniform = std::move(source); }
    // Draws from a generator of its own, seeded: the same seed gives the same course.
    void SetSeed(std::uint64_t seed);
    void SetChances(ChancesSource chances) { _chances = std::move(chances); }
    // The farthest sideways step (world units, centre to centre) from a plain platform to a plain
    // platform of the row above that the hero is sure to make. A row with no plain platform that
    // close to one of the row below has its nearest occupied cell made plain, or gets one more
    // cell. Unset (infinite): every plain platform counts.
    void SetReach(float reach) { _reach = reach; }

    void OnAppInitialized() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateMaxHeight();
    // Starts the moving enemies made since the last frame.
    void StartEnemies();
    void OnNewHeight();
    // The extension step of OnNewHeight for a given row (nothing in the game calls it).
    void Generate(int reachedLevel);
    // Lays out rows _generatedLevel + 1 … _generatedLevel + levels (leaves _generatedLevel alone).
    void GenerateLevel(int levels);
    // Bit c set: cell c of a `width`-cell row holds a platform. Never 0.
    std::int32_t GetLevelMask(int width, float occupancy = OCCUPIED_CHANCE);
    // Destroys queued objects, from the head, while they lie below the camera's bottom edge.
    void RemoveOldPlatforms();
    // Destroys every object of the course (a development scene's restart).
    void ClearLevel();

    // The row a best height counts as: MaxHeight / platformsGap, rounded to nearest, halves to even.
    static int RowOf(float maxHeight, float platformsGap);

    int GeneratedLevel() const { return _generatedLevel; }
    int PlayerMaxHeight() const { return _playerMaxHeight; }
    // The objects in the queue that still exist, bottom rows first.
    std::vector<Engine::GameObject*> LevelObjects() const;
    std::size_t QueuedObjects() const { return _levelObjects.size(); }

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    float Draw();
    Engine::GameObject* CreateObject(LevelObjectId id, Engine::Vector2 position);
    float BottomEdge() const;

    LevelObjectsDatabase* _database = nullptr;
    Engine::WeakRef<Player> _player;
    Engine::WeakRef<LevelController> _levelController;
    Core::Settings::GameSettings* _gameSettings = nullptr;
    std::int32_t _generatedLevel = 0;
    std::int32_t _playerMaxHeight = 0;
    std::deque<Engine::WeakRef<Engine::GameObject>> _levelObjects;  // each holds a LevelObject
    // Moving enemies made since the last frame: they start moving in the next one (the course's
    // LevelLoaded, sent once for its first rows, would leave every later one standing).
    std::vector<Engine::WeakRef<MovingEnemy>> _unstarted;
    Engine::WeakRef<Engine::Camera> _camera;
    UniformSource _uniform;
    ChancesSource _chances;
    float _reach = INFINITY;
    // The plain platforms' x of the highest row laid out (row 0: the hero's start, under it).
    std::vector<float> _plainBelow{0.0f};
    std::shared_ptr<std::mt19937_64> _ownGenerator;
    bool _reportedMissingKind = false;
};
