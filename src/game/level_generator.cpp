/*
 * Lays out an endless course of platforms and enemies above the hero and takes it down again from
 * the bottom. OnAppInitialized builds the first batch; after that Update turns the hero's best
 * height into a row number, and a new best row triggers both extension and removal. A row is
 * planned from random draws, corrected for reach, then turned into objects that join the tail of a
 * queue. Its plain platforms' x positions carry over to the next row, even across batches, so rows
 * must be laid out in rising order. Callers of GenerateLevel raise _generatedLevel afterwards.
 */
#include "game/level_generator.h"

#include "game/enemy.h"
#include "game/level_controller.h"
#include "game/level_object.h"
#include "game/moving_enemy.h"
#include "game/player.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/templates.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

void LevelGenerator::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&LevelGenerator::_gameSettings);
}

void LevelGenerator::SetReferences(LevelObjectsDatabase* database, Player* player, LevelController* levelController)
{
    _database = database;
    _player = player;
    _levelController = levelController;
}

void LevelGenerator::SetCamera(Engine::Camera* camera) { _camera = camera; }

// Replaces whatever source was set before, as SetRandomSource does in turn. To shape the first
// rows it has to be called before OnAppInitialized, which already draws them.
void LevelGenerator::SetSeed(std::uint64_t seed)
{
    auto generator = std::make_shared<std::mt19937_64>(seed);
    _ownGenerator = generator;
    // The lambda holds the generator through a shared pointer, so copies of the function advance
    // one common state instead of each replaying the sequence.
    _uniform = [generator] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*generator); };
}

float LevelGenerator::Draw()
{
    if (_uniform) return _uniform();
    return Engine::Random::Value();
}

void LevelGenerator::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    _levelObjects.clear();
    _plainBelow = {0.0f};
    if (!_camera) _camera = Engine::Camera::Main();
    // These checks only log. GenerateLevel tests the same conditions itself, because later
    // extensions reach it without passing through here.
    if (!_gameSettings || _gameSettings->platformsGap <= 0 || _gameSettings->levelWidth <= 0)
        Engine::Log::Error(
            "[LevelGenerator] The game settings give no playfield width or row gap; no course is laid out");
    else if (!_database)
        Engine::Log::Error("[LevelGenerator] No level objects catalogue is set; no course is laid out");
    GenerateLevel(FIRST_ROWS);
    _generatedLevel = FIRST_ROWS;
}

void LevelGenerator::Update()
{
    // Runs before UpdateMaxHeight, so enemies created by this frame's extension wait in _unstarted
    // until the next Update.
    StartEnemies();
    UpdateMaxHeight();
}

void LevelGenerator::StartEnemies()
{
    // The first rows' enemies have started already, at the course's LevelLoaded.
    for (const auto& ref : _unstarted)
        if (MovingEnemy* enemy = ref.Get(); enemy && !enemy->GetGameObject().IsDestroyed()) enemy->StartRoutine();
    _unstarted.clear();
}

void LevelGenerator::OnDestroy()
{
    // Drops the handles without destroying the objects; ClearLevel is the call that destroys them.
    _levelObjects.clear();
    DIBehaviour::OnDestroy();
}

int LevelGenerator::RowOf(float maxHeight, float platformsGap)
{
    if (platformsGap <= 0) return 0;
    const float value = maxHeight / platformsGap;
    const float below = std::floor(value);
    const float rest = value - below;
    auto row = static_cast<long long>(below);
    // Halves go to the even row: 2.5 stays at 2, 3.5 becomes 4. Testing for a remainder other than
    // 0, not equal to 1, also covers negative odd rows, where the remainder is -1: -0.5 floors to
    // -1 and becomes 0.
    if (rest > 0.5f || (rest == 0.5f && row % 2 != 0)) ++row;
    return static_cast<int>(row);
}

void LevelGenerator::UpdateMaxHeight()
{
    Player* player = _player.Get();
    if (!player || !_gameSettings) return;
    const int row = RowOf(player->MaxHeight(), _gameSettings->platformsGap);
    // The best row only rises, so falling back triggers nothing, and a jump over several rows in
    // one frame gives a single OnNewHeight with the highest.
    if (row > _playerMaxHeight) {
        _playerMaxHeight = row;
        OnNewHeight();
    }
}

void LevelGenerator::OnNewHeight()
{
    Generate(_playerMaxHeight);
    RemoveOldPlatforms();
}

void LevelGenerator::Generate(int reachedLevel)
{
    // With 20 rows laid out, reaching row 10 does nothing (10 < 10 fails) and row 11 extends the
    // course to 40. One call adds at most one step, however far the hero has jumped.
    if (_generatedLevel - ROWS_AHEAD < reachedLevel) {
        GenerateLevel(ROWS_PER_STEP);
        _generatedLevel += ROWS_PER_STEP;
    }
}

std::int32_t LevelGenerator::GetLevelMask(int width, float occupancy)
{
    // The mask is a signed 32-bit value, so 31 cells (bits 0 to 30) are the most it can hold
    // without touching the sign bit.
    if (width <= 0 || width > 31) return 0;
    std::int32_t mask = 0;
    // The first draw decides the highest cell; each later one is shifted in below it.
    for (int i = 0; i < width; ++i) {
        mask <<= 1;
        // For width 4 and occupancy 0.4, draws of 0.3, 0.9, 0.9, 0.1 give binary 1001: cells 3 and
        // 0 are occupied.
        if (Draw() <= occupancy) mask |= 1;
    }
    // An empty row gets one cell from an extra draw, taken only in this case: 0.5 with width 5
    // gives cell 2, mask 4. Scripted draws have to allow for it.
    if (mask == 0) {
        int cell = static_cast<int>(Draw() * static_cast<float>(width));
        if (cell >= width) cell = width - 1;  // a draw of exactly 1
        if (cell < 0) cell = 0;
        mask = 1 << cell;
    }
    return mask;
}

Engine::GameObject* LevelGenerator::CreateObject(LevelObjectId id, Engine::Vector2 position)
{
    if (!_database) return nullptr;
    std::string templateName;
    try {
        templateName = _database->GetLevelObject(id);
    } catch (const std::out_of_range&) {
        // One flag serves all kinds, so only the first missing kind is logged.
        if (!_reportedMissingKind)
            Engine::Log::Error(
                "[LevelGenerator] The catalogue has no template for {}; those objects are left out", EnumName(id));
        _reportedMissingKind = true;
        return nullptr;
    }
    Engine::GameObject* object = Engine::Templates::Instantiate(templateName);
    if (!object) return nullptr;
    object->GetTransform().SetPosition(position);
    if (!object->GetComponent<LevelObject>())
        Engine::Log::Warning("[LevelGenerator] Template {} has no LevelObject", templateName);
    // The queue holds weak handles in creation order. RemoveOldPlatforms relies on that order, so
    // lower rows must be created first.
    _levelObjects.emplace_back(object);
    if (Enemy* enemy = object->GetComponent<Enemy>())
        if (LevelController* level = _levelController.Get()) level->AddEnemy(enemy);
    if (auto* moving = object->GetComponent<MovingEnemy>()) _unstarted.emplace_back(moving);
    return object;
}

namespace {

// One object of a row as drawn: the cell's platform and the enemy drawn with it.
struct PlannedCell {
    int cell = 0;
    LevelObjectId kind = LevelObjectId::Platform;
    std::optional<LevelObjectId> enemy;
    bool lowEnemy = false;
};

float CellX(int cell, bool odd, float cellWidth)
{
    // Cell 2 is the middle of a five-cell row and sits at x = 0, so this 2 is tied to WIDTH. With
    // cells 2 units wide, cell 3 lies at 2 in an even row and at 3 in an odd one.
    float x = cellWidth * static_cast<float>(cell - 2);
    if (odd) x += cellWidth * 0.5f;
    return x;
}

float DistanceToNearest(float x, const std::vector<float>& xs)
{
    float best = INFINITY;
    for (float other : xs) best = std::min(best, std::fabs(x - other));
    return best;
}

// A row with no plain platform within `reach` of a plain platform below gets one: its nearest
// occupied cell within reach turns plain, or else the free cell nearest to one below is added.
void KeepWithinReach(
    std::vector<PlannedCell>& row, bool odd, float cellWidth, int width, float reach, const std::vector<float>& below)
{
    // An infinite reach accepts any plain platform, and without platforms below there is nothing
    // to measure from.
    if (!std::isfinite(reach) || below.empty()) return;
    auto distance = [&](int cell) { return DistanceToNearest(CellX(cell, odd, cellWidth), below); };
    for (const PlannedCell& planned : row)
        if (planned.kind == LevelObjectId::Platform && distance(planned.cell) <= reach) return;
    PlannedCell* nearest = nullptr;
    float best = INFINITY;
    for (PlannedCell& planned : row) {
        // Any cell within reach here is a trampoline or broken platform, since a plain one would
        // have returned above. On a tie the lower cell wins. An enemy planned on the cell stays.
        const float d = distance(planned.cell);
        if (d <= reach && d < best) {
            best = d;
            nearest = &planned;
        }
    }
    if (nearest) {
        nearest->kind = LevelObjectId::Platform;
        return;
    }
    int freeCell = -1;
    best = INFINITY;
    for (int c = 0; c < width; ++c) {
        const bool taken = std::any_of(row.begin(), row.end(), [c](const PlannedCell& p) { return p.cell == c; });
        // Reach is not tested here; the closest free cell is taken even if it lies farther away.
        // With cells 1 unit wide, reach 1, a platform below at 0 and an odd row holding cells 0
        // and 3 (1.5 away), cells 1 and 2 tie at 0.5 and cell 1 is added.
        if (!taken && distance(c) < best) {
            best = distance(c);
            freeCell = c;
        }
    }
    if (freeCell < 0) return;
    // Inserting before the first higher cell keeps the row in ascending cell order.
    auto at = std::find_if(row.begin(), row.end(), [freeCell](const PlannedCell& p) { return p.cell > freeCell; });
    PlannedCell added;
    added.cell = freeCell;
    row.insert(at, added);
}

}  // namespace

void LevelGenerator::GenerateLevel(int levels)
{
    if (!_gameSettings || !_database || _gameSettings->platformsGap <= 0 || _gameSettings->levelWidth <= 0) return;
    const float cellWidth = _gameSettings->levelWidth / WIDTH;
    for (int r = _generatedLevel + 1; r <= _generatedLevel + levels; ++r) {
        const bool odd = r % 2 != 0;
        const int width = odd ? WIDTH - 1 : WIDTH;
        const float y = _gameSettings->platformsGap * static_cast<float>(r);
        const Chances chances = _chances ? _chances(y) : Chances{};
        const std::int32_t mask = GetLevelMask(width, chances.occupancy);
        std::vector<int> cells;
        for (int c = 0; c < width; ++c)
            if (mask & (1 << c)) cells.push_back(c);

        std::vector<PlannedCell> row;
        bool plainPlaced = false;
        bool trampolinePlaced = false;
        bool enemyPlaced = false;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            PlannedCell planned;
            planned.cell = cells[k];
            // Drawn even for a last cell that is forced plain, so the number of draws does not
            // depend on that rule. The order of draws in this loop decides which course a seed
            // gives.
            const float p = Draw();
            if (k + 1 == cells.size() && !plainPlaced) {
                planned.kind = LevelObjectId::Platform;
            } else if (p > chances.trampoline && !trampolinePlaced) {
                planned.kind = LevelObjectId::PlatformTrampoline;
                trampolinePlaced = true;
            } else if (p > chances.broken) {
                // A second trampoline draw in a row lands here: with the default chances, 0.97
                // after a placed trampoline makes a broken platform.
                planned.kind = LevelObjectId::PlatformBroken;
            } else {
                planned.kind = LevelObjectId::Platform;
                plainPlaced = true;
            }
            // The enemy draw is skipped in single-platform rows and once an enemy is placed; a hit
            // uses two more draws, first for height, then for kind.
            if (cells.size() >= 2 && !enemyPlaced && Draw() > chances.enemy) {
                planned.lowEnemy = Draw() > 0.5f;
                planned.enemy = Draw() > 0.5f ? LevelObjectId::EnemyNinja1 : LevelObjectId::EnemyNinja2;
                enemyPlaced = true;
            }
            row.push_back(planned);
        }
        // Has to run before objects are created, as it may change a planned kind or add a cell.
        KeepWithinReach(row, odd, cellWidth, width, _reach, _plainBelow);

        std::vector<float> plain;
        for (const PlannedCell& planned : row) {
            const float x = CellX(planned.cell, odd, cellWidth);
            CreateObject(planned.kind, {x, y});
            if (planned.kind == LevelObjectId::Platform) plain.push_back(x);
            if (planned.enemy) CreateObject(*planned.enemy, {x, planned.lowEnemy ? y - LOW_ENEMY_OFFSET : y});
        }
        // Never empty, because each row ends up with at least one plain platform; the next row is
        // measured against these positions.
        _plainBelow = std::move(plain);
    }
}

float LevelGenerator::BottomEdge() const
{
    if (Engine::Camera* camera = _camera.Get()) return camera->ViewportToWorldPoint({0, 0}).y;
    // Without a camera no live object counts as below the edge, so only entries already destroyed
    // leave the queue.
    return -INFINITY;
}

void LevelGenerator::RemoveOldPlatforms()
{
    const float bottom = BottomEdge();
    while (!_levelObjects.empty()) {
        Engine::GameObject* head = _levelObjects.front().Get();
        // Gone already (a broken platform, a killed enemy): nothing left to destroy.
        if (head && !head->IsDestroyed()) {
            // Stops at the first live object on or above the edge, so anything behind it waits,
            // including a low enemy queued after its own platform. Objects destroyed in mid-queue
            // likewise keep their entry until they reach the head.
            if (head->GetTransform().Position().y >= bottom) break;
            Engine::GameObject::Destroy(head);
        }
        _levelObjects.pop_front();
    }
}

void LevelGenerator::ClearLevel()
{
    for (const auto& ref : _levelObjects)
        if (Engine::GameObject* object = ref.Get(); object && !object->IsDestroyed())
            Engine::GameObject::Destroy(object);
    _levelObjects.clear();
}

// Can return fewer objects than QueuedObjects counts, since dead entries are skipped here but stay
// queued.
std::vector<Engine::GameObject*> LevelGenerator::LevelObjects() const
{
    std::vector<Engine::GameObject*> objects;
    for (const auto& ref : _levelObjects)
        if (Engine::GameObject* object = ref.Get(); object && !object->IsDestroyed()) objects.push_back(object);
    return objects;
}
