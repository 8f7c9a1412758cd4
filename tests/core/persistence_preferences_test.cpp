/*
 * Checks what the preference, player data and game option services leave in the preference store:
 * the text of the key, the stored kind, the value, and when it becomes durable. The fixture adds
 * the three services, wires and runs them, and the tests write through them. Results are read back
 * through the preferences service or straight from the shared store. The direct reads show the
 * real encoding, which a round trip through a single service would hide. The last tests reset the
 * store, as a restart would, and follow a win from the log into the file.
 */
#include "persistence_fixture.h"

#include "core/services/game_options_service.h"
#include "core/services/player_data_service.h"
#include "core/services/preference_keys.h"
#include "core/services/preferences_service.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <variant>

namespace {

using Core::Services::GameOptionsService;
using Core::Services::PlayerDataService;
using Core::Services::PreferencesService;
using Core::Services::PreferenceValue;
using Data::PreferenceKeys;
using Kind = Engine::PreferenceStore::Kind;

class Preferences : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Fixes the number of items in the LEVELS_PROGRESS text expected below: three levels,
        // three entries.
        AuthorLevels(3);
        prefs = Add<PreferencesService>();
        options = Add<GameOptionsService>();
        player = Add<PlayerDataService>();
        // A service added to this fixture belongs above this line, since wiring and running both
        // come after the adds.
        Wire();
        RunAll();
    }
    PreferencesService* prefs = nullptr;
    GameOptionsService* options = nullptr;
    PlayerDataService* player = nullptr;
};

// Every key the game knows, with how the game writes it and what the store then holds. Keys the
// game reserves but never uses have no writer.
struct KeyCase {
    // Used only to label failures with the row they come from.
    std::string_view constant;
    // The text behind the constant is compared with a literal spelled out in the table. Changing a
    // constant's text would leave values already saved under the old key unread, so the literal
    // makes such a change fail here.
    std::string_view key;
    const char* expectedKey;
    // Null for a key without a writer. The last loop then expects that key to be absent from the
    // store.
    std::function<void(PlayerDataService&, GameOptionsService&)> write;
    // This and the stored value are compared only for rows that have a writer.
    Kind kind = Kind::None;
    PreferenceValue stored{};
};

// The writers run in table order on the same services, so state carries over from row to row. Each
// write is checked at once, and a second pass over the table looks at the finished store, where a
// key written as a side effect of another row would show up.
TEST_F(Preferences, EveryKeyAndItsEncoding)
{
    // SESSIONS_COUNT adds one to the current count, and its expected 1 means the fixture starts at
    // 0. LAST_LEVEL writes 0, so it also shows that a zero is stored as a value and not treated as
    // an absent key.
    const std::vector<KeyCase> table = {
        {"GAME_OPTIONS", PreferenceKeys::GAME_OPTIONS, "game_options", [](auto&, auto& o) { o.SetMusic(false); },
            Kind::String, std::string(R"({"Sound":true,"Music":false,"Vibration":true})")},
        {"LANGUAGE", PreferenceKeys::LANGUAGE, "language", nullptr},
        {"LEVEL_GAME_BOARD_DATA", PreferenceKeys::LEVEL_GAME_BOARD_DATA, "level_game_board_data", nullptr},
        {"PLAYER_LAST_LEVEL", PreferenceKeys::PLAYER_LAST_LEVEL, "player_last_level", nullptr},
        {"PLAYER_LAST_SCORE", PreferenceKeys::PLAYER_LAST_SCORE, "player_last_score", nullptr},
        {"PLAYER_BEST_SCORE", PreferenceKeys::PLAYER_BEST_SCORE, "player_best_score", nullptr},
        {"PLAYER_LAST_MOVE", PreferenceKeys::PLAYER_LAST_MOVE, "player_last_move", nullptr},
        {"PLAYER_LAST_LEVEL_PROGRESS", PreferenceKeys::PLAYER_LAST_LEVEL_PROGRESS, "player_last_level_progress", nullptr},
        {"TOTAL_DESTROYS", PreferenceKeys::TOTAL_DESTROYS, "player_total_destroys", nullptr},
        {"PLAYER_COMPLETED_LEVELS", PreferenceKeys::PLAYER_COMPLETED_LEVELS, "player_completed_levels", nullptr},
        {"PLAYER_STARTED_LEVELS", PreferenceKeys::PLAYER_STARTED_LEVELS, "player_started_levels", nullptr},
        {"IS_SHOW_RATE_DIALOG", PreferenceKeys::IS_SHOW_RATE_DIALOG, "is_show_rate_dialog",
            [](auto& p, auto&) { p.SetIsNeedToShowRateUsDialog(true); }, Kind::Int, 1},
        {"IS_RATE_GAME", PreferenceKeys::IS_RATE_GAME, "is_rate_game", [](auto& p, auto&) { p.SetIsGameRated(true); },
            Kind::Int, 1},
        {"RATE_US_SHOW_COUNT", PreferenceKeys::RATE_US_SHOW_COUNT, "rate_us_show_count", nullptr},
        // Inverted: the store holds true once the first launch is over.
        {"IS_FIRST_LAUNCH", PreferenceKeys::IS_FIRST_LAUNCH, "is_first_launch",
            [](auto& p, auto&) { p.SetIsFirstLaunch(false); }, Kind::Int, 1},
        {"FIRST_LAUNCH_TIMESTAMP", PreferenceKeys::FIRST_LAUNCH_TIMESTAMP, "first_launch_timestamp",
            [](auto& p, auto&) { p.SetFirstLaunchTimeStamp(1767225600); }, Kind::Int, 1767225600},
        {"SESSIONS_COUNT", PreferenceKeys::SESSIONS_COUNT, "sessions_count",
            [](auto& p, auto&) { p.SetSessionCount(p.SessionCount() + 1); }, Kind::Int, 1},
        {"LEVELS_COUNT", PreferenceKeys::LEVELS_COUNT, "levels_count", [](auto& p, auto&) { p.SetLevelsCount(7); },
            Kind::Int, 7},
        {"SHOW_RATE_US_TIMESTAMP", PreferenceKeys::SHOW_RATE_US_TIMESTAMP, "show_rate_us_timestamp",
            [](auto& p, auto&) { p.SetShowRateUsTimeStamp(1767312000); }, Kind::Int, 1767312000},
        {"HELP_COUNT", PreferenceKeys::HELP_COUNT, "help_count", nullptr},
        {"LEVEL_COMPLETED_COUNT", PreferenceKeys::LEVEL_COMPLETED_COUNT, "level_completed_count", nullptr},
        {"LEVEL_COUNT", PreferenceKeys::LEVEL_COUNT, "level_count", nullptr},
        {"IS_GDPR_APPLIED", PreferenceKeys::IS_GDPR_APPLIED, "is_gdpr_applied",
            [](auto& p, auto&) { p.SetIsGdprApplied(true); }, Kind::Int, 1},
        {"PLAYER_BOOSTER_COUNT", PreferenceKeys::PLAYER_BOOSTER_COUNT, "player_booster", nullptr},
        {"PLAYER_BOOSTER_AVAILABILITY", PreferenceKeys::PLAYER_BOOSTER_AVAILABILITY, "player_booster_availability",
            nullptr},
        {"PLAYER_BOOSTER_USE_COUNT", PreferenceKeys::PLAYER_BOOSTER_USE_COUNT, "player_booster_use_count", nullptr},
        {"CONGRATS_COUNT", PreferenceKeys::CONGRATS_COUNT, "congrats_count", nullptr},
        {"LEVEL_TIME", PreferenceKeys::LEVEL_TIME, "level_time", nullptr},
        {"TUTORIAL_STAGE", PreferenceKeys::TUTORIAL_STAGE, "tutorial_stage", nullptr},
        {"LEVEL_SESSION_COUNT", PreferenceKeys::LEVEL_SESSION_COUNT, "level_session_count", nullptr},
        {"PLAYER_CHIPS_CREATED", PreferenceKeys::PLAYER_CHIPS_CREATED, "player_chips_created", nullptr},
        // Completing level 0 (3 authored, level 0 unlocked by design) with 2 stars.
        {"LEVELS_PROGRESS", PreferenceKeys::LEVELS_PROGRESS, "levels_progress",
            [](auto& p, auto&) { p.CompleteCurrentLevel(2); }, Kind::String,
            std::string(R"({"Items":[{"Unlocked":true,"Stars":2,"Complete":true},)"
                        R"({"Unlocked":true,"Stars":0,"Complete":false},)"
                        R"({"Unlocked":false,"Stars":0,"Complete":false}]})")},
        {"LAST_LEVEL", PreferenceKeys::LAST_LEVEL, "last_level", [](auto& p, auto&) { p.SetLastLevel(0); }, Kind::Int, 0},
        {"SOFT_TUTOR_COMPLETE", PreferenceKeys::SOFT_TUTOR_COMPLETE, "soft_tutor_complete", nullptr},
    };
    // Catches a row lost or added by accident; the number has to change together with the table.
    ASSERT_EQ(table.size(), 34u);

    for (const KeyCase& row : table) {
        SCOPED_TRACE(std::string(row.constant));
        EXPECT_EQ(row.key, row.expectedKey);
        // A key without a writer has had its text checked by now, and nothing more can be asked of
        // it in this loop.
        if (!row.write) continue;
        row.write(*player, *options);
        // The kind is asked of the store itself, which is how flags set with true turn out to be
        // integers.
        EXPECT_EQ(Store().KindOf(row.key), row.kind);
        EXPECT_EQ(prefs->GetValue(row.key, PreferenceValue{}), row.stored);
    }
    // Nothing else was written: exactly the keys with a writer are in the store.
    for (const KeyCase& row : table) EXPECT_EQ(Store().HasKey(row.key), static_cast<bool>(row.write)) << row.key;
}

// One key of each kind is stored, then read through getters of another kind. A mismatch gives the
// caller's default and no conversion takes place.
TEST_F(Preferences, TypedReadsGiveTheDefaultForAbsentKeysAndOtherKinds)
{
    prefs->SetFloat("f", 2.5f);
    prefs->SetString("s", "text");
    prefs->SetInt("i", -3);
    EXPECT_EQ(prefs->GetInt("absent", 9), 9);
    // The result is 9, not 2, so the stored 2.5 is not truncated to an integer.
    EXPECT_EQ(prefs->GetInt("f", 9), 9);
    // Likewise the integer -3 is not turned into the text "-3".
    EXPECT_EQ(prefs->GetString("i", "d"), "d");
    EXPECT_EQ(prefs->GetFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(prefs->GetFloat("f", 0), 2.5f);
    // Booleans are integers: any non-zero integer is true; other kinds give the default.
    EXPECT_TRUE(prefs->GetBool("i", false));
    // The same float is read with both defaults. The answer follows the default each time, which
    // shows that 2.5 is not taken as a non-zero truth value.
    EXPECT_TRUE(prefs->GetBool("f", true));
    EXPECT_FALSE(prefs->GetBool("f", false));
    EXPECT_FALSE(prefs->GetBool("s", false));
    prefs->SetBool("b", true);
    // The default 5 is neither 0 nor 1, so a missing key or a value of another kind could not pass
    // for a stored flag.
    EXPECT_EQ(Store().GetInt("b", 5), 1);
    prefs->SetBool("b", false);
    EXPECT_EQ(Store().GetInt("b", 5), 0);
}

// The default passed in is text in each case, yet an integer or a float comes back as its own
// type. What is stored decides the type of the result, not the type of the default.
TEST_F(Preferences, GetValueProbesTheStoredKind)
{
    struct Case {
        const char* name;
        std::function<void()> store;
        PreferenceValue expected;
    };
    // Look-alikes get rows of their own: integer 1 beside float 1.0, and empty text beside an
    // absent key. Zero and empty values must come back as stored and not as the default.
    const std::vector<Case> cases = {
        {"absent", [] {}, std::string("default")},
        {"integer 0", [&] { prefs->SetInt("k", 0); }, 0},
        {"integer 1 (the first probe's default)", [&] { prefs->SetInt("k", 1); }, 1},
        {"integer 2", [&] { prefs->SetInt("k", 2); }, 2},
        {"float 1.0", [&] { prefs->SetFloat("k", 1.0f); }, 1.0f},
        {"float 2.0", [&] { prefs->SetFloat("k", 2.0f); }, 2.0f},
        {"float 0.0", [&] { prefs->SetFloat("k", 0.0f); }, 0.0f},
        {"empty text", [&] { prefs->SetString("k", ""); }, std::string()},
        {"text a", [&] { prefs->SetString("k", "a"); }, std::string("a")},
        {"text b", [&] { prefs->SetString("k", "b"); }, std::string("b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key, so it is removed first; otherwise the value and kind of the
        // previous row would still be there.
        prefs->DeleteKey("k");
        c.store();
        EXPECT_EQ(prefs->GetValue("k", std::string("default")), c.expected);
    }
}

// SetField compares the caller's variable with the new value. When they differ it updates the
// variable through the reference, writes the store and returns true; when they are equal it
// returns false and writes nothing. The comparison is with the variable, not with the store.
TEST_F(Preferences, SetFieldWritesOnlyAChange)
{
    bool flag = false;
    EXPECT_FALSE(prefs->SetField("flag", flag, false));
    EXPECT_FALSE(prefs->HasKey("flag")) << "an equal value writes nothing, even to an absent key";
    EXPECT_TRUE(prefs->SetField("flag", flag, true));
    EXPECT_TRUE(flag);
    EXPECT_EQ(Store().GetInt("flag", 0), 1);

    std::int32_t number = 4;
    EXPECT_FALSE(prefs->SetField("number", number, 4));
    EXPECT_TRUE(prefs->SetField("number", number, 5));
    EXPECT_EQ(Store().GetInt("number", 0), 5);

    // 0.5 and 0.25 are exact in binary, so the comparisons here involve no rounding.
    float ratio = 0.5f;
    EXPECT_FALSE(prefs->SetField("ratio", ratio, 0.5f));
    EXPECT_TRUE(prefs->SetField("ratio", ratio, 0.25f));
    EXPECT_EQ(Store().GetFloat("ratio", 0), 0.25f);

    std::string name = "abc";
    std::string same = std::string("ab") + "c";  // equal content, another object
    EXPECT_FALSE(prefs->SetField("name", name, same));
    EXPECT_FALSE(prefs->HasKey("name"));
    EXPECT_TRUE(prefs->SetField("name", name, "xyz"));
    EXPECT_EQ(name, "xyz");
    EXPECT_EQ(Store().GetString("name", ""), "xyz");
}

TEST_F(Preferences, DeleteKeyDeleteAllAndTheStorageValueNoOp)
{
    prefs->SetInt("a", 1);
    prefs->SetInt("b", 2);
    // Takes a key and a value as SetInt does, yet the key is still absent afterwards.
    prefs->SetStorageValue("c", 3);
    EXPECT_FALSE(prefs->HasKey("c"));
    prefs->DeleteKey("a");
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_TRUE(prefs->HasKey("b"));
    prefs->DeleteAll();
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_FALSE(prefs->HasKey(PreferenceKeys::GAME_OPTIONS));
}

// The service keeps working across the reset without being rebuilt, so its reads must reach the
// store that is current at the time of the call.
TEST_F(Preferences, ValuesOutliveTheStore)
{
    prefs->SetInt("sessions_count", 12);
    // The smallest positive float is lost if a value is flushed to zero or written with too few
    // digits, so getting it back equal shows that floats are kept exactly.
    prefs->SetFloat("volume", std::numeric_limits<float>::denorm_min());
    prefs->Save();
    Engine::PreferenceStore::ResetShared();  // as a restart does
    EXPECT_EQ(prefs->GetInt("sessions_count", 0), 12);
    EXPECT_EQ(prefs->GetFloat("volume", 0), std::numeric_limits<float>::denorm_min());
}

TEST_F(Preferences, AWinIsDurableOnceSavedAndThePauseMovesTheLogIntoTheFile)
{
    // The win's progress is synced with one sync of the log at its save; the checkpoint waits
    // for the pause.
    Engine::PreferenceStore& store = Engine::PreferenceStore::Shared();
    // The log lies beside the store's file under the same name with a suffix: a store in "x.db"
    // would have its log in "x.db-wal".
    const std::filesystem::path log = store.File().string() + "-wal";
    player->CompleteCurrentLevel(3);
    // Counted after the win and just before the save, so the single extra sync can be put down to
    // Save alone.
    const std::size_t syncs = store.LogSyncs();
    prefs->Save();
    EXPECT_EQ(store.LogSyncs(), syncs + 1) << "the save makes the win durable";
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(log, ec), 0u) << "no checkpoint in play";
    prefs->Pause(true);
    // The error_code overload reports a missing file as the largest uintmax_t value instead of
    // throwing. A result of 0 therefore means that the log still exists and has been emptied, not
    // removed.
    EXPECT_EQ(std::filesystem::file_size(log, ec), 0u) << "the pause checkpoints";
    prefs->Pause(false);
}

}  // namespace
