#pragma once
// The ten kinds of level object; each is built from one template of the catalogue.

#include <cstdint>
#include <optional>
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

// "PlatformBroken" for LevelObjectId::PlatformBroken; the number as text outside the list.
std::string_view EnumName(LevelObjectId id);
// The kind named `text`, or nothing.
std::optional<LevelObjectId> ParseLevelObjectId(std::string_view text);
// The kind numbered `value`, or nothing.
std::optional<LevelObjectId> LevelObjectIdFromInt(long long value);
