#pragma once
// The ten kinds of level object; each is built from one template of the catalogue.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LevelObjectId : std::int32_t {
    Platform = 0,
    PlatformBroken = 1,
    PlatformTrampoline = 2,
    EnemyNinja1 = 3,
    EnemyNinja2 = 4,
    RiceStar = 5,
    Finish = 6,
    BoosterBubble = 7,
    BoosterJetpack = 8,
    BoosterShuriken = 9,
};

inline constexpr std::array<std::string_view, 10> LEVEL_OBJECT_ID_NAMES
    = {"Platform", "PlatformBroken", "PlatformTrampoline", "EnemyNinja1", "EnemyNinja2", "RiceStar", "Finish",
        "BoosterBubble", "BoosterJetpack", "BoosterShuriken"};

// "PlatformBroken" for LevelObjectId::PlatformBroken; the number as text outside the list.
inline std::string_view EnumName(LevelObjectId id)
{
    auto i = static_cast<std::int32_t>(id);
    if (i >= 0 && i < static_cast<std::int32_t>(LEVEL_OBJECT_ID_NAMES.size()))
        return LEVEL_OBJECT_ID_NAMES[static_cast<std::size_t>(i)];
    thread_local std::string number;
    number = std::to_string(i);
    return number;
}

// The kind named `text`, or nothing.
inline std::optional<LevelObjectId> ParseLevelObjectId(std::string_view text)
{
    for (std::size_t i = 0; i < LEVEL_OBJECT_ID_NAMES.size(); ++i)
        if (LEVEL_OBJECT_ID_NAMES[i] == text) return static_cast<LevelObjectId>(i);
    return std::nullopt;
}

// The kind numbered `value`, or nothing.
inline std::optional<LevelObjectId> LevelObjectIdFromInt(long long value)
{
    if (value < 0 || value >= static_cast<long long>(LEVEL_OBJECT_ID_NAMES.size())) return std::nullopt;
    return static_cast<LevelObjectId>(value);
}
