/*
 * Exercises PlayerDataService together with the real PreferencesService over a store that outlives
 * them both, so that a restart can be played out inside one test. Values are set through the
 * service or planted directly in the store, the services are relaunched, and the tests compare
 * what the service reports with what the store holds. Most of the weight lies on the level list:
 * how it is seeded, when it is written, how it grows, and what happens to stored text that is out
 * of range or damaged. Loading leaves stored progress as it is; a win is what writes it.
 */
#include "persistence_fixture.h"

#include "core/services/damaged_preference_copy.h"
#include "core/services/player_data_service.h"
#include "core/services/preference_keys.h"
#include "core/services/preferences_service.h"

#include "utility/time_utils.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using Core::Services::DamagedPreferenceCopy;
using Core::Services::PlayerDataService;
using Core::Services::PreferencesService;
using Data::PreferenceKeys;

class PlayerData : public ServicesTest {
protected:
    // Starts the two services as a launch does, over whatever the store holds.
    PlayerDataService* Launch()
    {
        // Added first so that RunAll() runs the preferences before the player data that uses them.
        prefs = Add<PreferencesService>();
        player = Add<PlayerDataService>();
        Wire();
        RunAll();
        return player;
    }
    // Throws the services away and starts new ones over the same store, as a restart does.
    PlayerDataService* Relaunch()
    {
        for (auto* s : services) Engine::GameObject::Destroy(s);
        // Wire() and RunAll() walk this list, so entries left in it would be used after their
        // destruction.
        services.clear();
        RunFrames(1);
        // Gives up the shared store object as well, so the new services start from what was
        // persisted and not from state held by the old instance.
        Engine::PreferenceStore::ResetShared();
        // Launch() assigns prefs and player anew; a pointer or list reference that a test took
        // before the restart must not be used after it.
        return Launch();
    }
    // Returns the raw text, bypassing the service, so a test can tell what was written from what
    // is only in memory.
    std::string StoredProgress() { return Store().GetString(PreferenceKeys::LEVELS_PROGRESS, "<none>"); }
    // Spells the JSON of one entry by hand, independently of the service's serializer, so a change
    // of the stored format makes the comparison fail.
    static std::string Entry(bool unlocked, int stars, bool complete)
    {
        return std::string("{\"Unlocked\":") + (unlocked ? "true" : "false") + ",\"Stars\":" + std::to_string(stars)
            + ",\"Complete\":" + (complete ? "true" : "false") + "}";
    }
    // Uses the service's own serializer, which suits checks that memory and store agree but does
    // not pin the format itself.
    static std::string Stored(const std::vector<LevelStatus>& list) { return PlayerDataService::ProgressToJson(list); }

    PreferencesService* prefs = nullptr;
    PlayerDataService* player = nullptr;
};

TEST_F(PlayerData, FirstLaunchIsStoredInverted)
{
    Launch();
    EXPECT_TRUE(player->IsFirstLaunch()) << "a fresh store is a first launch";
    // Asking whether this is a first launch must not create the key; its absence is what stands
    // for yes.
    EXPECT_FALSE(Store().HasKey(PreferenceKeys::IS_FIRST_LAUNCH));
    player->SetIsFirstLaunch(false);
    // The stored integer is the opposite of the property: setting "first launch" to false writes
    // 1. The default of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(Store().GetInt(PreferenceKeys::IS_FIRST_LAUNCH, -1), 1);
    EXPECT_FALSE(player->IsFirstLaunch());
    player->SetFirstLaunchTimeStamp(Utility::TimeUtils::GetTimestamp("s"));
    Relaunch();
    EXPECT_FALSE(player->IsFirstLaunch());
    EXPECT_EQ(player->FirstLaunchTimeStamp(), 1767225600) << "the manual clock starts at 2026-01-01 00:00 UTC";
}

TEST_F(PlayerData, SessionsAndLevelCountersSurviveRestarts)
{
    Launch();
    EXPECT_EQ(player->SessionCount(), 0);
    EXPECT_EQ(player->LevelsCount(), 0);
    EXPECT_EQ(player->LastLevel(), 0);
    for (int session = 1; session <= 3; ++session) {
        // Each pass adds to the value read back after the previous restart, so a lost write would
        // show in the next one: the level counter must read 2, 4 and then 6.
        player->SetSessionCount(player->SessionCount() + 1);
        player->SetLevelsCount(player->LevelsCount() + 2);
        player->SetLastLevel(session);
        Relaunch();
        EXPECT_EQ(player->SessionCount(), session);
        EXPECT_EQ(player->LevelsCount(), 2 * session);
        EXPECT_EQ(player->LastLevel(), session);
    }
    // The in-memory counters start again at 0 with every process.
    player->SetSessionTime(40);
    // Both are set to nonzero values first, so the zeros after the restart prove that they were
    // not persisted.
    player->SetPlayTime(30);
    Relaunch();
    EXPECT_EQ(player->SessionTime(), 0);
    EXPECT_EQ(player->PlayTime(), 0);
}

TEST_F(PlayerData, AScalarWrittenByOneComponentIsSeenByTheNextRead)
{
    Launch();
    // Written through the preferences and behind the player service's back; a value cached at
    // launch would still read 0.
    prefs->SetInt(PreferenceKeys::SESSIONS_COUNT, 41);
    EXPECT_EQ(player->SessionCount(), 41) << "no cache";
    prefs->SetBool(PreferenceKeys::IS_GDPR_APPLIED, true);
    EXPECT_TRUE(player->IsGdprApplied());
}

// A stored level number outside 0..1,000,000 (a damaged or hand-edited store) reads clamped,
// with one warning for the value, and the store keeps what it holds until the next write.
TEST_F(PlayerData, AStoredLevelOutsideItsRangeIsClampedWithOneLine)
{
    struct Case {
        std::int32_t stored;
        std::int32_t read;
    };
    // Covers a value below the range, one far above it, the upper limit itself, which is valid and
    // must not warn, and an ordinary value.
    for (const Case c : {Case{-5, 0}, Case{2147483647, 1000000}, Case{1000000, 1000000}, Case{12, 12}}) {
        SCOPED_TRACE(c.stored);
        Store().SetInt(PreferenceKeys::LAST_LEVEL, c.stored);
        Relaunch();
        // Cleared after the restart, so the line counted below has to come from the two reads that
        // follow.
        log->Clear();
        EXPECT_EQ(player->LastLevel(), c.read);
        // The second read must return the same clamped value without logging a second line.
        EXPECT_EQ(player->LastLevel(), c.read);
        EXPECT_EQ(log->Count("\"last_level\""), c.stored == c.read ? 0u : 1u);
        // Reading does not repair the store: -5 reads as 0 but stays -5 underneath.
        EXPECT_EQ(Store().GetInt(PreferenceKeys::LAST_LEVEL, 0), c.stored);
    }
}

// Stars outside 0..3 in a stored list (-7, 1e9, 1e20) read clamped, with one line for the list;
// the rest of the list is kept.
TEST_F(PlayerData, StoredStarsOutsideTheirRangeAreClampedWithOneLine)
{
    // 1e20 does not fit a 32-bit integer, so it has to be limited before it is converted; clamping
    // after the conversion would be too late.
    Store().SetString(PreferenceKeys::LEVELS_PROGRESS,
        R"({"Items":[{"Unlocked":true,"Stars":-7,"Complete":true},{"Unlocked":true,"Stars":1000000000,"Complete":true},)"
        R"({"Unlocked":true,"Stars":1e20,"Complete":false},{"Unlocked":true,"Stars":2,"Complete":true}]})");
    Launch();
    const auto& list = player->LevelStatusList();
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0].Stars, 0);
    EXPECT_EQ(list[1].Stars, 3);
    EXPECT_EQ(list[2].Stars, 3);
    EXPECT_EQ(list[3].Stars, 2);
    EXPECT_TRUE(list[1].Complete);
    EXPECT_FALSE(list[2].Complete);
    // Three of the four entries are out of range, yet the list as a whole is reported once.
    EXPECT_EQ(log->Count("stars outside 0..3"), 1u);
    player->SetLastLevel(3);
    // Entry 3 holds 2 stars, so a win with 3 is good enough to write the list, and the clamped
    // values of the other entries go to the store with it.
    player->CompleteCurrentLevel(3);
    // This is the smallest 32-bit integer, a typical result of converting an oversized number
    // without a range check.
    EXPECT_EQ(StoredProgress().find("-2147483648"), std::string::npos) << StoredProgress();
    EXPECT_NE(StoredProgress().find(R"("Stars":0,)"), std::string::npos);
}

// The progress stored with the wrong kind reads as no progress, and the next win keeps the old
// row in a file with one line before it writes the new list over it.
TEST_F(PlayerData, ProgressOfTheWrongKindIsCopiedAsideBeforeTheNextWinOverwritesIt)
{
    AuthorLevels(3, 1);
    // The key normally holds JSON text; an integer there is a row of another kind, not text that
    // fails to parse.
    Store().SetInt(PreferenceKeys::LEVELS_PROGRESS, 41);
    Launch();
    // Drops whatever the launch logged, so the single warning below belongs to the win.
    log->Clear();
    player->SetLastLevel(0);
    player->CompleteCurrentLevel(2);
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "levels_progress"));
    const auto copies = DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS);
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0], std::ios::binary);
    // The integer row is kept in the file as its decimal text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "41");
    EXPECT_NE(StoredProgress().find(R"("Stars":2)"), std::string::npos);
}

TEST_F(PlayerData, AFirstRunSeedsOneEntryPerAuthoredLevelAndWritesNothing)
{
    AuthorLevels(30, 1);
    // Sets all three fields of an authored default, to show that Unlocked and Stars are taken over
    // while Complete is dropped.
    gameSettings.Levels[4].DefaultLevelStatus = {.Unlocked = true, .Stars = 2, .Complete = true};
    Launch();
    const auto& list = player->LevelStatusList();
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list[0], (LevelStatus{.Unlocked = true, .Stars = 0, .Complete = false}));
    EXPECT_EQ(list[1], LevelStatus{});
    EXPECT_EQ(list[4], (LevelStatus{.Unlocked = true, .Stars = 2, .Complete = false})) << "Complete is never seeded";
    // The seeded list exists in memory only, so a launch without a win leaves no progress behind
    // in the store.
    EXPECT_FALSE(Store().HasKey(PreferenceKeys::LEVELS_PROGRESS));
}

TEST_F(PlayerData, CompletingUnlocksTheNextLevelAndWritesTheStoredForm)
{
    AuthorLevels(3, 1);
    Launch();
    player->SetLastLevel(0);
    player->CompleteCurrentLevel(3);
    EXPECT_TRUE(player->IsLevelComplete(0));
    EXPECT_TRUE(player->LevelStatusList()[1].Unlocked);
    // A win on entry 0 changes two entries: it becomes complete with 3 stars and entry 1 becomes
    // unlocked. Entry 2 stays locked, and all of them are written, not just the changed ones.
    EXPECT_EQ(StoredProgress(),
        "{\"Items\":[" + Entry(true, 3, true) + "," + Entry(true, 0, false) + "," + Entry(false, 0, false) + "]}");

    Relaunch();
    EXPECT_EQ(player->LevelStatusList()[0], (LevelStatus{.Unlocked = true, .Stars = 3, .Complete = true}));
    EXPECT_TRUE(player->LevelStatusList()[1].Unlocked);
}

TEST_F(PlayerData, FewerStarsThanBeforeMarkCompleteInMemoryButWriteNothing)
{
    AuthorLevels(5, 1);
    Launch();
    player->SetLastLevel(2);
    player->CompleteCurrentLevel(3);
    const std::string before = StoredProgress();
    // After the restart the earlier 3 stars are known only from the store, so the comparison with
    // the new result has to work on loaded data.
    Relaunch();
    player->SetLastLevel(2);
    player->CompleteCurrentLevel(1);
    EXPECT_EQ(player->LevelStatusList()[2].Stars, 3) << "the better earlier result stands";
    // One star is fewer than the stored three, so the stored text must stay exactly the same.
    EXPECT_EQ(StoredProgress(), before);

    // Equal stars (0 on a fresh level) do write.
    player->SetLastLevel(3);
    // Zero stars against a stored zero is not fewer, so this win is written; a strict "more than"
    // test would lose the completion of the level.
    player->CompleteCurrentLevel(0);
    EXPECT_NE(StoredProgress(), before);
}

TEST_F(PlayerData, CompletingTheLastEntryAppendsFifteenBlankEntries)
{
    AuthorLevels(3, 1);
    Launch();
    player->SetLastLevel(2);
    player->CompleteCurrentLevel(2);
    const auto& list = player->LevelStatusList();
    // Finishing index 2 of a list of 3 needs an entry 3 to unlock. The list grows by a step of 15,
    // so 3 + 15 = 18, and only the first new entry is opened.
    ASSERT_EQ(list.size(), 18u);
    EXPECT_TRUE(list[3].Unlocked);
    for (std::size_t i = 4; i < list.size(); ++i) EXPECT_EQ(list[i], LevelStatus{}) << i;
    Relaunch();
    // The authored count is still 3 at this launch, so the load must not cut the stored list down
    // to it.
    EXPECT_EQ(player->LevelStatusList().size(), 18u) << "a stored list longer than the authored one is kept";
    EXPECT_EQ(StoredProgress(), Stored(player->LevelStatusList()));
}

TEST_F(PlayerData, AStoredThirtyEntryListGrowsToTheNewAuthoredCount)
{
    // Stars run through 0 to 3 and the last entry is left incomplete, which makes an entry that
    // was shifted or reseeded easy to tell from the stored one.
    std::vector<LevelStatus> stored(30);
    for (int i = 0; i < 30; ++i)
        stored[static_cast<std::size_t>(i)] = {.Unlocked = true, .Stars = i % 4, .Complete = i < 29};
    const std::string text = Stored(stored);
    Store().SetString(PreferenceKeys::LEVELS_PROGRESS, text);
    AuthorLevels(45, 0);
    // Entries 30 and 31 get different defaults, so the check can tell that the added tail is
    // seeded from the authored levels at the same index and not filled with blanks.
    gameSettings.Levels[30].DefaultLevelStatus.Unlocked = true;
    gameSettings.Levels[31].DefaultLevelStatus.Stars = 1;
    Launch();
    const auto& list = player->LevelStatusList();
    ASSERT_EQ(list.size(), 45u);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(list[i], stored[i]) << "stored entry " << i << " kept";
    EXPECT_EQ(list[30], (LevelStatus{.Unlocked = true, .Stars = 0, .Complete = false}));
    EXPECT_EQ(list[31], (LevelStatus{.Unlocked = false, .Stars = 1, .Complete = false}));
    EXPECT_EQ(list[44], LevelStatus{});
    EXPECT_EQ(StoredProgress(), text) << "the longer list is written only at the next completion";

    // Entry 29 was stored with 29 % 4 = 1 star, so a win with 3 passes the star comparison and
    // writes the list of 45.
    player->SetLastLevel(29);
    player->CompleteCurrentLevel(3);
    auto back = PlayerDataService::ProgressFromJson(StoredProgress());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 45u);
}

TEST_F(PlayerData, IndicesOutsideTheListFail)
{
    AuthorLevels(2, 1);
    Launch();
    // With two entries, index 2 is the first one past the end. A query throws there and does not
    // grow the list as a win does.
    EXPECT_THROW(player->IsLevelComplete(2), std::out_of_range);
    EXPECT_THROW(player->IsLevelComplete(-1), std::out_of_range);
    EXPECT_FALSE(Store().HasKey(PreferenceKeys::LEVELS_PROGRESS));
}

// A player past the end of the list (a damaged list reseeded, or a start at a later level) still
// has every win recorded: the list grows in its usual steps until it covers the level.
TEST_F(PlayerData, AWinPastTheEndOfTheListGrowsItUntilItCoversTheLevel)
{
    struct Case {
        int level;
        std::size_t size;
    };
    // The list must reach one entry past the level, because the next level is unlocked too. From
    // 30 it grows in steps of 15: level 40 fits in 45, level 44 needs index 45 and so 60, and
    // level 100 needs 102 entries, which takes five steps to 105.
    for (const Case& c : std::vector<Case>{{30, 45}, {40, 45}, {44, 60}, {50, 60}, {100, 105}}) {
        // Without this the grown list of the previous case would be loaded, and growth would not
        // start from 30.
        Store().DeleteKey(PreferenceKeys::LEVELS_PROGRESS);
        AuthorLevels(30, 1);
        Relaunch();
        player->SetLastLevel(c.level);
        player->CompleteCurrentLevel(2);
        const auto& list = player->LevelStatusList();
        ASSERT_EQ(list.size(), c.size) << c.level;
        const auto at = static_cast<std::size_t>(c.level);
        // The win completes the level but does not unlock it; the unlock goes to the entry after
        // it, which is why this one still reads locked.
        EXPECT_EQ(list[at], (LevelStatus{.Unlocked = false, .Stars = 2, .Complete = true})) << c.level;
        EXPECT_TRUE(list[at + 1].Unlocked) << c.level;
        for (std::size_t i = 30; i < list.size(); ++i)
            if (i != at && i != at + 1) {
                EXPECT_EQ(list[i], LevelStatus{}) << c.level << " entry " << i;
            }
        EXPECT_EQ(StoredProgress(), Stored(list)) << c.level;
        // The next win is recorded too.
        player->SetLastLevel(c.level + 1);
        // This entry already exists from the growth above, so the win lands in it without another
        // step being needed.
        player->CompleteCurrentLevel(3);
        EXPECT_EQ(player->LevelStatusList()[at + 1].Stars, 3) << c.level;
        EXPECT_EQ(StoredProgress(), Stored(player->LevelStatusList())) << c.level;
    }
}

TEST_F(PlayerData, RateUsNeedsADayAndThreeCompletedLevels)
{
    AuthorLevels(6, 1);
    Launch();
    const std::int32_t now = Utility::TimeUtils::GetTimestamp("s");
    // Starts again at level 0 on each call, so the second call repeats levels 0 and 1 and only
    // level 2 is new. Three completed levels are needed, not three wins.
    auto completeLevels = [&](int count) {
        for (int i = 0; i < count; ++i) {
            player->SetLastLevel(i);
            player->CompleteCurrentLevel(1);
        }
    };
    completeLevels(2);
    EXPECT_FALSE(player->CanShowRateUs()) << "exactly 2 completed levels";
    completeLevels(3);
    EXPECT_TRUE(player->CanShowRateUs()) << "3 completed, not rated, never offered (stamp 0)";

    struct Case {
        std::int32_t stampAgo;
        bool rated;
        bool expected;
    };
    // The wait must be longer than a day: 86400 seconds is still too early and 86401 is enough. A
    // rated game is refused even after that wait.
    for (const Case& c : std::vector<Case>{{0, false, false}, {86399, false, false}, {86400, false, false},
             {86401, false, true}, {86401, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.stampAgo << " s ago, rated " << c.rated);
        // Moves the stamp back instead of moving the clock, so every case is measured against the
        // same present time.
        player->SetShowRateUsTimeStamp(now - c.stampAgo);
        player->SetIsGameRated(c.rated);
        EXPECT_EQ(player->CanShowRateUs(), c.expected);
    }
    // The clock moves on: a day and a second after the offer it is possible again.
    player->SetIsGameRated(false);
    player->SetShowRateUsTimeStamp(now);
    // Lands exactly on the day limit, which is still refused; the one further second below tips it
    // over.
    clock->Advance(86400);
    EXPECT_FALSE(player->CanShowRateUs());
    clock->Advance(1);
    EXPECT_TRUE(player->CanShowRateUs());
}

TEST_F(PlayerData, ADamagedListIsKeptInAFileAndReplacedByTheSeededOne)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text is either not valid JSON or valid JSON of the wrong shape. Member names are
    // case-sensitive, so "items" counts as a missing "Items".
    const std::vector<Case> cases = {
        {"torn JSON", R"({"Items":[{"Unlocked":true,"Sta)"},
        {"not JSON", "progress: level 12"},
        {"no Items", R"({"items":[]})"},
        {"Items not a list", R"({"Items":{"Unlocked":true}})"},
        {"a list, not an object", R"([{"Unlocked":true,"Stars":3,"Complete":true}])"},
        {"an entry of the wrong type", R"({"Items":[{"Unlocked":true,"Stars":"three","Complete":true}])"},
        {"an entry that is not an object", R"({"Items":[1,2]})"},
    };
    AuthorLevels(4, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so the one copy expected below must come from this
        // launch.
        for (const auto& old : DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS))
            std::filesystem::remove(old);
        Store().SetString(PreferenceKeys::LEVELS_PROGRESS, c.text);
        // The error is logged while the service loads, so the log has to be cleared before the
        // restart and not after it.
        log->Clear();
        Relaunch();
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(
            Engine::LogLevel::Error, "[Core.Services.PlayerDataService] Stored \"levels_progress\" is damaged"));
        // One bad entry discards the whole list; nothing is salvaged from it, and the four
        // authored levels are seeded in its place.
        ASSERT_EQ(player->LevelStatusList().size(), 4u);
        EXPECT_TRUE(player->LevelStatusList()[0].Unlocked);
        auto copies = DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].parent_path(), dataDir);
        EXPECT_EQ(ReadFile(copies[0]), c.text);
        EXPECT_TRUE(log->Contains(copies[0].string())) << "the error line says where the text went";
        EXPECT_EQ(StoredProgress(), c.text) << "nothing is overwritten at load";
    }
}

TEST_F(PlayerData, ADamagedListIsCopiedOnceAndTheCopyOutlivesTheRepair)
{
    AuthorLevels(4, 1);
    // Cut off in the middle of a value, as an interrupted write would leave it.
    const std::string damaged = "{\"Items\":[{\"Unlocked\":tr";
    Store().SetString(PreferenceKeys::LEVELS_PROGRESS, damaged);
    Launch();
    Relaunch();  // still damaged: the same text is not copied again
    Relaunch();
    auto copies = DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS);
    // Three launches met the same damaged text, and still there is a single file.
    ASSERT_EQ(copies.size(), 1u);
    player->SetLastLevel(0);
    player->CompleteCurrentLevel(2);
    // The win replaces the damaged text with a list that parses, while the file must go on holding
    // the old text.
    EXPECT_TRUE(PlayerDataService::ProgressFromJson(StoredProgress()));
    EXPECT_EQ(ReadFile(copies[0]), damaged);

    // A later, different damage gets a file of its own; the first stays.
    Store().SetString(PreferenceKeys::LEVELS_PROGRESS, "garbage");
    // Puts the second copy at a later time than the first, which matters for the order checked
    // below: the older copy comes first.
    clock->Advance(1);
    Relaunch();
    copies = DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(ReadFile(copies[0]), damaged);
    EXPECT_EQ(ReadFile(copies[1]), "garbage");
}

TEST_F(PlayerData, MissingEntryFieldsKeepTheirDefaults)
{
    AuthorLevels(2, 0);
    // Absent fields are not damage: {"Stars":2} loads with Unlocked and Complete false, with no
    // error and no copy, unlike a field of the wrong type.
    Store().SetString(PreferenceKeys::LEVELS_PROGRESS, R"({"Items":[{"Stars":2},{}]})");
    Launch();
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(player->LevelStatusList()[0], (LevelStatus{.Unlocked = false, .Stars = 2, .Complete = false}));
    EXPECT_TRUE(DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS).empty());
}

}  // namespace
