#pragma once
// What the game controller passes to the victory dialog with ShowView: the stars won (0..3),
// the 0-based level index and the hero's sprite as drawn at the finish. The dialog also takes
// the same three values as a std::tuple<int, int, Engine::SpriteRenderer*>.

#include "engine/object.h"
#include "engine/sprite_renderer.h"

namespace UI {

struct VictoryDialogData {
    int stars = 0;
    int levelIndex = 0;
    Engine::WeakRef<Engine::SpriteRenderer> sprite;
};

}  // namespace UI
