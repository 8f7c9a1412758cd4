/*
 * Keeps the player's flags, counters and level progress on top of the preferences store. The
 * simple properties go to the store on each call, while the level list is loaded into memory by
 * Run, changed by CompleteCurrentLevel and written back as one JSON text. A damaged list is copied
 * aside and replaced by the levels' default progress. The preferences service must be injected
 * before use, whereas the game settings may be absent, in which case no default levels are added.
 */
#include "core/services/player_data_service.h"

#include "core/attributes/inject.h"
#include "core/services/damaged_preference_copy.h"
#include "core/services/i_preferences_service.h"
#include "core/services/preference_keys.h"
#include "core/settings/game_settings.h"

#include "utility/time_utils.h"

#include "engine/log.h"
#include "engine/type_name.h"

#include <algorithm>
#include <stdexcept>

namespace Core::Services {

using Data::PreferenceKeys;

void PlayerDataService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&PlayerDataService::_preferencesService);
    inject.Field(&PlayerDataService::_gameSettings);
}

bool PlayerDataService::IsNeedToShowRateUsDialog()
{
    return _preferencesService->GetBool(PreferenceKeys::IS_SHOW_RATE_DIALOG, false);
}
void PlayerDataService::SetIsNeedToShowRateUsDialog(bool value)
{
    _preferencesService->SetBool(PreferenceKeys::IS_SHOW_RATE_DIALOG, value);
}
bool PlayerDataService::IsGameRated() { return _preferencesService->GetBool(PreferenceKeys::IS_RATE_GAME, false); }
void PlayerDataService::SetIsGameRated(bool value)
{
    _preferencesService->SetBool(PreferenceKeys::IS_RATE_GAME, value);
}
// Stored inverted, so that a fresh installation (no key) reads as a first launch.
bool PlayerDataService::IsFirstLaunch()
{
    return !_preferencesService->GetBool(PreferenceKeys::IS_FIRST_LAUNCH, false);
}
void PlayerDataService::SetIsFirstLaunch(bool value)
{
    // Negated to match the getter: SetIsFirstLaunch(false) stores true under the key.
    _preferencesService->SetBool(PreferenceKeys::IS_FIRST_LAUNCH, !value);
}
std::int32_t PlayerDataService::FirstLaunchTimeStamp()
{
    return _preferencesService->GetInt(PreferenceKeys::FIRST_LAUNCH_TIMESTAMP, 0);
}
void PlayerDataService::SetFirstLaunchTimeStamp(std::int32_t value)
{
    _preferencesService->SetInt(PreferenceKeys::FIRST_LAUNCH_TIMESTAMP, value);
}
std::int32_t PlayerDataService::ShowRateUsTimeStamp()
{
    // With no stamp stored, CanShowRateUs measures from 0, so a missing offer looks like a very
    // old one.
    return _preferencesService->GetInt(PreferenceKeys::SHOW_RATE_US_TIMESTAMP, 0);
}
void PlayerDataService::SetShowRateUsTimeStamp(std::int32_t value)
{
    _preferencesService->SetInt(PreferenceKeys::SHOW_RATE_US_TIMESTAMP, value);
}
bool PlayerDataService::IsGdprApplied() { return _preferencesService->GetBool(PreferenceKeys::IS_GDPR_APPLIED, false); }
void PlayerDataService::SetIsGdprApplied(bool value)
{
    _preferencesService->SetBool(PreferenceKeys::IS_GDPR_APPLIED, value);
}
std::int32_t PlayerDataService::SessionCount()
{
    return _preferencesService->GetInt(PreferenceKeys::SESSIONS_COUNT, 0);
}
void PlayerDataService::SetSessionCount(std::int32_t value)
{
    _preferencesService->SetInt(PreferenceKeys::SESSIONS_COUNT, value);
}
std::int32_t PlayerDataService::LevelsCount() { return _preferencesService->GetInt(PreferenceKeys::LEVELS_COUNT, 0); }
void PlayerDataService::SetLevelsCount(std::int32_t value)
{
    _preferencesService->SetInt(PreferenceKeys::LEVELS_COUNT, value);
}
std::int32_t PlayerDataService::LastLevel()
{
    const std::int32_t stored = _preferencesService->GetInt(PreferenceKeys::LAST_LEVEL, 0);
    // Only the returned value is clamped and the store keeps its own, so a stored -5 reads as
    // level 0 on each call.
    const std::int32_t level = std::clamp(stored, 0, MAX_LEVEL);
    // A damaged or hand-edited store: play the nearest real level, and say so once per value.
    if (level != stored && stored != _lastLevelWarned) {
        // Holds just the latest value warned about, so another warning comes only when a different
        // bad value is read.
        _lastLevelWarned = stored;
        LogWarning("Stored \"{0}\" is {1}, outside 0..{2}; playing level {3}", PreferenceKeys::LAST_LEVEL, stored,
            MAX_LEVEL, level);
    }
    return level;
}
void PlayerDataService::SetLastLevel(std::int32_t value)
{
    // Stored as given; the range is applied when LastLevel reads it back.
    _preferencesService->SetInt(PreferenceKeys::LAST_LEVEL, value);
}

bool PlayerDataService::CanShowRateUs()
{
    if (IsGameRated()) return false;
    // 64-bit difference: a stamp from a damaged store must not overflow the comparison.
    const std::int64_t sinceOffer
        = static_cast<std::int64_t>(Utility::TimeUtils::GetTimestamp("s")) - ShowRateUsTimeStamp();
    // The interval has to be exceeded; a difference exactly equal to it still answers no.
    if (sinceOffer <= RATE_US_INTERVAL_SECONDS) return false;
    const auto completed = std::count_if(
        _levelStatusList.begin(), _levelStatusList.end(), [](const LevelStatus& s) { return s.Complete; });
    // At least three completed levels are needed, wherever they stand in the list.
    return completed > 2;
}

bool PlayerDataService::IsLevelComplete(std::int32_t level)
{
    // Checked before the cast, which would turn -1 into a huge index and lose the real number from
    // the message. An index past the end throws the same exception type from at().
    if (level < 0) throw std::out_of_range("level index " + std::to_string(level) + " is outside the progress list");
    return _levelStatusList.at(static_cast<std::size_t>(level)).Complete;
}

// Records a win on the level that LastLevel returns, so the caller must have set that level
// beforehand. The level index is also the position in the list: a win on level 4 updates entry 4
// and unlocks entry 5.
void PlayerDataService::CompleteCurrentLevel(std::int32_t stars)
{
    const std::int32_t level = LastLevel();
    if (level < 0) throw std::out_of_range("level index " + std::to_string(level) + " is outside the progress list");
    const auto index = static_cast<std::size_t>(level);
    // A level beyond the list (a damaged list reseeded while the player was further on, or a
    // start at a later level) grows the list in the usual steps until it covers the level, so
    // that no win is ever dropped.
    while (index >= _levelStatusList.size()) _levelStatusList.resize(_levelStatusList.size() + LEVELS_APPENDED);
    LevelStatus& current = _levelStatusList[index];
    current.Complete = true;
    // A worse run leaves the better earlier result, and nothing is written.
    if (stars < current.Stars) return;
    // An equal result gets here too, so repeating a level with the same stars unlocks the next one
    // and saves again.
    current.Stars = stars;
    // Winning the last entry, say index 9 of 10, first grows the list so that index 10 exists.
    // Resizing may move the elements, so `current` must not be used from here on.
    if (index + 1 >= _levelStatusList.size()) _levelStatusList.resize(_levelStatusList.size() + LEVELS_APPENDED);
    _levelStatusList[index + 1].Unlocked = true;
    SaveLevelsProgress();
}

void PlayerDataService::Run()
{
    // Loaded before the base class's Run, so whatever that sets off already finds the progress in
    // place.
    LoadLevelsProgress();
    Service::Run();
}

// Appends default entries for the levels from index `from` onwards. With 30 stored entries and 50
// levels in the settings it adds entries 30 to 49, so levels new to this player get their authored
// state; a stored list that is as long or longer stays as it is.
void PlayerDataService::SeedAuthoredLevels(std::size_t from)
{
    if (!_gameSettings) return;
    const auto& levels = _gameSettings->Levels;
    _levelStatusList.reserve(levels.size());
    for (std::size_t i = from; i < levels.size(); ++i) {
        const LevelStatus& seed = levels[i].DefaultLevelStatus;
        // Unlocked and Stars come from the settings, but a seeded level starts as not completed
        // whatever its seed says.
        _levelStatusList.push_back({.Unlocked = seed.Unlocked, .Stars = seed.Stars, .Complete = false});
    }
}

void PlayerDataService::LoadLevelsProgress()
{
    // Lets a repeated load start afresh instead of adding to the previous list.
    _levelStatusList.clear();
    const std::string text = _preferencesService->GetString(PreferenceKeys::LEVELS_PROGRESS, "");
    // Having no stored progress is normal for a new player, so it goes straight to seeding without
    // an error.
    if (!text.empty()) {
        std::string error;
        if (std::optional<std::vector<LevelStatus>> stored = ProgressFromJson(text, &error)) {
            _levelStatusList = std::move(*stored);
        } else {
            // The stored text stays in the store until the next completion overwrites it; the
            // copy outlives that.
            auto copy = DamagedPreferenceCopy::Keep(PreferenceKeys::LEVELS_PROGRESS, text);
            LogError(
                "Stored \"{0}\" is damaged ({1}); starting from the levels' default progress. The damaged text is kept in {2}",
                PreferenceKeys::LEVELS_PROGRESS, error,
                copy ? copy->string() : std::string("no file (it could not be written)"));
        }
    }
    // Serves every outcome: after missing or damaged text the list is empty and seeding starts at
    // 0, and after a good read only the levels beyond the stored ones are added.
    SeedAuthoredLevels(_levelStatusList.size());
}

void PlayerDataService::SaveLevelsProgress()
{
    // Rewrites the whole list as one text; when it reaches the disk is left to the preferences
    // service.
    _preferencesService->SetString(PreferenceKeys::LEVELS_PROGRESS, ProgressToJson(_levelStatusList));
}

std::string PlayerDataService::ProgressToJson(const std::vector<LevelStatus>& list)
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const LevelStatus& status : list) items.push_back(status);
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // The list sits inside an object, as {"Items":[...]}, which is the shape ProgressFromJson
    // requires.
    root["Items"] = std::move(items);
    return root.dump();
}

// Gives the complete list or nothing: a single malformed entry rejects the text, while a number of
// stars outside the range is repaired and counted.
std::optional<std::vector<LevelStatus>> PlayerDataService::ProgressFromJson(std::string_view text, std::string* error)
{
    auto fail = [error](std::string reason) -> std::optional<std::vector<LevelStatus>> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // The last argument turns parse exceptions off, so a syntax error arrives as a discarded
    // value, tested on the next line.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("not JSON");
    if (!root.is_object()) return fail("not an object");
    auto items = root.find("Items");
    if (items == root.end()) return fail("no Items");
    if (!items->is_array()) return fail("Items is not a list");
    std::vector<LevelStatus> list;
    list.reserve(items->size());
    int clampedStars = 0;
    for (const auto& item : *items) {
        if (!item.is_object()) return fail("an entry is not an object");
        try {
            // A copy, because the entry is reached through a const reference and its Stars may be
            // replaced before conversion.
            nlohmann::ordered_json entry = item;
            if (auto stars = entry.find("Stars"); stars != entry.end() && stars->is_number()) {
                // Stars mean 0 to 3; a stored -7 or 1e20 is damage, not a result to keep or to
                // convert (1e20 does not fit an integer).
                const double value = stars->get<double>();
                // The limits are tested on the double, and only a value between them is cast: -7
                // gives 0, 1e20 gives MAX_STARS and 2.5 is cut to 2.
                const int clamped = !(value > 0) ? 0 : value >= MAX_STARS ? MAX_STARS : static_cast<int>(value);
                // A fraction counts as clamped as well, since 2 differs from the stored 2.5.
                if (clamped != value) ++clampedStars;
                *stars = clamped;
            }
            list.push_back(entry.get<LevelStatus>());
        } catch (const std::exception& e) {
            // An entry whose conversion throws makes the whole text count as damaged, with the
            // exception's message as the reason.
            return fail(e.what());
        }
    }
    // One warning covers the whole text, giving the number of entries changed.
    if (clampedStars > 0)
        Engine::Log::Warning("[{0}] Stored \"{1}\" has stars outside 0..{2} in {3} entries; they are clamped",
            Engine::TypeName<PlayerDataService>(), PreferenceKeys::LEVELS_PROGRESS, MAX_STARS, clampedStars);
    return list;
}

}  // namespace Core::Services
