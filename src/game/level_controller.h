#pragma once
// The running level. Builds a level from its authored layout, keeps the level's objects in a
// list sorted by height (lowest first), removes objects that scroll below the screen, counts
// the stars picked up, measures the hero's progress towards the finish, detects the win,
// places the hero again after a revive, and reports level start and end to analytics.
//
// The game controller says which level to load; the hero and the level objects talk to it
// through notifications (PickupRiceStar, OnPlayerRose, FallAnimation, OnRevive, LevelFailed).

#include "core/data/level_object_id.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace Core::Services {
class IPlayerDataService;
}

class CameraController;
class Enemy;
class LevelObject;
class Player;
struct LevelObjectInfo;

class LevelController : public Core::DIBehaviour {
public:
    static constexpr float DEFAULT_REVIVE_Y_ERROR = 0.45f;
    // The progress bar runs to this far below the finish.
    static constexpr float FINISH_MARGIN = 2.0f;
    static constexpr const char* RESULT_WIN = "win";
    static constexpr const char* RESULT_LOSE = "lose";

    // The layout a level index plays with `layoutCount` authored layouts: the index itself while
    // it is in the list, then layouts 4..n over and over (the first three are never repeated).
    // Needs at least four layouts for an index past the end; with fewer it gives -1.
    static int LayoutIndex(int levelIndex, int layoutCount);

    void SetReferences(Player* player, CameraController* camera, Engine::GameObject* ground);
    void SetReviveYError(float reviveYError) { _reviveYError = reviveYError; }

    void OnAppInitialized() override;
    void Update() override;
    void OnDestroy() override;

    // Clears the running level and builds level `levelIndex` (unwrapped; the layout wraps).
    void LoadLevel(int levelIndex);
    // Developer shortcut: a random star count from 0 to 3, then the level is won.
    void CheatCompleteLevel();

    int RiceStars() const { return _riceStars; }
    float LevelProgress() const { return _levelProgress; }
    int CurrentLevel() const { return _currentLevel; }
    bool Revived() const { return _revived; }

    // Whether an enemy of the level that still exists and is not dead lies within `range` of
    // `position` (x and y). Enemies hidden without dying still count.
    bool HasEnemyWithinRange(Engine::Vector2 position, float range) const;
    // Adds an enemy created for the level (creation order is kept; the generator adds its own).
    void AddEnemy(Enemy* enemy);
    void ClearEnemies() { _enemies.clear(); }
    // The level's enemies, in creation order; destroyed ones resolve to nullptr.
    const std::vector<Engine::WeakRef<Enemy>>& Enemies() const { return _enemies; }

    // The running level's objects, lowest first (destroyed ones resolve to nullptr). Empty before
    // the first load and right after a clear.
    std::vector<LevelObject*> LevelObjects() const;
    bool HasLevel() const { return _levelObjects.has_value(); }
    LevelObject* FinishObject() const;
    float LevelHeight() const { return _levelHeight; }

    // Revive placement, exposed for tests: the platform the hero is revived on (made when none
    // fits) and the clearing of enemies standing on it.
    Engine::GameObject* GetRevivePlatform();
    void ClearPlatform(Engine::GameObject* platform);

    // The steps of the level flow, callable directly (notifications call them too).
    void RemoveOldPlatforms();
    void UpdateLevelProgress();
    void CheckPlayerFinished();
    void OnPlayerFinished();
    void Revive();
    void SendEventLevelFinish(const std::string& result);

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    // LevelObject names its kind Id(), hiding the engine object's id a handle needs: the list
    // holds component handles and resolves them to LevelObject.
    using ObjectList = std::list<Engine::WeakRef<Engine::Component>>;
    static LevelObject* Resolve(const Engine::WeakRef<Engine::Component>& ref);

    void ClearCurrentLevel();
    LevelObject* CreateLevelObject(const LevelObjectInfo& info);
    LevelObject* CreateLevelObject(
        LevelObjectId id, const std::optional<std::string>& data, Engine::Vector2 position, float rotation, float z);
    void InsertLevelObject(LevelObject* object);
    std::optional<std::string> TemplateFor(LevelObjectId id);
    void SendEventLevelStart();
    void SetRiceStars(int count);
    float BottomLine() const;
    float CameraY() const;

    void OnPickupRiceStar(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPlayerRose(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnFallAnimation(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnRevive(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnLevelFailed(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Engine::WeakRef<Player> _player;
    Engine::WeakRef<CameraController> _camera;
    Engine::WeakRef<Engine::GameObject> _ground;
    float _reviveYError = DEFAULT_REVIVE_Y_ERROR;

    Core::Settings::GameSettings* _gameSettings = nullptr;
    Core::Services::IPlayerDataService* _playerData = nullptr;

    std::optional<ObjectList> _levelObjects;
    Engine::WeakRef<Engine::Component> _finish;
    int _riceStars = 0;
    float _levelHeight = 0;
    std::vector<Engine::WeakRef<Enemy>> _enemies;
    float _levelProgress = 0;
    int _currentLevel = 0;
    bool _revived = false;
    // Template names by kind, taken from the catalogue at the first load.
    std::optional<std::vector<std::optional<std::string>>> _templates;
};
