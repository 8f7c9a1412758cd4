// The texts the game keeps in the preference store: the level progress ("levels_progress") and
// the options ("game_options"). What is read writes back to text that reads the same.

#include "fuzz/fuzz_target.h"

#include "core/services/game_options.h"
#include "core/services/player_data_service.h"

#include "engine/json_record.h"
#include "engine/log.h"

SKYHOP_FUZZ_TARGET(PreferenceRows)
{
    Engine::Log::SetEcho(false);
    const std::string_view text = FuzzTargets::Text(data, size);
    using Core::Services::PlayerDataService;
    if (auto progress = PlayerDataService::ProgressFromJson(text)) {
        for (const LevelStatus& status : *progress)
            if (status.Stars < 0 || status.Stars > PlayerDataService::MAX_STARS) __builtin_trap();
        auto again = PlayerDataService::ProgressFromJson(PlayerDataService::ProgressToJson(*progress));
        if (!again || *again != *progress) __builtin_trap();
    }
    if (auto options = Engine::Json::FromString<Data::GameOptions>(text)) {
        auto again = Engine::Json::FromString<Data::GameOptions>(Engine::Json::ToString(*options));
        if (!again || again->Sound != options->Sound || again->Music != options->Music
            || again->Vibration != options->Vibration)
            __builtin_trap();
    }
    return 0;
}
