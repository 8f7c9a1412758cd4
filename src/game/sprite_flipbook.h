#pragma once
// Cycles a sprite renderer through picture frames at a fixed rate (the jetpack's flames).

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

#include <vector>

class SpriteFlipbook : public Engine::Component {
public:
    void Setup(Engine::SpriteRenderer* target, std::vector<Engine::Sprite> frames, float frameTime);
    void Update() override;

private:
    Engine::WeakRef<Engine::SpriteRenderer> _target;
    std::vector<Engine::Sprite> _frames;
    float _frameTime = 0.08f;
    float _clock = 0;
};
