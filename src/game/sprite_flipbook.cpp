#include "game/sprite_flipbook.h"

#include "engine/time.h"

void SpriteFlipbook::Setup(Engine::SpriteRenderer* target, std::vector<Engine::Sprite> frames, float frameTime)
{
    _target = target;
    _frames = std::move(frames);
    // Every frame is rasterised when the target is prepared, not as the book first turns to it.
    if (target) target->alternates = _frames;
    _frameTime = frameTime > 0 ? frameTime : 0.08f;
}

void SpriteFlipbook::Update()
{
    Engine::SpriteRenderer* target = _target.Get();
    if (!target || _frames.empty()) return;
    _clock += Engine::Time::DeltaTime();
    auto index = static_cast<std::size_t>(_clock / _frameTime) % _frames.size();
    Engine::Vector2 size = target->sprite.size;
    target->sprite = _frames[index];
    if (target->sprite.size == Engine::Vector2{}) target->sprite.size = size;
}
