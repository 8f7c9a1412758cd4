#include "harness_summary.h"

#include "game/game_controller.h"
#include "game/player.h"

#include "engine/runtime.h"
#include "engine/world.h"

#include <cmath>

void InstallHarnessSummary(Engine::Runtime& runtime)
{
    runtime.Summary()["height"] = 0.0;
    // The hook lives as long as the world, which the runtime owns.
    runtime.GetWorld().AddHook(Engine::FramePhase::EndOfFrame, [&runtime] {
        auto& height = runtime.Summary()["height"];
        const Player* hero = runtime.GetWorld().FindObjectOfType<Player>(true);
        if (!hero) {
            height = 0.0;
            return;
        }
        if (GameController::CurrentGameState != GameState::Playing) return;
        height = std::round(static_cast<double>(hero->MaxHeight()) * 100) / 100;
    });
}
