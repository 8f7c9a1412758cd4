/*
 * Converts level object kinds to and from names and numbers through one table indexed by the
 * enum's value.
 */
#include "game/level_object_id.h"

#include <array>
#include <string>

namespace {

// The order must follow the enum's values, since the index is the value: entry 1 is
// PlatformBroken.
constexpr std::array<std::string_view, 10> NAMES = {"Platform", "PlatformBroken", "PlatformTrampoline",
    "EnemyNinja1", "EnemyNinja2", "RiceStar", "Finish", "BoosterBubble", "BoosterJetpack", "BoosterShuriken"};

}  // namespace

std::string_view EnumName(LevelObjectId id)
{
    auto i = static_cast<std::int32_t>(id);
    if (i >= 0 && i < static_cast<std::int32_t>(NAMES.size())) return NAMES[static_cast<std::size_t>(i)];
    // The returned view points into this string, so it holds until the same thread next asks for
    // an unlisted id.
    thread_local std::string number;
    number = std::to_string(i);
    return number;
}

std::optional<LevelObjectId> ParseLevelObjectId(std::string_view text)
{
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == text) return static_cast<LevelObjectId>(i);
    return std::nullopt;
}

std::optional<LevelObjectId> LevelObjectIdFromInt(long long value)
{
    // Checked before narrowing: 4294967296 cast straight to 32 bits would become 0, a valid kind.
    if (value < 0 || value >= static_cast<long long>(NAMES.size())) return std::nullopt;
    return static_cast<LevelObjectId>(value);
}
