#include "autoplay.h"

#include "autoplay_bot.h"
#include "autoplay_referee.h"

#include "core/services/preference_keys.h"
#include "game/climb_controller.h"
#include "game/endless_course.h"

#include "engine/harness_options.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/runtime.h"

#include <memory>

void ApplyHarnessLevel(const Engine::HarnessOptions& options)
{
    if (options.level < 0) return;
    Engine::PreferenceStore::Shared().SetInt(Data::PreferenceKeys::LAST_LEVEL, options.level);
    Engine::Log::Info("[Autoplay] Starting on level {}", options.level);
}

void InstallAutoplayBot(Engine::Runtime& runtime)
{
    // Both live for the run and go before the runtime does.
    auto bot = std::make_shared<std::unique_ptr<AutoplayBot>>(std::make_unique<AutoplayBot>(runtime));
    AutoplayBot* player = bot->get();
    // The climb is refereed as the endless course is; its result dialog is answered with a retry.
    const bool endless = runtime.GetOptions().scene == EndlessCourse::SCENE_NAME
        || runtime.GetOptions().scene == ClimbController::SCENE_NAME;
    auto referee = std::make_shared<std::unique_ptr<AutoplayReferee>>(std::make_unique<AutoplayReferee>(
        runtime, AutoplayReferee::FRAME_LIMIT, [player] { return player->ThinkingSeconds(); }, endless));
    runtime.AddShutdownHook([bot, referee] {
        bot->reset();
        referee->reset();
    });
}
