#pragma once
// An enemy that moves once its level is loaded (or from its creation, when the course generator
// makes it): it hops between its authored jump points when
// it has more than one, otherwise it walks from wall to wall across the whole playfield.
// Its jump points are the per-placement custom data of its level object.

#include "game/enemy.h"
#include "game/i_custom_data_container.h"

#include "core/settings/game_settings.h"

#include "engine/ease.h"
#include "engine/math.h"
#include "engine/sprite.h"

#include <optional>
#include <vector>

class MovingEnemy : public Enemy, public ICustomDataContainer {
public:
    // How many of the latest hops HopHistory() keeps.
    static constexpr std::size_t HOP_HISTORY = 8;

    struct Tuning {
        float roamSpeed = 3;
        float jumpPower = 1.2f;
        float jumpDuration = 0.55f;
        Engine::Ease jumpEase = Engine::Ease::Linear;
        float jumpPause = 0.5f;
    };
    // Pictures swapped while moving: walking steps, or squash and hop frames. Empty: unchanged.
    struct Frames {
        std::vector<Engine::Sprite> walk;
        Engine::Sprite idle, squash, jump;
    };

    void SetSprite(Engine::SpriteRenderer* sprite) { _sprite = sprite; }
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }
    // Its poses are rasterised with the level, not as it first takes them.
    void SetFrames(Frames frames);

    void OnAppInitialized() override;

    std::string CustomData() const override;
    void SetCustomData(const std::string& data) override;

    // Starts its hops or its walk, once: at LevelLoaded for a level's enemies, at once for one
    // made while the course is already running (the course generator's).
    void StartRoutine();
    bool Started() const { return _started; }

    void SetDirection(float direction);
    float Direction() const { return _direction; }
    const std::optional<std::vector<Engine::Vector2>>& JumpPoints() const { return _jumpPoints; }
    void SetJumpPoints(std::optional<std::vector<Engine::Vector2>> points) { _jumpPoints = std::move(points); }
    // The points of the latest hops (at most HOP_HISTORY), oldest first, and the number of hops
    // since the level loaded (tests and tools).
    const std::vector<int>& HopHistory() const { return _hops; }
    int HopCount() const { return _hopCount; }

    // The walk's step of one frame: moves by `DeltaTime` and turns at the walls.
    void Walk(float deltaTime);
    // The hop index after `counter` hops for N points (counter and index updated in place).
    static void NextHop(int& counter, int& index, int pointCount);

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void OnLevelLoaded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    Engine::Routine Move_co();
    Engine::Routine Jump_co();
    float PictureWidth() const;

    Core::Settings::GameSettings* _gameSettings = nullptr;
    Engine::WeakRef<Engine::SpriteRenderer> _sprite;
    Tuning _tuning;
    Frames _frames;
    float _direction = 1;
    std::optional<std::vector<Engine::Vector2>> _jumpPoints;
    std::vector<int> _hops;
    int _hopCount = 0;
    float _walkClock = 0;
    bool _started = false;
};
