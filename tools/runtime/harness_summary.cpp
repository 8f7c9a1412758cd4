#include "harness_summary.h"

#include "game/game_controller.h"
#include "game/player.h"

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/world.h"

#include <cmath>

void InstallHarnessSummary(Engine::Runtime& runtime)
{
    runtime.Summary()["height"] = 0.0;
    // The hook lives as long as the world, which the runtime owns. The hero is looked for in the
    // scene only while none is known: a search of the whole scene every frame costs more than the
    // rest of a headless frame.
    runtime.GetWorld().AddHook(Engine::FramePhase::EndOfFrame, [&runtime, known = Engine::WeakRef<Player>()]() mutable {
        auto& height = runtime.Summary()["height"];
        const Player* hero = known.Get();
        if (!hero) {
            hero = runtime.GetWorld().FindObjectOfType<Player>(true);
            known = hero;
        }
        if (!hero) {
            height = 0.0;
            return;
        }
        if (GameController::CurrentGameState != GameState::Playing) return;
        height = std::round(static_cast<double>(hero->MaxHeight()) * 100) / 100;
    });
}
