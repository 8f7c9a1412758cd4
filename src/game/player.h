#pragma once
// The hero: a picture with a 2D rigid body and one collision shape. Once a level runs it jumps
// by itself every time it lands; the player only steers it sideways by dragging a finger (or
// with the arrow keys). Vertical motion is ballistic physics: a jump sets the upward speed that
// reaches the wanted height under gravity. While rising the shape is pass-through (it only
// reports overlaps), while falling it is solid and lands on surfaces, which decide the next
// jump. It collects pickups, stomps enemies by landing on them, dies when it touches an enemy
// while rising or falls below the bottom line, can be revived, and plays the finish animation.
//
// Pivot: the hero's position is at its feet; the picture, face and shape sit above it.

#include "game/death_cause.h"
#include "game/game_feedback.h"
#include "game/player_face.h"
#include "game/player_state.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/animation_curve.h"
#include "engine/collider2d.h"
#include "engine/finger.h"
#include "engine/game_object.h"
#include "engine/input_subscription.h"
#include "engine/object.h"
#include "engine/rigidbody2d.h"
#include "engine/sequence.h"
#include "engine/sprite_renderer.h"

#include <functional>
#include <optional>
#include <vector>

class AbstractSurface;
class Bubble;
class CameraController;
class Enemy;
class Jetpack;
class PlayerFaceController;
namespace Core::Services {
class IPreferencesService;
}

class Player : public Core::DIBehaviour {
public:
    static constexpr float INVULNERABILITY_TIME = 2.4f;
    // A surface counts as landed on when its position is at most this far above the hero's.
    static constexpr float LANDING_TOLERANCE = 0.2f;

    struct Tuning {
        float horizontalSpeed = 9;
        float jumpHeight = 4.2f;
        Engine::AnimationCurve speedMultiplierCurve = Engine::AnimationCurve::Linear(0, 0.35f, 1, 1);
        // The picture's centre above the feet (the shuriken start point).
        float centerHeight = 0.6f;
        // How far above a revive platform's position the hero's feet are placed.
        float reviveHeight = 0.2f;
    };
    struct References {
        CameraController* camera = nullptr;
        Engine::SpriteRenderer* spriteRenderer = nullptr;
        Bubble* bubble = nullptr;
        Jetpack* jetpack = nullptr;
        Engine::Collider2D* collider = nullptr;
        Engine::GameObject* reviveVFX = nullptr;
        PlayerFaceController* faceController = nullptr;
    };

    void SetReferences(const References& references);
    void SetCamera(CameraController* camera);
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }
    const Tuning& GetTuning() const { return _tuning; }

    void OnAppInitialized() override;
    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnDestroy() override;

    // Operations of the game flow.
    void StartPlayer();
    void Finish();
    void Revive(Engine::GameObject* revivePlatform);

    // Touch input (bound to the touch library when it is installed).
    void OnFingerDown(const Engine::Finger& finger);
    void OnFingerHeld(const Engine::Finger& finger);

    // Steering.
    // The keys' and the pad's wish, -1 to 1; the stick's deflection is multiplied by
    // `stickSensitivity` (the "steer_sensitivity" option) and clamped.
    static float GetHorizontalInput(float stickSensitivity = 1);
    void MoveHorizontally(float h);
    void MoveHorizontallyToPoint(float x);
    // The world x a drag of the finger aims at (one-to-one times the "steer_sensitivity" option;
    // with "half_screen_steering" on, a held finger steers towards its half of the play area
    // instead of dragging).
    float DragTarget(const Engine::Finger& finger) const;

    float MaxHeight() const { return _maxHeight; }
    bool JetpackActive() const;
    PlayerState State() const { return _playerState; }
    // Whether the hero is in play and may collect pickups and boosters: not dead, being revived
    // or finishing (all of which the state Dead covers).
    bool TakesPickups() const { return _playerState != PlayerState::Dead; }
    bool Invulnerable() const { return _invulnerable; }
    float SpeedMultiplier() const { return _speedMultiplier; }
    Engine::Vector2 CenterPosition() const;
    Engine::Rigidbody2D* Body() const { return _rigidbody.Get(); }
    Engine::SpriteRenderer* Picture() const { return _spriteRenderer.Get(); }
    // The surfaces found at the last landing.
    std::vector<AbstractSurface*> CurrentPlatforms() const;
    // The height of the jump that started last (tests, tools).
    float LastJumpHeight() const { return _lastJumpHeight; }
    bool LastJumpBounced() const { return _lastJumpBounced; }
    // Landings since the hero was created.
    int LandingCount() const { return _landingCount; }

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    using JumpAnimation = void (Player::*)(std::function<void()>);

    void ReadSteeringOptions();
    void UpdateJumpState();
    void UpdateMaxHeight();
    void Land();
    // Lifts the feet onto the top of what it landed on.
    void StandOnTop(const std::vector<AbstractSurface*>& surfaces);
    std::optional<std::vector<AbstractSurface*>> GetLandedPlatforms() const;
    void JumpFromCurrentSurface();
    void AnimatedJump(float height, JumpAnimation animation);
    void Jump(float height);
    void PlayJumpAnimation(std::function<void()> jumpAction);
    void PlayBounceAnimation(std::function<void()> jumpAction);
    void FallOff();
    void PlayFallAnimation();
    void OnCollideWithEnemy(Enemy* enemy);
    void DieFromEnemy();
    void PlayDeathFromEnemyAnimation();
    void PlayFinishAnimation();
    void PlayReviveAnimation();
    void ActivateInvulnerability(float duration);
    void DisableInvulnerability();
    void ResetPlayer();
    void ResetBoosters();
    void ResetPhysics();
    void ResetVisual();
    void HoldBody();
    void FreeBody();
    void SetShapeSolid(bool solid);
    void SetFace(PlayerFace face);
    float PictureWidth() const;
    float LevelWidth() const;
    float BottomLine() const;

    void OnLevelLoaded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPickupRiceStar(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Tuning _tuning;
    Engine::WeakRef<CameraController> _camera;
    Engine::WeakRef<Engine::SpriteRenderer> _spriteRenderer;
    Engine::WeakRef<Bubble> _bubble;
    Engine::WeakRef<Jetpack> _jetpack;
    Engine::WeakRef<Engine::Collider2D> _collider;
    Engine::WeakRef<Engine::GameObject> _reviveVFX;
    Engine::WeakRef<PlayerFaceController> _faceController;

    Core::Settings::GameSettings* _gameSettings = nullptr;
    Core::Services::IPreferencesService* _preferencesService = nullptr;
    GameFeedback _feedback;

    Engine::WeakRef<Engine::Rigidbody2D> _rigidbody;
    PlayerState _playerState = PlayerState::Idle;
    std::optional<std::vector<Engine::WeakRef<AbstractSurface>>> _currentPlatforms;
    Engine::Sequence _jumpSequence;
    float _cameraHeight = 0;
    float _speedMultiplier = 0;
    float _fingerDownPlayerPosition = 0;
    bool _movedOnLevel = false;
    bool _invulnerable = false;
    Engine::Sequence _invulnerabilitySequence;
    float _maxHeight = 0;
    float _lastJumpHeight = 0;
    bool _lastJumpBounced = false;
    int _landingCount = 0;
    float _steerSensitivity = 1;
    bool _halfScreenSteering = false;
    int _heldSide = 0;  // the half of the play area a finger holds this frame (-1, 0, 1)
    Engine::InputSubscription _fingerDown;
    Engine::InputSubscription _fingerHeld;
};
