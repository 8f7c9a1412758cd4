#pragma once
// Flips its node's sprite through a list of frames, one every `Interval` seconds of game time
// (it stands still while the game is paused).

#include "engine/component.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

#include <vector>

namespace UI {

class SpriteSwitcher final : public Engine::Component {
public:
    float Interval = 0.25f;
    int Index = 0;
    float Timer = 0;
    std::vector<Engine::Sprite> SpriteFrames;
    Engine::WeakRef<Engine::SpriteRenderer> spriteRenderer;

    void Awake() override;
    void Update() override;
};

}  // namespace UI
