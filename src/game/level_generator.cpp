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

#include <cmath>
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

void LevelGenerator::SetSeed(std::uint64_t seed)
{
    auto generator = std::make_shared<std::mt19937_64>(seed);
    _ownGenerator = generator;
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
    if (!_camera) _camera = Engine::Camera::main();
    if (!_gameSettings || _gameSettings->platformsGap <= 0 || _gameSettings->levelWidth <= 0)
        Engine::Log::Error("[LevelGenerator] The game settings give no playfield width or row gap; no course is laid out");
    else if (!_database)
        Engine::Log::Error("[LevelGenerator] No level objects catalogue is set; no course is laid out");
    GenerateLevel(FIRST_ROWS);
    _generatedLevel = FIRST_ROWS;
}

void LevelGenerator::Update()
{
    StartEnemies();
    UpdateMaxHeight();
}

void LevelGenerator::StartEnemies()
{
    // The first rows' enemies have started already, at the course's LevelLoaded.
    for (const auto& ref : _unstarted)
        if (MovingEnemy* enemy = ref.Get(); enemy && !enemy->gameObject().IsDestroyed()) enemy->StartRoutine();
    _unstarted.clear();
}

void LevelGenerator::OnDestroy()
{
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
    if (rest > 0.5f || (rest == 0.5f && row % 2 != 0)) ++row;
    return static_cast<int>(row);
}

void LevelGenerator::UpdateMaxHeight()
{
    Player* player = _player.Get();
    if (!player || !_gameSettings) return;
    const int row = RowOf(player->MaxHeight(), _gameSettings->platformsGap);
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
    if (_generatedLevel - ROWS_AHEAD < reachedLevel) {
        GenerateLevel(ROWS_PER_STEP);
        _generatedLevel += ROWS_PER_STEP;
    }
}

std::int32_t LevelGenerator::GetLevelMask(int width)
{
    if (width <= 0 || width > 31) return 0;
    std::int32_t mask = 0;
    // The first draw decides the highest cell; each later one is shifted in below it.
    for (int i = 0; i < width; ++i) {
        mask <<= 1;
        if (Draw() <= OCCUPIED_CHANCE) mask |= 1;
    }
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
        if (!_reportedMissingKind)
            Engine::Log::Error("[LevelGenerator] The catalogue has no template for {}; those objects are left out", EnumName(id));
        _reportedMissingKind = true;
        return nullptr;
    }
    Engine::GameObject* object = Engine::Templates::Instantiate(templateName);
    if (!object) return nullptr;
    object->transform().SetPosition(position);
    if (!object->GetComponent<LevelObject>())
        Engine::Log::Warning("[LevelGenerator] Template {} has no LevelObject", templateName);
    _levelObjects.emplace_back(object);
    if (Enemy* enemy = object->GetComponent<Enemy>())
        if (LevelController* level = _levelController.Get()) level->AddEnemy(enemy);
    if (auto* moving = object->GetComponent<MovingEnemy>()) _unstarted.emplace_back(moving);
    return object;
}

void LevelGenerator::GenerateLevel(int levels)
{
    if (!_gameSettings || !_database || _gameSettings->platformsGap <= 0 || _gameSettings->levelWidth <= 0) return;
    const float cellWidth = _gameSettings->levelWidth / WIDTH;
    for (int r = _generatedLevel + 1; r <= _generatedLevel + levels; ++r) {
        const bool odd = r % 2 != 0;
        const int width = odd ? WIDTH - 1 : WIDTH;
        const std::int32_t mask = GetLevelMask(width);
        std::vector<int> cells;
        for (int c = 0; c < width; ++c)
            if (mask & (1 << c)) cells.push_back(c);

        bool plainPlaced = false;
        bool trampolinePlaced = false;
        bool enemyPlaced = false;
        const float y = _gameSettings->platformsGap * static_cast<float>(r);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            float x = cellWidth * static_cast<float>(cells[k] - 2);
            if (odd) x += cellWidth * 0.5f;

            const float p = Draw();
            LevelObjectId kind;
            if (k + 1 == cells.size() && !plainPlaced) {
                kind = LevelObjectId::Platform;
            } else if (p > TRAMPOLINE_DRAW && !trampolinePlaced) {
                kind = LevelObjectId::PlatformTrampoline;
                trampolinePlaced = true;
            } else if (p > BROKEN_DRAW) {
                kind = LevelObjectId::PlatformBroken;
            } else {
                kind = LevelObjectId::Platform;
                plainPlaced = true;
            }
            CreateObject(kind, {x, y});

            if (cells.size() >= 2 && !enemyPlaced) {
                if (Draw() > ENEMY_DRAW) {
                    const float enemyY = Draw() > 0.5f ? y - LOW_ENEMY_OFFSET : y;
                    const LevelObjectId enemy = Draw() > 0.5f ? LevelObjectId::EnemyNinja1 : LevelObjectId::EnemyNinja2;
                    CreateObject(enemy, {x, enemyY});
                    enemyPlaced = true;
                }
            }
        }
    }
}

float LevelGenerator::BottomEdge() const
{
    if (Engine::Camera* camera = _camera.Get()) return camera->ViewportToWorldPoint({0, 0}).y;
    return -INFINITY;
}

void LevelGenerator::RemoveOldPlatforms()
{
    const float bottom = BottomEdge();
    while (!_levelObjects.empty()) {
        Engine::GameObject* head = _levelObjects.front().Get();
        // Gone already (a broken platform, a killed enemy): nothing left to destroy.
        if (head && !head->IsDestroyed()) {
            if (head->transform().position().y >= bottom) break;
            Engine::GameObject::Destroy(head);
        }
        _levelObjects.pop_front();
    }
}

void LevelGenerator::ClearLevel()
{
    for (const auto& ref : _levelObjects)
        if (Engine::GameObject* object = ref.Get(); object && !object->IsDestroyed()) Engine::GameObject::Destroy(object);
    _levelObjects.clear();
}

std::vector<Engine::GameObject*> LevelGenerator::LevelObjects() const
{
    std::vector<Engine::GameObject*> objects;
    for (const auto& ref : _levelObjects)
        if (Engine::GameObject* object = ref.Get(); object && !object->IsDestroyed()) objects.push_back(object);
    return objects;
}
