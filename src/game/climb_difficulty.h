#pragma once
// How the climb gets harder with height: a table of heights (world units, one a metre) with the
// generator's four chances at each, read from an asset. Between two entries the chances run
// linearly; below the first and above the last they stay at that entry's. The first entry is
// meant to be the generator's own constants at height 0.
//
//   { "entries": [ { "height": 0, "occupancy": 0.4, "trampoline": 0.95, "broken": 0.75, "enemy": 0.97 },
//                  { "height": 500, ... } ] }
//
// An entry out of order (not higher than the one before) or with a chance outside [0, 1] (an
// occupancy of 0 included: a row needs somewhere to be) is left out with an error in the log;
// without a usable entry the table is the constants alone.

#include "game/level_generator.h"

#include "engine/field_reader.h"

#include <string_view>
#include <vector>

class ClimbDifficulty {
public:
    static constexpr const char* ASSET = "settings/climb_difficulty.json";
    static constexpr const char* LOG_PREFIX = "[ClimbDifficulty] ";

    struct Entry {
        float height = 0;
        float occupancy = LevelGenerator::OCCUPIED_CHANCE;
        float trampoline = LevelGenerator::TRAMPOLINE_DRAW;
        float broken = LevelGenerator::BROKEN_DRAW;
        float enemy = LevelGenerator::ENEMY_DRAW;
    };

    // The table read from `asset` under the resources' root.
    static ClimbDifficulty Load(std::string_view asset = ASSET);
    // The table from its JSON text (`source` names it in the log).
    static ClimbDifficulty Parse(std::string_view text, std::string_view source);

    LevelGenerator::Chances At(float height) const;
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    static ClimbDifficulty Read(const Engine::Json::Value& json, Engine::Json::Reader& reader);

    std::vector<Entry> _entries;
};
