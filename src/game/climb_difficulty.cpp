/*
 * Turns a JSON table into the generator's chances for a given height. Load and Parse differ only
 * in where the text comes from; both pass the parsed object to Read, which keeps the usable
 * entries in rising order. At relies on that order to find the two entries around a height and mix
 * them.
 */
#include "game/climb_difficulty.h"

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/resources.h"

#include <cmath>
#include <optional>

ENGINE_JSON_RECORD(ClimbDifficulty::Entry, height, occupancy, trampoline, broken, enemy)

namespace {

struct Table {
    std::vector<ClimbDifficulty::Entry> entries;
};
// The entries are read one by one as records; an element that is not an object is left out.
inline const Engine::Json::Fields<Table>& EngineJsonFields(const Table*)
{
    static const auto fields = Engine::Json::Fields<Table>().Add(
        "entries", &Table::entries, Engine::Json::FieldsOf<ClimbDifficulty::Entry>());
    return fields;
}

// Rejects NaN and infinity as well as values outside 0 to 1; `positive` also rules out 0.
bool IsChance(float value, bool positive)
{
    return std::isfinite(value) && value >= 0 && value <= 1 && (!positive || value > 0);
}

}  // namespace

ClimbDifficulty ClimbDifficulty::Load(std::string_view asset)
{
    Engine::Json::Reader reader(LOG_PREFIX, std::string(asset));
    std::optional<Engine::Json::Value> json = reader.LoadObject(asset);
    // A missing or unreadable table gives an empty one, for which At returns the generator's
    // default chances.
    return json ? Read(*json, reader) : ClimbDifficulty();
}

ClimbDifficulty ClimbDifficulty::Parse(std::string_view text, std::string_view source)
{
    Engine::Json::Reader reader(LOG_PREFIX, std::string(source));
    std::optional<Engine::Json::Value> json = reader.ParseObject(text);
    return json ? Read(*json, reader) : ClimbDifficulty();
}

ClimbDifficulty ClimbDifficulty::Read(const Engine::Json::Value& json, Engine::Json::Reader& reader)
{
    ClimbDifficulty difficulty;
    const Table table = Engine::Json::FieldsOf<Table>().Read(json, reader);
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const Entry& e = table.entries[i];
        // Compared with the last entry kept, not the last one read: of heights 0, 500, 300 and
        // 400, both 300 and 400 are dropped. An equal height is dropped too, which keeps the
        // division in At from being by zero.
        const bool ordered
            = std::isfinite(e.height) && (difficulty._entries.empty() || e.height > difficulty._entries.back().height);
        if (!ordered || !IsChance(e.occupancy, true) || !IsChance(e.trampoline, false) || !IsChance(e.broken, false)
            || !IsChance(e.enemy, false)) {
            Engine::Log::Error("{}{}: entry {} is out of order or has a chance outside 0..1; it is left out",
                LOG_PREFIX, reader.File(), i);
            continue;
        }
        difficulty._entries.push_back(e);
    }
    return difficulty;
}

LevelGenerator::Chances ClimbDifficulty::At(float height) const
{
    auto chances = [](const Entry& e) { return LevelGenerator::Chances{e.occupancy, e.trampoline, e.broken, e.enemy}; };
    if (_entries.empty()) return {};
    if (height <= _entries.front().height) return chances(_entries.front());
    for (std::size_t i = 1; i < _entries.size(); ++i) {
        const Entry& a = _entries[i - 1];
        const Entry& b = _entries[i];
        if (height > b.height) continue;
        // With occupancy 0.4 at height 0 and 0.2 at 500, height 250 gives t = 0.5 and an occupancy
        // of 0.3.
        const float t = (height - a.height) / (b.height - a.height);
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        return {mix(a.occupancy, b.occupancy), mix(a.trampoline, b.trampoline), mix(a.broken, b.broken),
            mix(a.enemy, b.enemy)};
    }
    return chances(_entries.back());
}
