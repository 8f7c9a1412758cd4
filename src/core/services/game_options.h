#pragma once
// The player's three switches, stored under "game_options" as
// {"Sound":true,"Music":true,"Vibration":true} (these members, in this order, no whitespace).

#include "engine/json_record.h"

namespace Data {

struct GameOptions {
    bool Sound = true;
    bool Music = true;
    bool Vibration = true;

    bool operator==(const GameOptions&) const = default;
};
ENGINE_JSON_RECORD(GameOptions, Sound, Music, Vibration)

}  // namespace Data
