/*
 * Drives an enemy that either walks between the walls or hops along its jump points. Setup stores
 * the picture, frames and points; StartRoutine then picks one coroutine for good, by the number of
 * points at that moment. Both coroutines run until the enemy has died, and both turn the picture
 * through SetDirection. The picture is held weakly, so it is fetched again wherever it is used.
 */
#include "game/moving_enemy.h"

#include "core/data/jump_points.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tweens.h"

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

namespace {
constexpr float WALK_FRAME_TIME = 0.15f;
}

void MovingEnemy::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    Enemy::DeclareInjections(inject);
    inject.Field(&MovingEnemy::_gameSettings);
}

void MovingEnemy::SetFrames(Frames frames)
{
    _frames = std::move(frames);
    // The poses are registered against the renderer stored by now, so SetSprite has to come before
    // this call.
    Engine::SpriteRenderer* sprite = _sprite.Get();
    for (const Engine::Sprite& pose : _frames.walk) AddAlternate(sprite, pose);
    for (const Engine::Sprite* pose : {&_frames.idle, &_frames.squash, &_frames.jump}) AddAlternate(sprite, *pose);
}

void MovingEnemy::OnAppInitialized()
{
    Enemy::OnAppInitialized();
    _direction = Engine::Random::Value() > 0.5f ? 1.0f : -1.0f;
    Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &MovingEnemy::OnLevelLoaded));
}

std::string MovingEnemy::CustomData() const
{
    // Before "::" the name lookup skips functions, so this is not the JumpPoints() accessor.
    // Absent points are written as an empty list.
    return JumpPoints::ToJson(_jumpPoints.value_or(std::vector<Engine::Vector2>{}));
}

void MovingEnemy::SetCustomData(const std::string& data)
{
    std::string error;
    _jumpPoints = JumpPoints::Parse(data, &error);
    // Empty data is the normal case of an enemy without points and is not reported. Unreadable
    // data leaves no points, so StartRoutine chooses the walk.
    if (!_jumpPoints && !data.empty() && !error.empty())
        Engine::Log::Warning(
            "[MovingEnemy] {}: jump points not read ({}); the enemy walks", GetGameObject().Name(), error);
}

void MovingEnemy::SetDirection(float direction)
{
    _direction = direction;
    // The picture is drawn facing right; a negative direction mirrors it.
    if (Engine::SpriteRenderer* sprite = _sprite.Get()) sprite->flipX = direction < 0;
}

void MovingEnemy::OnLevelLoaded(NotificationType, const Core::Notifications::NotificationParamsPtr&) { StartRoutine(); }

void MovingEnemy::StartRoutine()
{
    // An enemy of the level being cleared (destroyed at the end of this frame), or one that is
    // dead or hidden, stays still.
    if (IsDestroyed() || !GetGameObject().ActiveInHierarchy()) return;
    // A call refused above leaves _started false, so a later call can still start the enemy.
    if (_started) return;
    _started = true;
    // Hopping needs at least two points, which NextHop relies on as well.
    if (_jumpPoints && _jumpPoints->size() > 1)
        StartCoroutine(Jump_co());
    else
        StartCoroutine(Move_co());
}

float MovingEnemy::PictureWidth() const
{
    Engine::SpriteRenderer* sprite = _sprite.Get();
    return sprite ? sprite->WorldSize().x : 0;
}

void MovingEnemy::Walk(float deltaTime)
{
    float w = PictureWidth();
    float L = _gameSettings ? _gameSettings->levelWidth : 0;
    Engine::Vector2 p = GetTransform().Position();
    float x = p.x + deltaTime * _tuning.roamSpeed * _direction;
    // The picture's edge, not its centre, stops at the wall: with L = 10 and w = 1 the enemy turns
    // at x = 4.5.
    if (x + w / 2 > L / 2) {
        SetDirection(-1);
        x = (L - w) / 2;
    }
    if (x - w / 2 < -L / 2) {
        SetDirection(1);
        x = (w - L) / 2;
    }
    GetTransform().SetPosition({x, p.y});
    // The clock runs on across turns, so the steps do not restart at a wall. With two frames, 0.5
    // s / 0.15 gives step 3, and 3 % 2 shows frame 1.
    _walkClock += deltaTime;
    if (!_frames.walk.empty())
        if (Engine::SpriteRenderer* sprite = _sprite.Get())
            sprite->sprite = _frames.walk[static_cast<std::size_t>(_walkClock / WALK_FRAME_TIME) % _frames.walk.size()];
}

Engine::Routine MovingEnemy::Move_co()
{
    while (!_died) {
        Walk(Engine::Time::DeltaTime());
        co_await Engine::NextFrame{};
    }
}

// Runs up the points and back without repeating the ends. For 3 points, starting at 0, the index
// goes 1, 2, 1, 0: counter 3 gives 6 - 3 - 2 = 1 and counter 4 gives 0, then wraps to 0.
// pointCount must be at least 2, or the modulus is zero.
void MovingEnemy::NextHop(int& counter, int& index, int pointCount)
{
    counter = counter + 1;
    index = counter;
    if (counter >= pointCount) index = 2 * pointCount - counter - 2;
    counter = counter % (2 * pointCount - 2);
}

Engine::Routine MovingEnemy::Jump_co()
{
    const int n = static_cast<int>(_jumpPoints->size());
    // The first hop goes to this random point itself; NextHop is applied after it.
    int k = Engine::Random::Range(0, n);
    int counter = k;
    int index = k;
    while (!_died) {
        Engine::SpriteRenderer* sprite = _sprite.Get();
        if (sprite) {
            if (!_frames.squash.empty()) sprite->sprite = _frames.squash;
            co_await Engine::Tweens::Scale(sprite->GetTransform(), Engine::Vector2{1.15f, 0.7f}, 0.1f).WaitForCompletion();
        }
        // Fetched again because the renderer may have gone during the wait.
        if ((sprite = _sprite.Get())) {
            if (!_frames.jump.empty()) sprite->sprite = _frames.jump;
            co_await Engine::Tweens::Scale(sprite->GetTransform(), 1.0f, 0.025f)
                .SetEase(Engine::Ease::OutSine)
                .WaitForCompletion();
        }
        // n was taken at the start, while SetJumpPoints may have replaced the list since; an index
        // that no longer fits ends the hopping.
        if (!_jumpPoints || index < 0 || index >= static_cast<int>(_jumpPoints->size())) break;
        Engine::Vector2 target = (*_jumpPoints)[static_cast<std::size_t>(index)];
        // Dropping the oldest entry keeps the history at HOP_HISTORY; _hopCount goes on counting.
        if (_hops.size() >= HOP_HISTORY) _hops.erase(_hops.begin());
        _hops.push_back(index);
        ++_hopCount;
        // A hop straight up or down keeps the present facing.
        if (target.x != GetTransform().Position().x)
            SetDirection(target.x < GetTransform().Position().x ? -1.0f : 1.0f);
        co_await Engine::Tweens::Jump(GetTransform(), target, _tuning.jumpPower, 1, _tuning.jumpDuration)
            .SetEase(_tuning.jumpEase)
            .WaitForCompletion();
        // An enemy that died in mid-hop keeps the picture it has, and the loop ends after the
        // pause.
        if ((sprite = _sprite.Get()) && !_frames.idle.empty() && !_died) sprite->sprite = _frames.idle;
        NextHop(counter, index, n);
        co_await Engine::WaitForSeconds{_tuning.jumpPause};
    }
}
