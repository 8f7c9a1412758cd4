#pragma once
// Drives the game's orthographic camera: a fixed view width for every screen shape, the view's
// centre kept at the hero's best height while a level is played, and two short moves (a drop
// when the hero falls off, a lift when it finishes). The camera sits on this controller's
// object at zero offset, so AdjustCamera, following and the moves all place that object.

#include "core/di_behaviour.h"

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Player;

class CameraController : public Core::DIBehaviour {
public:
    // Half the view's width in world units.
    static constexpr float ASPECT_SCALER = 5.0810546875f;

    void SetReferences(Player* player, Engine::Camera* camera);
    void SetBottomAnchor(float bottomAnchor) { _bottomAnchor = bottomAnchor; }

    void OnAppInitialized() override;
    void LateUpdate() override;

    // Fits the view to the screen's shape and places it at the start of a level.
    void AdjustCamera();
    // After a window resize changed the screen's shape: fits the view again, keeping its width
    // and its place in the level (never below the start). True when it changed anything.
    bool RefitToAspect();
    // Starts following; stops and forgets a running move without completing it.
    void FollowPlayer();
    void PlayFallAnimation();
    void PlayFinishAnimation();
    // The height in world units of a fraction of the view's height.
    float ViewportToUnits(float viewportSize) const { return _cameraHeight * viewportSize * 2; }
    Engine::Vector2 ScreenToWorldPoint(Engine::Vector2 screenPoint) const;

    float CameraHeight() const { return _cameraHeight; }
    Engine::Camera* Camera() const { return _camera.Get(); }
    bool IsFollowing() const { return _followPlayer; }
    float MinY() const { return _minY; }
    bool IsMoving() const { return _fallSequence.IsActive(); }

private:
    void OnFallAnimation(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Engine::WeakRef<Player> _player;
    Engine::WeakRef<Engine::Camera> _camera;
    float _bottomAnchor = -2.1f;
    bool _followPlayer = false;
    Engine::Sequence _fallSequence;
    float _minY = 0;
    float _cameraHeight = ASPECT_SCALER / (540.0f / 960.0f);
    float _fittedAspect = 0;  // the shape AdjustCamera fitted; 0 before it
};
