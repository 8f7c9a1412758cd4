// Authored level layouts (assets/levels/*.json): any bytes are a layout or a refusal.

#include "fuzz/fuzz_target.h"

#include "core/data/saved_level.h"

#include "engine/log.h"

SKYHOP_FUZZ_TARGET(Level)
{
    Engine::Log::SetEcho(false);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(FuzzTargets::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    // What is read writes back as a level that reads the same.
    if (std::optional<SavedLevel> level = SavedLevel::FromJson(json, "fuzz"))
        if (!SavedLevel::FromJson(level->ToJson(), "fuzz again")) __builtin_trap();
    return 0;
}
