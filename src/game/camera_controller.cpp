/*
 * Keeps the view's width fixed by deriving its half-height from the screen's shape, and moves the
 * camera's object by following or by a scripted move. AdjustCamera sets the half-height and the
 * lowest centre, _minY, which the other methods build on. LateUpdate follows only while
 * _followPlayer is set; both moves clear that flag and FollowPlayer sets it again, so following
 * and a move don't write the position at the same time.
 */
#include "game/camera_controller.h"

#include "game/player.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

void CameraController::SetReferences(Player* player, Engine::Camera* camera)
{
    _player = player;
    _camera = camera;
}

void CameraController::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::FallAnimation, NotificationHandler::Bind(this, &CameraController::OnFallAnimation));
}

void CameraController::OnFallAnimation(NotificationType, const Core::Notifications::NotificationParamsPtr&)
{
    PlayFallAnimation();
}

void CameraController::AdjustCamera()
{
    Engine::Camera* camera = _camera.Get();
    float aspect = camera ? camera->Aspect() : 540.0f / 960.0f;
    // At 540 by 960 the aspect is 0.5625, so the half-height is 5.081 / 0.5625, about 9.03; with
    // the default anchor of -2.1, _minY comes to about 6.93.
    _cameraHeight = ASPECT_SCALER / aspect;
    _fittedAspect = aspect;
    if (camera) camera->orthographicSize = _cameraHeight;
    _minY = _cameraHeight + _bottomAnchor;
    Engine::Vector2 p = GetTransform().Position();
    GetTransform().SetPosition({p.x, _minY});
}

bool CameraController::RefitToAspect()
{
    Engine::Camera* camera = _camera.Get();
    // _fittedAspect stays 0 until AdjustCamera has run, so a resize before the first fit changes
    // nothing.
    if (!camera || _fittedAspect <= 0) return false;
    const float aspect = camera->Aspect();
    if (aspect <= 0 || std::fabs(aspect - _fittedAspect) < 1e-4f) return false;
    _fittedAspect = aspect;
    _cameraHeight = ASPECT_SCALER / aspect;
    camera->orthographicSize = _cameraHeight;
    _minY = _cameraHeight + _bottomAnchor;
    Engine::Vector2 p = GetTransform().Position();
    // Only lifts the camera: one already higher in the level keeps its place.
    if (p.y < _minY) GetTransform().SetPosition({p.x, _minY});
    return true;
}

void CameraController::FollowPlayer()
{
    _followPlayer = true;
    _fallSequence.Kill();
    _fallSequence = {};
}

void CameraController::LateUpdate()
{
    if (!_followPlayer) return;
    Player* player = _player.Get();
    if (!player) return;
    Engine::Vector2 p = GetTransform().Position();
    GetTransform().SetPosition({p.x, std::max(player->MaxHeight(), _minY)});
}

void CameraController::PlayFallAnimation()
{
    _followPlayer = false;
    _fallSequence.Kill();
    // Twice the half-height is one whole view, so the move ends exactly one screen lower.
    float to = GetTransform().Position().y - 2 * _cameraHeight;
    _fallSequence = Engine::Tweens::NewSequence();
    _fallSequence.Append(Engine::Tweens::MoveY(GetTransform(), to, 1.5f).SetEase(Engine::Ease::OutCubic));
}

void CameraController::PlayFinishAnimation()
{
    _followPlayer = false;
    _fallSequence.Kill();
    float to = GetTransform().Position().y + 15;
    _fallSequence = Engine::Tweens::NewSequence();
    _fallSequence.Append(Engine::Tweens::MoveY(GetTransform(), to, 1.2f).SetEase(Engine::Ease::Linear))
        .SetEase(Engine::Ease::InOutSine);
}

Engine::Vector2 CameraController::ScreenToWorldPoint(Engine::Vector2 screenPoint) const
{
    Engine::Camera* camera = _camera.Get();
    return camera ? camera->ScreenToWorldPoint(screenPoint) : screenPoint;
}
