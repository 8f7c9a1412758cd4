/*
 * Builds a level from its saved layout, watches the hero's progress through it and repairs it for
 * a revive. LoadLevel clears the old level, creates the placed objects from templates, keeps them
 * in a list sorted by height and announces LevelLoaded. While the game state is Playing, Update
 * measures progress and detects the win; notifications drive the star count, the removal of
 * objects left below, the revive and the failure event. The height order of the list is shared
 * state that RemoveOldPlatforms and GetRevivePlatform rely on.
 */
#include "game/level_controller.h"

#include "core/data/level_object_info.h"
#include "game/broken_platform.h"
#include "game/burst_effect.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"
#include "game/level_object.h"
#include "game/player.h"

#include "core/services/i_player_data_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/analytics/level_info.h"
#include "integration/subsystem/integration_subsystem.h"
#include "utility/convert.h"

#include "engine/collider2d.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
namespace Analytics = Orbel::Client::Integration::Runtime::Analytics;

namespace {

// The box ClearPlatform looks for enemies in: one unit square standing on the platform.
constexpr Engine::Vector2 CLEAR_BOX_SIZE{1, 1};
// Half the box's height, so the box reaches from the platform's position to one unit above it.
constexpr float CLEAR_BOX_LIFT = 0.5f;

// A placement's rotation about the view axis, in degrees, from its quaternion.
float RotationDegrees(const LevelObjectInfo::Quaternion& q)
{
    // An unrotated placement gives exactly 0, also when w is -1, where the formula would give 360.
    // Otherwise the angle is twice atan2(z, w): z and w both 0.7071 give 90 degrees.
    if (q.z == 0 && q.x == 0 && q.y == 0) return 0;
    return static_cast<float>(
        2.0 * std::atan2(static_cast<double>(q.z), static_cast<double>(q.w)) * 180.0 / std::numbers::pi);
}

// One dormant burst of each kind stays under the controller, never shown, so that a level's
// load rasterises what the bursts of its play draw (they share the dormant ones' textures).
void KeepPreparedBursts(Engine::GameObject& holder)
{
    constexpr const char* NAME = "PreparedBursts";
    // This runs on every load, so a holder made by an earlier one is found by name and kept.
    for (const auto& child : holder.Children())
        if (child->Name() == NAME && !child->IsDestroyed()) return;
    Engine::GameObject* bursts = Engine::GameObject::Create(NAME, &holder);
    bursts->SetActive(false);
    for (BurstKind kind : {BurstKind::Stomp, BurstKind::Break, BurstKind::StarPickup, BurstKind::BubblePop})
        BurstEffect::Configure(
            *Engine::GameObject::Create("Burst", bursts)->AddComponent<Engine::ParticleSystem>(), kind);
}

Analytics::IAnalyticsService* AnalyticsService()
{
    // Null when there is no integration subsystem; the senders of events then return without doing
    // anything.
    auto* integration = Orbel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem::Instance();
    return integration ? integration->AnalyticsService() : nullptr;
}

}  // namespace

// Maps an endless level number to an authored layout. Past the end, the layouts from index 3 on
// repeat and the first three do not return: with 10 layouts, level 10 gives 0 % 7 + 3 = 3, level
// 16 gives 9 and level 17 gives 3 again. With fewer than 4 layouts nothing is left to repeat, and
// the early return also avoids a remainder by zero. -1 means no layout.
int LevelController::LayoutIndex(int levelIndex, int layoutCount)
{
    if (levelIndex < 0 || layoutCount <= 0) return -1;
    if (levelIndex < layoutCount) return levelIndex;
    if (layoutCount < 4) return -1;
    return (levelIndex - layoutCount) % (layoutCount - 3) + 3;
}

void LevelController::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&LevelController::_gameSettings);
    inject.Field(&LevelController::_playerData);
}

void LevelController::SetReferences(Player* player, CameraController* camera, Engine::GameObject* ground)
{
    _player = player;
    _camera = camera;
    _ground = ground;
}

void LevelController::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::PickupRiceStar, NotificationHandler::Bind(this, &LevelController::OnPickupRiceStar));
    Subscribe(NotificationType::OnPlayerRose, NotificationHandler::Bind(this, &LevelController::OnPlayerRose));
    Subscribe(NotificationType::FallAnimation, NotificationHandler::Bind(this, &LevelController::OnFallAnimation));
    Subscribe(NotificationType::OnRevive, NotificationHandler::Bind(this, &LevelController::OnRevive));
    Subscribe(NotificationType::LevelFailed, NotificationHandler::Bind(this, &LevelController::OnLevelFailed));
}

void LevelController::OnDestroy() { DIBehaviour::OnDestroy(); }

void LevelController::Update()
{
    if (GameController::CurrentGameState != GameState::Playing) return;
    // Progress is brought up to date before the finish check, so a win found in this frame is
    // reported with this frame's progress.
    UpdateLevelProgress();
    CheckPlayerFinished();
}

// ---- Loading -------------------------------------------------------------------------------

void LevelController::LoadLevel(int levelIndex)
{
    // Must come before the new list is made, as the old list is the only way to the objects that
    // have to be destroyed.
    ClearCurrentLevel();
    _revived = false;
    _currentLevel = levelIndex;

    const int count = _gameSettings ? static_cast<int>(_gameSettings->Levels.size()) : 0;
    const int layout = LayoutIndex(levelIndex, count);
    // Created even when no layout is found, so an empty level still counts as loaded and can be
    // cleared.
    _levelObjects.emplace();
    _enemies.clear();
    _finish = nullptr;
    if (layout < 0) {
        Engine::Log::Error(
            "[LevelController] Level {} has no layout among the {} authored; the level is empty", levelIndex, count);
    } else {
        const SavedLevel& saved = _gameSettings->Levels[static_cast<std::size_t>(layout)];
        // Awake of the new objects is held back until all of them stand where the layout puts
        // them with their data set, and runs before LevelLoaded goes out (walkers start on it).
        Engine::BuildTree([&] {
            for (const LevelObjectInfo& info : saved.LevelObjects) {
                LevelObject* object = CreateLevelObject(info);
                // A placement that cannot be built is left out and the rest of the level still
                // loads.
                if (!object) continue;
                InsertLevelObject(object);
                if (info.Id == LevelObjectId::Finish) {
                    _finish = object;
                    Engine::Vector2 p = object->GetTransform().Position();
                    // The finish is centred whatever x the layout gives it. Its height is kept, so
                    // its place in the sorted list stays right.
                    object->GetTransform().SetPosition({0, p.y});
                }
                if (info.Id == LevelObjectId::EnemyNinja1 || info.Id == LevelObjectId::EnemyNinja2)
                    AddEnemy(object->GetComponent<Enemy>());
            }
        });
        if (!_finish)
            Engine::Log::Error("[LevelController] Level {} ({}) has no finish; it cannot be won", levelIndex, saved.Name);
    }
    // The height at which progress counts as complete. Without a finish it is 0, which
    // UpdateLevelProgress treats as no progress.
    _levelHeight = _finish ? FinishObject()->GetTransform().Position().y - FINISH_MARGIN : 0;

    if (_playerData) _playerData->SetLastLevel(levelIndex);
    if (Engine::GameObject* ground = _ground.Get()) ground->SetActive(true);
    if (CameraController* camera = _camera.Get()) camera->FollowPlayer();
    // The level's art rasterised now, under the loading logo or the dialog that asked for the
    // level, so its first frames draw without a hitch; so are the effects its play spawns.
    KeepPreparedBursts(GetGameObject());
    if (Engine::Renderer::HasCurrent()) Engine::Renderer::Current().PrepareSceneThisFrame();
    // Raised before the start event is queued, so that event already counts this load.
    if (_playerData) _playerData->SetLevelsCount(Utility::Convert::SaturatingIncrement(_playerData->LevelsCount()));
    Dispatch(NotificationType::LevelLoaded, NotificationParams::Get(levelIndex));
    ExecuteOnStarted([this] { SendEventLevelStart(); });
}

// An empty optional means that no level is loaded, so a second call does nothing. The star count
// goes through SetRiceStars so that listeners see the 0 too.
void LevelController::ClearCurrentLevel()
{
    if (!_levelObjects) return;
    for (const Engine::WeakRef<Engine::Component>& ref : *_levelObjects)
        if (LevelObject* object = Resolve(ref); object && !object->IsDestroyed())
            Engine::GameObject::Destroy(&object->GetGameObject());
    _levelObjects.reset();
    SetRiceStars(0);
}

std::optional<std::string> LevelController::TemplateFor(LevelObjectId id)
{
    // The lookup is done on the first call and kept, even if the settings or the catalogue were
    // absent then, so the injected fields must be in place before the first object is created.
    if (!_templates) {
        // The first template of each kind in the catalogue's list, found once.
        _templates.emplace(LEVEL_OBJECT_ID_NAMES.size());
        if (_gameSettings && _gameSettings->ObjectsDatabase) {
            LevelObjectsDatabase& database = *_gameSettings->ObjectsDatabase;
            for (std::size_t i = 0; i < LEVEL_OBJECT_ID_NAMES.size(); ++i) {
                // A kind the catalogue lacks throws; its slot stays empty and the search goes on
                // with the other kinds.
                try {
                    (*_templates)[i] = database.GetLevelObject(static_cast<LevelObjectId>(i));
                } catch (const std::out_of_range&) {
                }
            }
        }
    }
    auto index = static_cast<std::size_t>(id);
    if (index >= _templates->size()) return std::nullopt;
    return (*_templates)[index];
}

LevelObject* LevelController::CreateLevelObject(const LevelObjectInfo& info)
{
    return CreateLevelObject(
        info.Id, info.Data, {info.Position.x, info.Position.y}, RotationDegrees(info.Rotation), info.Position.z);
}

LevelObject* LevelController::CreateLevelObject(
    LevelObjectId id, const std::optional<std::string>& data, Engine::Vector2 position, float rotation, float z)
{
    // Returns null when the kind has no template, the template cannot be instantiated or it lacks
    // a LevelObject. The new object becomes a child of the controller but is not yet in the list:
    // the caller must pass it to InsertLevelObject, or it will be missed by ClearCurrentLevel.
    std::optional<std::string> name = TemplateFor(id);
    if (!name) {
        Engine::Log::Error(
            "[LevelController] The catalogue has no template for {}; the placement is skipped", EnumName(id));
        return nullptr;
    }
    Engine::GameObject* object = Engine::Templates::Instantiate(*name, &GetGameObject());
    if (!object) return nullptr;
    auto* levelObject = object->GetComponent<LevelObject>();
    if (!levelObject) {
        Engine::Log::Error("[LevelController] Template '{}' has no LevelObject; the placement is skipped", *name);
        // The instance already exists in the world at this point and nothing else refers to it, so
        // it is removed here.
        Engine::GameObject::Destroy(object);
        return nullptr;
    }
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
    object->GetTransform().SetZ(z);
    levelObject->SetData(data);
    return levelObject;
}

void LevelController::InsertLevelObject(LevelObject* object)
{
    if (!_levelObjects) _levelObjects.emplace();
    const float height = object->GetTransform().Position().y;
    auto it = _levelObjects->end();
    // Walks back from the top to the last object that is not higher than the new one. With heights
    // 2, 5 and 9, a new 5 lands after the old 5 and before the 9; a layout saved from bottom to
    // top is appended without searching. Entries whose object is gone are stepped over.
    while (it != _levelObjects->begin()) {
        auto previous = std::prev(it);
        LevelObject* node = Resolve(*previous);
        if (node && node->GetTransform().Position().y <= height) break;
        it = previous;
    }
    _levelObjects->insert(it, Engine::WeakRef<Engine::Component>(object));
}

void LevelController::AddEnemy(Enemy* enemy)
{
    if (enemy) _enemies.emplace_back(enemy);
}

bool LevelController::HasEnemyWithinRange(Engine::Vector2 position, float range) const
{
    // Distance is measured to the enemy's position, not its collider, and a distance equal to the
    // range counts. Dead enemies stay in the list until the next load, so they are skipped here.
    for (const Engine::WeakRef<Enemy>& ref : _enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy->IsDestroyed() || enemy->IsDead()) continue;
        if (Engine::Vector2::Distance(enemy->GetTransform().Position(), position) <= range) return true;
    }
    return false;
}

std::vector<LevelObject*> LevelController::LevelObjects() const
{
    std::vector<LevelObject*> objects;
    if (!_levelObjects) return objects;
    objects.reserve(_levelObjects->size());
    // Entries follow the height order, and one whose object is gone comes out as null, so callers
    // must check each pointer.
    for (const Engine::WeakRef<Engine::Component>& ref : *_levelObjects) objects.push_back(Resolve(ref));
    return objects;
}

LevelObject* LevelController::FinishObject() const { return Resolve(_finish); }

LevelObject* LevelController::Resolve(const Engine::WeakRef<Engine::Component>& ref)
{
    // The cast is unchecked, so a reference passed here must have been made from a LevelObject, as
    // InsertLevelObject and LoadLevel do.
    return static_cast<LevelObject*>(ref.Get());
}

// ---- Running -------------------------------------------------------------------------------

float LevelController::BottomLine() const { return _gameSettings ? _gameSettings->BottomLine : 0; }

float LevelController::CameraY() const
{
    CameraController* camera = _camera.Get();
    return camera ? camera->GetTransform().Position().y : 0;
}

void LevelController::RemoveOldPlatforms()
{
    if (!_levelObjects) return;
    // With the camera at y 20 and a bottom line of 6 the limit is 14: an object whose disappear
    // position is 13 goes, one at 14 stays.
    const float limit = CameraY() - BottomLine();
    while (!_levelObjects->empty()) {
        LevelObject* lowest = Resolve(_levelObjects->front());
        if (lowest && !lowest->IsDestroyed()) {
            // The list is sorted from the bottom up, so the first object that stays ends the loop
            // and those above it are not looked at.
            if (lowest->DisappearPosition().y >= limit) break;
            Engine::GameObject::Destroy(&lowest->GetGameObject());
        }
        // Also drops entries whose object is already gone, which would otherwise block the front
        // of the list.
        _levelObjects->pop_front();
    }
}

void LevelController::UpdateLevelProgress()
{
    Player* player = _player.Get();
    if (!player) return;
    // Uses the greatest height reached, so falling back does not lower it. A maximum of 45 in a
    // level of height 100 gives 0.45, and anything past the top is held at 1.
    _levelProgress = _levelHeight > 0 ? std::clamp(player->MaxHeight() / _levelHeight, 0.0f, 1.0f) : 0.0f;
}

void LevelController::CheckPlayerFinished()
{
    Player* player = _player.Get();
    LevelObject* finish = Resolve(_finish);
    if (!player || !finish) return;
    // The win is judged by where the hero is now against the finish itself, without the margin
    // taken off for progress.
    if (player->GetTransform().Position().y >= finish->GetTransform().Position().y) OnPlayerFinished();
}

void LevelController::OnPlayerFinished()
{
    SendEventLevelFinish(RESULT_WIN);
    // Leaving Playing stops Update from finding the same finish again in the next frame and
    // sending a second win event.
    GameController::CurrentGameState = GameState::InMenu;
    if (Player* player = _player.Get()) player->Finish();
}

void LevelController::CheatCompleteLevel()
{
    SetRiceStars(Engine::Random::Range(0, 4));
    // Takes the same way out as a real win, so the win event is sent as well, with the progress
    // reached so far.
    OnPlayerFinished();
}

void LevelController::SetRiceStars(int count)
{
    _riceStars = count;
    Dispatch(NotificationType::UpdateRiceStarCounter, NotificationParams::Get(static_cast<std::int32_t>(count)));
}

// ---- Revive --------------------------------------------------------------------------------

void LevelController::Revive()
{
    // Reported by the finish event as a plain yes or no: several revives in one level still count
    // as 1.
    _revived = true;
    Player* player = _player.Get();
    const float maxHeight = player ? player->MaxHeight() : 0;
    if (_levelObjects) {
        for (const Engine::WeakRef<Engine::Component>& ref : *_levelObjects) {
            LevelObject* object = Resolve(ref);
            if (!object || object->Id() != LevelObjectId::PlatformBroken) continue;
            // Only broken platforms from the bottom line below the greatest height upward are
            // restored; with a maximum of 30 and a bottom line of 6, those under 24 are left
            // alone.
            if (object->GetTransform().Position().y < maxHeight - BottomLine()) continue;
            if (auto* broken = object->GetComponent<BrokenPlatform>()) broken->Restore();
        }
    }
    Engine::GameObject* platform = GetRevivePlatform();
    // Enemies are cleared before the hero is placed, and the state returns to Playing last, once
    // the platform, hero and camera are ready.
    ClearPlatform(platform);
    if (player) player->Revive(platform);
    if (CameraController* camera = _camera.Get()) camera->FollowPlayer();
    GameController::CurrentGameState = GameState::Playing;
}

Engine::GameObject* LevelController::GetRevivePlatform()
{
    Player* player = _player.Get();
    const float maxHeight = player ? player->MaxHeight() : 0;
    // The window reaches further down than up. With a maximum height of 30, a bottom line of 6 and
    // an error of 1, platforms strictly between 25 and 32 qualify.
    const float lo = maxHeight - BottomLine() + _reviveYError;
    const float hi = maxHeight + 0.5f * BottomLine() - _reviveYError;
    if (!_levelObjects) _levelObjects.emplace();
    auto inside = [&](const LevelObject& object) {
        float y = object.GetTransform().Position().y;
        return lo < y && y < hi;
    };
    // First choice is an ordinary platform in the window; the list's order makes it the lowest
    // one. Failing that, a broken platform gives up its place to a new ordinary one, and with
    // neither a new one appears at x 0 at the greatest height.
    for (const Engine::WeakRef<Engine::Component>& ref : *_levelObjects) {
        LevelObject* object = Resolve(ref);
        if (object && !object->IsDestroyed() && object->Id() == LevelObjectId::Platform && inside(*object))
            return &object->GetGameObject();
    }
    Engine::Vector2 position{0, maxHeight};
    bool found = false;
    for (auto it = _levelObjects->begin(); it != _levelObjects->end(); ++it) {
        LevelObject* object = Resolve(*it);
        if (object && !object->IsDestroyed() && object->Id() == LevelObjectId::PlatformBroken && inside(*object)) {
            // The position is copied before the object is destroyed. The erase makes the iterator
            // invalid, so the loop must end right after it.
            position = object->GetTransform().Position();
            Engine::GameObject::Destroy(&object->GetGameObject());
            _levelObjects->erase(it);
            found = true;
            break;
        }
    }
    (void)found;
    LevelObject* platform = CreateLevelObject(LevelObjectId::Platform, std::nullopt, position, 0, 0);
    if (!platform) return nullptr;
    // Listing the new platform lets it be removed like any other object, when it falls behind or
    // the level is cleared.
    InsertLevelObject(platform);
    return &platform->GetGameObject();
}

void LevelController::ClearPlatform(Engine::GameObject* platform)
{
    if (!platform) return;
    Engine::Vector2 p = platform->GetTransform().Position();
    // Enemies are gathered first and hidden afterwards through weak references, so one that
    // disappears in between is passed over. An enemy with two colliders in the box is listed
    // twice, so Hide must bear a repeated call.
    std::vector<Engine::WeakRef<Enemy>> found;
    for (Engine::Collider2D* collider : Engine::Physics2D::OverlapBoxAll({p.x, p.y + CLEAR_BOX_LIFT}, CLEAR_BOX_SIZE, 0)) {
        if (!collider) continue;
        if (Enemy* enemy = collider->GetGameObject().GetComponentInParent<Enemy>()) found.emplace_back(enemy);
    }
    for (const Engine::WeakRef<Enemy>& ref : found)
        if (Enemy* enemy = ref.Get()) enemy->Hide();
}

// ---- Notifications -------------------------------------------------------------------------

void LevelController::OnPickupRiceStar(NotificationType, const NotificationParamsPtr&) { SetRiceStars(_riceStars + 1); }

void LevelController::OnPlayerRose(NotificationType, const NotificationParamsPtr&) { RemoveOldPlatforms(); }

void LevelController::OnFallAnimation(NotificationType, const NotificationParamsPtr&)
{
    // In this class only LoadLevel switches the ground on again, so it stays off through a revive.
    if (Engine::GameObject* ground = _ground.Get()) ground->SetActive(false);
}

void LevelController::OnRevive(NotificationType, const NotificationParamsPtr&) { Revive(); }

void LevelController::OnLevelFailed(NotificationType, const NotificationParamsPtr&)
{
    SendEventLevelFinish(RESULT_LOSE);
}

// ---- Analytics -----------------------------------------------------------------------------

void LevelController::SendEventLevelStart()
{
    Analytics::IAnalyticsService* analytics = AnalyticsService();
    if (!analytics) return;
    // Level numbers start at 0 inside the game and at 1 in the events.
    Analytics::LevelInfo info{_currentLevel + 1, _playerData ? _playerData->LevelsCount() : 0};
    analytics->LevelStart(info, Analytics::AnalyticType::AppMetrica);
}

void LevelController::SendEventLevelFinish(const std::string& result)
{
    Analytics::IAnalyticsService* analytics = AnalyticsService();
    if (!analytics) return;
    Analytics::LevelInfo info{_currentLevel + 1, _playerData ? _playerData->LevelsCount() : 0};
    // The fraction is cut off, not rounded: 0.456 is sent as 45, and 100 is sent only when
    // progress is complete.
    const int progress = static_cast<int>(100 * _levelProgress);
    analytics->LevelFinish(info, result, progress, _revived ? 1 : 0, Analytics::AnalyticType::AppMetrica);
}
