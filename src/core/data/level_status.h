#pragma once
// The progress of one level; also the element of the persisted progress list, whose JSON has
// these fields in this order: {"Unlocked":false,"Stars":0,"Complete":false}.

#include "engine/json_record.h"

#include <cstdint>

struct LevelStatus {
    bool Unlocked = false;
    std::int32_t Stars = 0;  // best stars won in one run, 0..3
    bool Complete = false;

    bool operator==(const LevelStatus&) const = default;
};
ENGINE_JSON_RECORD(LevelStatus, Unlocked, Stars, Complete)
