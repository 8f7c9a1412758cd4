/*
 * Runs the hero through steering, jumping, pickups, death, revival and finish. A held finger takes
 * it from Idle to JumpDelay, where the body is usually held for the squeeze; Jump launches it into
 * Rise, the top of the arc turns that into Fall, and a landing starts the next JumpDelay. Dead
 * marks the hero as out of play during the fall, enemy, finish and revive animations. Those
 * animations and the jumps share _jumpSequence, so starting one kills the one before, along with
 * its pending callback.
 */
#include "game/player.h"

#include "game/abstract_surface.h"
#include "game/bubble.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"
#include "game/item_bubble.h"
#include "game/item_jetpack.h"
#include "game/item_shuriken.h"
#include "game/jetpack.h"
#include "game/player_face_controller.h"
#include "game/trampoline_platform.h"

#include "core/services/accessibility_options.h"
#include "core/services/i_preferences_service.h"

#include "engine/camera.h"
#include "engine/collider2d.h"
#include "engine/finger.h"
#include "engine/game_object.h"
#include "engine/gamepad.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

namespace {

// The key under which the timer is registered, started and cancelled; the three must agree.
constexpr const char* END_INVULNERABILITY = "DisableInvulnerability";

Engine::Ease EaseByName(const std::string& name, Engine::Ease fallback)
{
    // An empty name and an unknown one differ: empty gives Unset, while a name that does not parse
    // gives the fallback.
    if (name.empty()) return Engine::Ease::Unset;
    return Engine::Easing::Parse(name).value_or(fallback);
}

}  // namespace

void Player::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&Player::_gameSettings);
    inject.Field(&Player::_preferencesService);
}

void Player::SetReferences(const References& r)
{
    _camera = r.camera;
    _spriteRenderer = r.spriteRenderer;
    _bubble = r.bubble;
    _jetpack = r.jetpack;
    _collider = r.collider;
    _reviveVFX = r.reviveVFX;
    _faceController = r.faceController;
}

void Player::SetCamera(CameraController* camera)
{
    _camera = camera;
    // Without a camera the last known height is kept, since the fall line and the fall animation
    // depend on it.
    if (camera) _cameraHeight = camera->CameraHeight();
}

void Player::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    _rigidbody = GetComponent<Engine::Rigidbody2D>();
    _feedback.Resolve();
    if (CameraController* camera = _camera.Get()) _cameraHeight = camera->CameraHeight();
    // Must be registered before ActivateInvulnerability can start the timer by this name.
    RegisterInvokable(END_INVULNERABILITY, [this] { DisableInvulnerability(); });
    Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &Player::OnLevelLoaded));
    Subscribe(NotificationType::PickupRiceStar, NotificationHandler::Bind(this, &Player::OnPickupRiceStar));
    if (Engine::Touch::HasCurrent()) {
        _fingerDown = Engine::Touch::Current().OnFingerDown([this](const Engine::Finger& f) { OnFingerDown(f); });
        _fingerHeld = Engine::Touch::Current().OnFingerUpdate([this](const Engine::Finger& f) { OnFingerHeld(f); });
    }
}

void Player::OnDestroy()
{
    // The finger handlers capture this, so they are dropped before the component is torn down.
    _fingerDown.Reset();
    _fingerHeld.Reset();
    DIBehaviour::OnDestroy();
}

// Lets the first touch of the new level send CompleteSoftTutor again.
void Player::OnLevelLoaded(NotificationType, const NotificationParamsPtr&) { _movedOnLevel = false; }

void Player::OnPickupRiceStar(NotificationType, const NotificationParamsPtr&)
{
    _feedback.PlaySound("Star", 1);
    if (PlayerFaceController* face = _faceController.Get()) face->SetFaceTemporarily(PlayerFace::Happy2, 0.8f);
}

// ---- Frame ---------------------------------------------------------------------------------

void Player::Update()
{
    // Read every frame, so a changed preference takes effect during play.
    ReadSteeringOptions();
    float h = GetHorizontalInput(_steerSensitivity);
    // A finger held on a screen half counts when keys and pad give nothing.
    if (h == 0 && _heldSide != 0) h = static_cast<float>(_heldSide);
    // Used up each frame; OnFingerHeld has to set it again, so steering stops when the finger
    // lifts.
    _heldSide = 0;
    MoveHorizontally(h);
    UpdateJumpState();
    UpdateMaxHeight();
}

void Player::UpdateMaxHeight()
{
    float y = GetTransform().Position().y;
    // Grows only; StartPlayer puts it back to 0. UpdateJumpState measures the fall from it.
    if (y > _maxHeight) _maxHeight = y;
}

float Player::GetHorizontalInput(float stickSensitivity)
{
    if (!Engine::Input::HasCurrent()) return 0;
    const Engine::Input& input = Engine::Input::Current();
    // Keys win over the pad, and Left wins when both arrows are held.
    if (input.KeyHeld(Engine::Key::Left)) return -1;
    if (input.KeyHeld(Engine::Key::Right)) return 1;
    if (!Engine::Gamepads::HasCurrent()) return 0;
    // A pad's d-pad steers as the arrows; its stick in proportion (times the sensitivity), up to
    // the arrows' speed.
    const Engine::Gamepads& pads = Engine::Gamepads::Current();
    bool left = pads.ButtonHeld(Engine::GamepadButton::DpadLeft),
         right = pads.ButtonHeld(Engine::GamepadButton::DpadRight);
    // Both d-pad sides pressed cancel out and leave the stick to decide.
    if (left != right) return left ? -1.0f : 1.0f;
    // A stick at 0.4 with sensitivity 1.5 steers at 0.6; at 0.8 it would be 1.2 and is held to 1.
    return std::clamp(pads.StickX() * stickSensitivity, -1.0f, 1.0f);
}

void Player::ReadSteeringOptions()
{
    // Without the service the present steering values stay in force.
    if (!_preferencesService) return;
    const auto options = Core::Services::AccessibilityOptions::Read(*_preferencesService);
    _steerSensitivity = options.steerSensitivity;
    _halfScreenSteering = options.halfScreenSteering;
}

float Player::PictureWidth() const
{
    Engine::SpriteRenderer* picture = _spriteRenderer.Get();
    return picture ? picture->WorldSize().x : 0;
}

float Player::LevelWidth() const { return _gameSettings ? _gameSettings->levelWidth : 0; }

// How far below its highest point the hero may drop before it counts as fallen. A setting of 0 or
// less means not computed yet.
float Player::BottomLine() const
{
    if (_gameSettings && _gameSettings->BottomLine > 0) return _gameSettings->BottomLine;
    // Not computed yet (a scene without its game controller): the same formula on the camera.
    if (CameraController* camera = _camera.Get()) return GameController::ComputeBottomLine(*camera);
    return 0.859375f * _cameraHeight;
}

void Player::MoveHorizontally(float h)
{
    // Keys and pad steer in the air only; the finger's path, MoveHorizontallyToPoint, can also act
    // during JumpDelay.
    if (_playerState != PlayerState::Rise && _playerState != PlayerState::Fall) return;
    if (h == 0) return;
    Engine::Vector2 p = GetTransform().Position();
    // Keeps the whole picture inside the level: a width of 10 and a picture of 1 allow x from -4.5
    // to 4.5.
    float limit = (LevelWidth() - PictureWidth()) / 2;
    float x = std::clamp(p.x + Engine::Time::DeltaTime() * _tuning.horizontalSpeed * h, -limit, limit);
    GetTransform().SetPosition({x, p.y});
}

void Player::OnFingerDown(const Engine::Finger& finger)
{
    if (!finger.ReachesWorld()) return;
    // A new press starts its speed build-up afresh and takes the hero's present x as the origin of
    // the drag.
    _speedMultiplier = 0;
    _fingerDownPlayerPosition = GetTransform().Position().x;
}

// Turns the finger's travel since the press into world units, added to the hero's x at the press.
// With 10 units visible over 1000 pixels, 200 pixels at sensitivity 1.5 move the target by 3
// units. Without a usable camera the target is the x at the press.
float Player::DragTarget(const Engine::Finger& finger) const
{
    Engine::Camera* camera = nullptr;
    if (CameraController* controller = _camera.Get()) camera = controller->Camera();
    if (!camera) return _fingerDownPlayerPosition;
    // orthographicSize is half the visible height, hence the factor 2.
    float visibleWidth = 2 * camera->orthographicSize * camera->Aspect();
    float pixels = static_cast<float>(camera->PixelWidth());
    if (pixels <= 0) return _fingerDownPlayerPosition;
    return _fingerDownPlayerPosition
        + (finger.screenPosition.x - finger.startScreenPosition.x) * visibleWidth / pixels * _steerSensitivity;
}

void Player::OnFingerHeld(const Engine::Finger& finger)
{
    // A press that the interface or an overlay took is no touch of the game.
    if (!finger.ReachesWorld()) return;
    if (!_movedOnLevel) {
        Dispatch(NotificationType::CompleteSoftTutor);
        _movedOnLevel = true;
    }
    // The first touch also launches an idle hero; AnimatedJump leaves Idle at once, so later
    // updates of the same press do not launch it again.
    if (_playerState == PlayerState::Idle) AnimatedJump(_tuning.jumpHeight, &Player::PlayJumpAnimation);
    if (_halfScreenSteering) {
        // One-handed play: a finger held on either half of the play area steers that way.
        Engine::Camera* camera = _camera.Get() ? _camera.Get()->Camera() : nullptr;
        float middle = camera ? static_cast<float>(camera->PixelWidth()) / 2 : 0;
        // Only noted here; Update does the moving, at the speed of the arrow keys. Without a
        // camera middle is 0 and no side is chosen.
        if (middle > 0) _heldSide = finger.screenPosition.x < middle ? -1 : 1;
        return;
    }
    MoveHorizontallyToPoint(DragTarget(finger));
}

void Player::MoveHorizontallyToPoint(float x)
{
    if (_playerState == PlayerState::Idle || _playerState == PlayerState::Dead) return;
    // Missing settings count as blocking.
    bool block = !_gameSettings || _gameSettings->BlockMovementWhileAnimation;
    if (_playerState == PlayerState::JumpDelay && block) return;
    Engine::Vector2 p = GetTransform().Position();
    float c = p.x;
    // Full speed from a distance of 1 unit or more, then slower in proportion as the target nears.
    float d = std::clamp(x - c, -1.0f, 1.0f);
    float width = LevelWidth();
    // Grows with closeness and never drops during a press: with width 10, a target 4 units away
    // gives 0.6 and one 1 unit away 0.9, and it then stays at 0.9 if the finger moves off again.
    if (width > 0) _speedMultiplier = std::max(_speedMultiplier, 1 - std::fabs(c - x) / width);
    float n = c
        + d * Engine::Time::DeltaTime() * _tuning.horizontalSpeed
            * _tuning.speedMultiplierCurve.Evaluate(_speedMultiplier);
    // A long frame must not carry the hero past the target, so the step is cut off at x on the
    // side it comes from.
    if (x > c)
        n = std::clamp(n, -10000.0f, x);
    else
        n = std::clamp(n, x, 10000.0f);
    float limit = (width - PictureWidth()) / 2;
    n = std::clamp(n, -limit, limit);
    GetTransform().SetPosition({n, p.y});
}

// ---- Jump cycle ------------------------------------------------------------------------------

void Player::UpdateJumpState()
{
    // One transition at most per frame: the frame that turns Rise into Fall does not test for a
    // landing.
    Engine::Rigidbody2D* body = _rigidbody.Get();
    if (!body) return;
    if (_playerState == PlayerState::Rise) {
        if (body->Velocity().y <= 0) {
            _playerState = PlayerState::Fall;
            // The shape is a trigger during the rise, which lets the hero pass platforms from
            // below; from the top of the arc it must be solid to land on them.
            SetShapeSolid(true);
            Dispatch(NotificationType::OnPlayerRose);
        }
    } else if (_playerState == PlayerState::Fall) {
        // The lower limit is tested before the landing, so a hero that comes to rest below it
        // still falls off.
        if (GetTransform().Position().y < _maxHeight - BottomLine())
            FallOff();
        else if (body->Velocity().y == 0)
            Land();
    }
}

void Player::Land()
{
    _playerState = PlayerState::JumpDelay;
    ++_landingCount;
    std::optional<std::vector<AbstractSurface*>> landed = GetLandedPlatforms();
    // No value means that nothing landable was touched; the hero still jumps again, with plain
    // power.
    if (landed) {
        _currentPlatforms.emplace();
        for (AbstractSurface* s : *landed) _currentPlatforms->emplace_back(s);
        // Before the jump starts, because the jump animation holds the hero at the height it has
        // here.
        StandOnTop(*landed);
    } else {
        _currentPlatforms.reset();
    }
    JumpFromCurrentSurface();
}

// Collects the surfaces under the hero's feet. The result is either absent or holds at least one
// surface, never an empty list.
std::optional<std::vector<AbstractSurface*>> Player::GetLandedPlatforms() const
{
    Engine::Rigidbody2D* body = _rigidbody.Get();
    if (!body) return std::nullopt;
    std::vector<Engine::Collider2D*> contacts;
    body->GetContacts(contacts);
    std::vector<AbstractSurface*> surfaces;
    // A surface whose origin lies higher than the feet plus the tolerance is touched from the side
    // or below and does not count.
    float limit = GetTransform().Position().y + LANDING_TOLERANCE;
    for (Engine::Collider2D* shape : contacts) {
        AbstractSurface* surface = shape->GetGameObject().GetComponentInParent<AbstractSurface>();
        if (!surface) continue;
        if (surface->GetTransform().Position().y > limit) continue;
        // Several shapes may belong to one surface, which must be listed once so that it is told
        // of the jump once.
        if (std::find(surfaces.begin(), surfaces.end(), surface) != surfaces.end()) continue;
        surfaces.push_back(surface);
    }
    if (surfaces.empty()) return std::nullopt;
    return surfaces;
}

void Player::StandOnTop(const std::vector<AbstractSurface*>& surfaces)
{
    // A fast landing stops a little way into the surface before the physics has pushed the hero
    // out, and the hero is held where it stopped: lift its feet onto the top.
    Engine::Rigidbody2D* body = _rigidbody.Get();
    if (!body) return;
    std::vector<Engine::Collider2D*> contacts;
    body->GetContacts(contacts);
    Engine::Vector2 p = GetTransform().Position();
    float top = p.y;
    for (Engine::Collider2D* shape : contacts) {
        AbstractSurface* surface = shape->GetGameObject().GetComponentInParent<AbstractSurface>();
        if (!surface || std::find(surfaces.begin(), surfaces.end(), surface) == surfaces.end()) continue;
        float shapeTop = shape->Bounds().Max().y;
        // Takes the highest top within the tolerance. A taller shape is ignored, so the hero is
        // not lifted up a wall.
        if (shapeTop > top && shapeTop - p.y <= LANDING_TOLERANCE) top = shapeTop;
    }
    if (top > p.y) GetTransform().SetPosition({p.x, top});
}

std::vector<AbstractSurface*> Player::CurrentPlatforms() const
{
    std::vector<AbstractSurface*> all;
    if (_currentPlatforms)
        for (const auto& ref : *_currentPlatforms)
            if (AbstractSurface* s = ref.Get()) all.push_back(s);
    return all;
}

void Player::JumpFromCurrentSurface()
{
    // The strongest surface decides: multipliers 1 and 1.8 give 1.8. Starting at 1 means that a
    // weaker one cannot lower the jump.
    float power = 1;
    bool bounce = false;
    std::optional<PlayerFace> face;
    if (_currentPlatforms) {
        for (const auto& ref : *_currentPlatforms) {
            AbstractSurface* surface = ref.Get();
            if (!surface) continue;
            // Called on landing, before the jump animation plays, and for each surface under the
            // hero.
            surface->OnPlayerJumpedOff();
            power = std::max(power, surface->JumpPowerMultiplier());
            // One surface that asks for an instant jump is enough to skip the squeeze.
            if (surface->InstantJumpOff()) bounce = true;
            if (dynamic_cast<Enemy*>(surface))
                face = PlayerFace::Attack;
            else if (dynamic_cast<TrampolinePlatform*>(surface))
                face = PlayerFace::Happy;
        }
    }
    if (face)
        if (PlayerFaceController* controller = _faceController.Get()) controller->SetFaceTemporarily(*face, 0.8f);
    AnimatedJump(power * _tuning.jumpHeight, bounce ? &Player::PlayBounceAnimation : &Player::PlayJumpAnimation);
}

// Enters JumpDelay and hands the real jump to the animation, which decides when to run it: after
// the squeeze, or at once for a bounce.
void Player::AnimatedJump(float height, JumpAnimation animation)
{
    _playerState = PlayerState::JumpDelay;
    _lastJumpBounced = animation == &Player::PlayBounceAnimation;
    (this->*animation)([this, height] {
        // The body may still be held by the animation; it must be dynamic again for gravity to
        // bend the jump.
        FreeBody();
        Jump(height);
    });
}

void Player::Jump(float height)
{
    Engine::Rigidbody2D* body = _rigidbody.Get();
    if (!body) return;
    // From v² = 2gh: height 5 under gravity -10 and scale 1 gives a speed of 10. The max keeps the
    // root defined if gravity does not pull downwards.
    float v = std::sqrt(std::max(0.0f, height * -2 * Engine::Physics2D::Gravity().y * body->GravityScale()));
    // Rising through platforms needs a shape that does not block.
    SetShapeSolid(false);
    // No sideways speed, since steering moves the position directly.
    body->SetVelocity({0, v});
    _playerState = PlayerState::Rise;
    _lastJumpHeight = height;
}

void Player::PlayJumpAnimation(std::function<void()> jumpAction)
{
    // Keeps the hero in place while it squeezes; jumpAction frees the body again.
    HoldBody();
    if (Bubble* bubble = _bubble.Get()) bubble->OnPlayerJump();
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        Core::Settings::GameSettings defaults;
        const Core::Settings::GameSettings& s = _gameSettings ? *_gameSettings : defaults;
        Engine::Transform& t = picture->GetTransform();
        _jumpSequence
            .Append(Engine::Tweens::Scale(t, Engine::Vector2{s.SqueezeScale.x, s.SqueezeScale.y}, s.SqueezeTime)
                        .SetEase(EaseByName(s.SqueezeEase, Engine::Ease::Unset)))
            .Append(
                Engine::Tweens::Scale(t, 1.0f, s.UnsqueezeTime).SetEase(EaseByName(s.UnsqueezeEase, Engine::Ease::OutSine)));
    }
    // The jump hangs on the sequence's completion, so killing the sequence cancels the jump too.
    _jumpSequence
        .OnComplete([this, jumpAction] {
            _feedback.PlaySound("Jump", 0.7f);
            jumpAction();
        })
        .SetTarget(this);
}

void Player::PlayBounceAnimation(std::function<void()> jumpAction)
{
    if (Bubble* bubble = _bubble.Get()) bubble->OnPlayerBounce();
    _jumpSequence.Kill();
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        Engine::Transform& t = picture->GetTransform();
        _jumpSequence = Engine::Tweens::NewSequence();
        _jumpSequence.Append(Engine::Tweens::Scale(t, Engine::Vector2{0.8f, 1.2f}, 0.07f))
            .Append(Engine::Tweens::Scale(t, 1.0f, 0.14f).SetEase(Engine::Ease::InSine))
            .SetTarget(this);
    }
    // Runs without waiting for the tweens, so the stretch plays while the hero is already rising.
    jumpAction();
}

// ---- Falling off and dying ------------------------------------------------------------------

void Player::FallOff()
{
    Bubble* bubble = _bubble.Get();
    if (bubble && bubble->Active()) {
        // The bubble saves one fall.
        bubble->Deactivate(false);
        // Launches straight from the fall, with no squeeze: the body is already free, and Jump
        // sets Rise, which keeps the cycle going.
        Jump(bubble->BouncePower());
        return;
    }
    SetFace(PlayerFace::Cry);
    // Set before the animation, so Update no longer tests for a landing or another fall.
    _playerState = PlayerState::Dead;
    GameController::CurrentGameState = GameState::InMenu;
    PlayFallAnimation();
    _feedback.PlaySound("Fall", 1);
    _feedback.Vibrate(HapticStrength::Heavy);
}

void Player::PlayFallAnimation()
{
    Dispatch(NotificationType::FallAnimation);
    // The drop below is a multiple of this height, so it is refreshed first.
    if (CameraController* camera = _camera.Get()) _cameraHeight = camera->CameraHeight();
    // The animation moves the hero; physics must not fight it (nor land it on a platform).
    HoldBody();
    SetShapeSolid(false);
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    // With a camera height of 10 the hero sinks 22 units in 1.5 s; PlayerDied follows once the
    // move has ended.
    _jumpSequence
        .Append(Engine::Tweens::MoveY(GetTransform(), GetTransform().Position().y - 2.2f * _cameraHeight, 1.5f)
                    .SetEase(Engine::Ease::Linear))
        .AppendCallback([this] { Dispatch(NotificationType::PlayerDied, NotificationParams::Get(DeathCause::Fall)); })
        .SetTarget(this);
}

void Player::OnCollideWithEnemy(Enemy* enemy)
{
    // A dead hero or enemy and the time after a revival make the touch harmless.
    if (_playerState == PlayerState::Dead || enemy->IsDead() || _invulnerable) return;
    Bubble* bubble = _bubble.Get();
    if (bubble && bubble->Active()) {
        // The bubble is tested before the jetpack, so it is spent even while the jetpack is
        // flying.
        bubble->Deactivate(false);
        enemy->Die();
    } else if (!JetpackActive()) {
        Engine::Vector2 hero = GetTransform().Position();
        Engine::Vector2 foe = enemy->GetTransform().Position();
        Engine::Log::Info("[Player] Caught by {} at ({:.2f}, {:.2f}); the hero was at ({:.2f}, {:.2f})",
            enemy->GetGameObject().Name(), foe.x, foe.y, hero.x, hero.y);
        DieFromEnemy();
    }
}

void Player::DieFromEnemy()
{
    if (PlayerFaceController* face = _faceController.Get()) face->SetFaceImmediately(PlayerFace::Cry);
    // Once the state is Dead, UpdateJumpState no longer sends this for a rise that was cut short.
    Dispatch(NotificationType::OnPlayerRose);
    _playerState = PlayerState::Dead;
    _feedback.Vibrate(HapticStrength::Heavy);
    PlayDeathFromEnemyAnimation();
}

void Player::PlayDeathFromEnemyAnimation()
{
    if (PlayerFaceController* face = _faceController.Get()) face->Fade(1.5f);
    HoldBody();
    SetShapeSolid(false);
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    // The sinking and the joined fade run side by side for 1.5 s, and PlayerDied is sent after
    // them.
    _jumpSequence.Append(Engine::Tweens::MoveY(GetTransform(), GetTransform().Position().y - 0.7f, 1.5f));
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get())
        _jumpSequence.Join(Engine::Tweens::Fade(*picture, 0, 1.5f));
    _jumpSequence
        .AppendCallback([this] { Dispatch(NotificationType::PlayerDied, NotificationParams::Get(DeathCause::Enemy)); })
        .SetTarget(this);
}

// ---- Contacts ----------------------------------------------------------------------------------

void Player::OnTriggerEnter2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.GetGameObject();
    // Enemies come before the pickup test because OnCollideWithEnemy makes its own checks. The
    // lookup goes up the parents, so a shape on a child object counts.
    if (Enemy* enemy = object.GetComponentInParent<Enemy>()) {
        OnCollideWithEnemy(enemy);
        return;
    }
    // A hero out of play (fallen, caught, being revived or finishing) takes nothing: a jetpack
    // would stop the animation that reports the death or the finish, and bring a dead hero back.
    if (!TakesPickups()) return;
    if (object.GetComponent<ItemBubble>()) {
        // Switched off first, so the item cannot be taken twice.
        object.SetActive(false);
        if (Bubble* bubble = _bubble.Get()) bubble->Activate();
        return;
    }
    if (object.GetComponent<ItemJetpack>()) {
        object.SetActive(false);
        Jetpack* jetpack = _jetpack.Get();
        if (!jetpack) return;
        auto onEnd = [this] { SetFace(PlayerFace::Default); };
        // Already flying: the jetpack is activated anew, and the hero's state and shape are left
        // alone.
        if (jetpack->Active()) {
            jetpack->Activate(_rigidbody.Get(), onEnd);
            return;
        }
        // Kills a pending jump, whose callback would otherwise launch the hero in mid-flight. It
        // also leaves the state Idle and the shape solid, so both are set again below, after this
        // call.
        ResetPhysics();
        // The killed animation may have left the picture squeezed.
        ResetVisual();
        jetpack->Activate(_rigidbody.Get(), onEnd);
        _feedback.PlaySound("Wasabi", 1);
        SetShapeSolid(false);
        _playerState = PlayerState::Rise;
        SetFace(PlayerFace::Stress);
        return;
    }
    if (ItemShuriken* item = object.GetComponent<ItemShuriken>()) {
        if (item->Used()) return;
        if (PlayerFaceController* face = _faceController.Get()) face->SetFaceTemporarily(PlayerFace::Attack, 1.8f);
        item->Use(this);
    }
}

// ---- Game flow ----------------------------------------------------------------------------

void Player::StartPlayer()
{
    // Leaves the hero Idle and held, waiting for the first touch.
    ResetPlayer();
    _currentPlatforms.reset();
    // Goes together with the move to the origin: with the old height kept, the hero would count as
    // fallen as soon as it came down.
    _maxHeight = 0;
    GetTransform().SetPosition({0, 0});
    GetGameObject().SetActive(true);
}

void Player::Finish()
{
    ResetPlayer();
    // After ResetPlayer, which sets Idle; Dead keeps touches, enemies and the fall test away from
    // the finishing hero.
    _playerState = PlayerState::Dead;
    PlayFinishAnimation();
}

void Player::PlayFinishAnimation()
{
    // The blocking operation opened here is closed by the callback 2.4 s later (1.4 s of rise, 1 s
    // of pause), so the sequence has to run to its end.
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    _jumpSequence.Append(Engine::Tweens::MoveY(GetTransform(), GetTransform().Position().y + 10, 1.4f));
    SetFace(PlayerFace::Happy);
    if (CameraController* camera = _camera.Get()) camera->PlayFinishAnimation();
    Dispatch(NotificationType::UiBlockingOperationStart);
    _jumpSequence.AppendInterval(1)
        .AppendCallback([this] {
            GetGameObject().SetActive(false);
            Dispatch(NotificationType::UiBlockingOperationEnd);
            Dispatch(NotificationType::PlayerFinished, NotificationParams::Get(_spriteRenderer.Get()));
        })
        .SetTarget(this);
}

void Player::Revive(Engine::GameObject* revivePlatform)
{
    ResetPlayer();
    // Stays Dead until the animation's callback starts a jump, so the hero cannot be steered or
    // caught meanwhile. The highest point reached is kept.
    _playerState = PlayerState::Dead;
    GetGameObject().SetActive(true);
    // Without a platform the hero is revived where it is.
    if (revivePlatform) {
        Engine::Vector2 p = revivePlatform->GetTransform().Position();
        GetTransform().SetPosition({p.x, p.y + _tuning.reviveHeight});
    }
    _feedback.PlaySound("Revive", 1);
    PlayReviveAnimation();
    // Counted from now, so the revive animation uses up part of the protected time.
    ActivateInvulnerability(INVULNERABILITY_TIME);
}

void Player::PlayReviveAnimation()
{
    _jumpSequence.Kill();
    _jumpSequence = Engine::Tweens::NewSequence();
    Engine::SpriteRenderer* picture = _spriteRenderer.Get();
    Engine::GameObject* effect = _reviveVFX.Get();
    if (picture) picture->GetTransform().SetLocalScale({0, 0});
    if (effect) {
        effect->GetTransform().SetLocalScale({0, 0});
        effect->GetTransform().SetLocalRotation(0);
        effect->SetActive(true);
    }
    if (picture) _jumpSequence.Join(Engine::Tweens::Scale(picture->GetTransform(), 1.0f, 0.5f));
    if (effect) {
        _jumpSequence
            .Join(Engine::Tweens::PunchScale(effect->GetTransform(), {3, 3}, 1.2f, 0, 0).SetEase(Engine::Ease::Linear))
            .Join(Engine::Tweens::LocalRotate(effect->GetTransform(), 180, 1, Engine::RotateMode::Beyond360));
    }
    // The effect may be destroyed before the callback runs, so the callback holds it weakly.
    Engine::WeakRef<Engine::GameObject> effectRef = effect;
    // With neither picture nor effect to animate, a pause of 1.2 s stands in before the jump.
    _jumpSequence.AppendInterval(picture || effect ? 0 : 1.2f)
        .AppendCallback([this, effectRef] {
            if (Engine::GameObject* e = effectRef.Get()) e->SetActive(false);
            AnimatedJump(_tuning.jumpHeight, &Player::PlayJumpAnimation);
        })
        .SetTarget(this);
}

void Player::ActivateInvulnerability(float duration)
{
    _invulnerable = true;
    if (PlayerFaceController* face = _faceController.Get()) face->PlayInvulnerabilityAnimation(duration);
    _invulnerabilitySequence.Kill();
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        _invulnerabilitySequence = Engine::Tweens::NewSequence();
        _invulnerabilitySequence.Append(Engine::Tweens::Fade(*picture, 0, 0.2f))
            .Append(Engine::Tweens::Fade(*picture, 1, 0.2f))
            .SetLoops(-1)
            .SetTarget(this);
    }
    // Drops an earlier timer, so a second activation gets its full time: 3 s started at 0 and
    // again at 2 end at 5, not at 3.
    CancelInvoke(END_INVULNERABILITY);
    Invoke(END_INVULNERABILITY, duration);
}

void Player::DisableInvulnerability()
{
    _invulnerable = false;
    _invulnerabilitySequence.Kill();
    // The flicker may stop half faded, so full opacity is restored.
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) picture->color = Engine::Color::White();
}

// ---- Resets ---------------------------------------------------------------------------------

void Player::ResetPlayer()
{
    // Boosters go first, so whatever they do to the body or the picture is overwritten by the
    // resets after them.
    ResetBoosters();
    ResetPhysics();
    ResetVisual();
    if (PlayerFaceController* face = _faceController.Get()) face->ResetFaceController();
}

void Player::ResetBoosters()
{
    if (Jetpack* jetpack = _jetpack.Get()) jetpack->DeactivateImmediately();
    if (Bubble* bubble = _bubble.Get()) bubble->DeactivateImmediately();
}

void Player::ResetPhysics()
{
    // Callers that need another state set it after this call.
    _playerState = PlayerState::Idle;
    if (Engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    HoldBody();
    SetShapeSolid(true);
    // Cancels any pending jump, death or finish callback.
    _jumpSequence.Kill();
}

void Player::ResetVisual()
{
    if (Engine::SpriteRenderer* picture = _spriteRenderer.Get()) {
        picture->GetTransform().SetLocalScale({1, 1});
        picture->color = Engine::Color::White();
    }
}

void Player::HoldBody()
{
    if (Engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetIsKinematic(true);
        // A kinematic body ignores gravity but still drifts with the speed it has, so the speed is
        // cleared too.
        body->SetVelocity({0, 0});
    }
}

void Player::FreeBody()
{
    if (Engine::Rigidbody2D* body = _rigidbody.Get()) body->SetIsKinematic(false);
}

void Player::SetShapeSolid(bool solid)
{
    // As a trigger the shape still reports overlaps, so enemies and items are noticed during the
    // rise.
    if (Engine::Collider2D* shape = _collider.Get()) shape->SetIsTrigger(!solid);
}

void Player::SetFace(PlayerFace face)
{
    if (PlayerFaceController* controller = _faceController.Get()) controller->SetFace(face);
}

bool Player::JetpackActive() const
{
    Jetpack* jetpack = _jetpack.Get();
    return jetpack && jetpack->Active();
}

Engine::Vector2 Player::CenterPosition() const
{
    // The hero's position is at its feet; the centre lies centerHeight above it.
    return GetTransform().Position() + Engine::Vector2{0, _tuning.centerHeight};
}
