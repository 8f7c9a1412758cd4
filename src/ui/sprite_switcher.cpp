/*
 * Counts down game time and steps to the next frame, wrapping at the end.
 */
#include "ui/sprite_switcher.h"

#include "engine/time.h"

namespace UI {

void SpriteSwitcher::Awake() { spriteRenderer = GetComponent<Engine::SpriteRenderer>(); }

void SpriteSwitcher::Update()
{
    Timer -= Engine::Time::DeltaTime();
    if (Timer > 0) return;
    Timer = Interval;
    Engine::SpriteRenderer* drawer = spriteRenderer.Get();
    if (SpriteFrames.empty()) {
        if (drawer) drawer->sprite = {};
        return;
    }
    // Advances before drawing: from Index 0 with three frames, the order is 1, 2, 0.
    Index = (Index + 1) % static_cast<int>(SpriteFrames.size());
    if (drawer) drawer->sprite = SpriteFrames[static_cast<std::size_t>(Index)];
}

}  // namespace UI
