// The local game service: sign-in on the local profile, all-time bests per player, refused
// reports, the leaderboard screen's rows and the damaged store.

#include "gameservices_fixture.h"

#include "engine/input.h"
#include "engine/touch.h"
#include "sdk/gameservices/local_game_services.h"

#include <sqlite3.h>

#include <vector>

using namespace Sdk::GameServices;

namespace {

class GameServicesTest : public SdkDataFolderTest { };

// Starts from InternalError, so an answer that never comes cannot pass for a success. The callback
// writes to locals by reference, which holds only because the service calls it before Authenticate
// returns.
SignInStatus SignIn(LocalGameServices& services)
{
    SignInStatus answer = SignInStatus::InternalError;
    int calls = 0;
    services.Authenticate(SignInInteractivity::CanPromptOnce, [&](SignInStatus status) {
        answer = status;
        ++calls;
    });
    EXPECT_EQ(calls, 1) << "the local service answers inside the call, once";
    return answer;
}

// Returns the success flag of the report. It says that the report was accepted, not that it was a
// new best: 150 after 200 still gives true.
bool Report(LocalGameServices& services, std::int64_t score, const std::string& board = "all_time")
{
    bool answer = false;
    int calls = 0;
    services.ReportScore(score, board, [&](bool success) {
        answer = success;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return answer;
}

}  // namespace

TEST_F(GameServicesTest, SignInSucceedsAtOnceAsTheLocalPlayer)
{
    LocalGameServices services;
    services.Activate();
    EXPECT_FALSE(services.IsAuthenticated());
    EXPECT_FALSE(services.LocalUser());
    EXPECT_EQ(SignIn(services), SignInStatus::Success);
    EXPECT_TRUE(services.IsAuthenticated());
    ASSERT_TRUE(services.LocalUser());
    EXPECT_EQ(services.LocalUser()->id, "local-player");
    EXPECT_TRUE(log->Contains("[GameServices] Signed in as the local player You"));
    // Signing in again while signed in answers success without a second profile line.
    EXPECT_EQ(SignIn(services), SignInStatus::Success);
    EXPECT_EQ(log->Count("Signed in as"), 1u);
}

TEST_F(GameServicesTest, SignInBeforeActivateIsADeveloperError)
{
    LocalGameServices services;
    EXPECT_EQ(SignIn(services), SignInStatus::DeveloperError);
    EXPECT_FALSE(services.IsAuthenticated());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "[GameServices] Sign-in before Activate"));
}

TEST_F(GameServicesTest, TheDevelopmentSettingMakesSignInFail)
{
    struct Case {
        const char* file;
        SignInStatus expected;
        const char* player;
    };
    // A file that leaves a value out keeps its default: the failing cases still have the player
    // You, and the last one, with just a name, signs in with success.
    const Case cases[] = {
        {R"({"signInResult": "NetworkError"})", SignInStatus::NetworkError, "You"},
        {R"({"signInResult": "Canceled"})", SignInStatus::Canceled, "You"},
        {R"({"signInResult": "Success", "playerId": "p7", "displayName": "Mia"})", SignInStatus::Success, "Mia"},
        {R"({"displayName": "Ben"})", SignInStatus::Success, "Ben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        log->Clear();
        // The settings file is in place before the service is made. The tests that rely on this
        // file pass true as the second constructor argument.
        WriteData(LocalGameServicesSettings::FILE_NAME, c.file);
        LocalGameServices services({}, true);
        services.Activate();
        EXPECT_EQ(SignIn(services), c.expected);
        EXPECT_EQ(services.IsAuthenticated(), c.expected == SignInStatus::Success);
        EXPECT_EQ(services.GetSettings().player.displayName, c.player);
        if (c.expected != SignInStatus::Success) {
            EXPECT_TRUE(log->Contains(std::string("[GameServices] Sign-in failed: ") + SignInStatusName(c.expected)
                + " (development setting)"));
            // A failure is answered again on the next attempt, never turned into a sign-in.
            EXPECT_EQ(SignIn(services), c.expected);
            // The count belongs to this service object, which is new in each round, so it is
            // exactly the two attempts made here.
            EXPECT_EQ(services.SignInAttempts(), 2);
        }
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
    }
}

TEST_F(GameServicesTest, DamagedDevelopmentSettingsFallBackToTheDefaultPlayer)
{
    // Four kinds of damage: broken JSON, a list where an object belongs, an unknown result name
    // and a value of the wrong type. Each of them leads to the default player, a successful
    // sign-in and a single error line.
    const char* files[] = {"{not json", R"([1, 2])", R"({"signInResult": "Maybe"})", R"({"displayName": 5})"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        log->Clear();
        WriteData(LocalGameServicesSettings::FILE_NAME, file);
        LocalGameServices services({}, true);
        services.Activate();
        EXPECT_EQ(SignIn(services), SignInStatus::Success);
        EXPECT_EQ(services.GetSettings().player.displayName, "You");
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "sdk/game_services.json"));
    }
}

TEST_F(GameServicesTest, StatusNamesRoundTrip)
{
    // The list is written by hand: a status added to the enum is not tested until it is added here
    // as well.
    for (SignInStatus status : {SignInStatus::Success, SignInStatus::InternalError, SignInStatus::DeveloperError,
             SignInStatus::NetworkError, SignInStatus::NotAuthenticated, SignInStatus::Canceled,
             SignInStatus::AlreadyInProgress, SignInStatus::UiSignInRequired})
        EXPECT_EQ(ParseSignInStatus(SignInStatusName(status)), status);
    // Names are matched with their case, and one that does not match gives no value.
    EXPECT_EQ(ParseSignInStatus("success"), std::nullopt);
}

TEST_F(GameServicesTest, ScoresAreKeptAsTheAllTimeBestPerPlayer)
{
    // Inside this test the name hides the Report helper above; the scores go to the store
    // directly.
    struct Report {
        const char* player;
        std::int64_t score;
        SubmitResult result;
    };
    // The order of the rows matters, as each result depends on those before it. A best has to be
    // beaten: Bob's second 300 and his 299 leave it as it is.
    const Report reports[] = {
        {"ann", 120, SubmitResult::NewBest},
        {"bob", 300, SubmitResult::NewBest},
        {"ann", 90, SubmitResult::NotImproved},
        {"ann", 450, SubmitResult::NewBest},
        {"bob", 300, SubmitResult::NotImproved},
        {"cid", 300, SubmitResult::NewBest},
        {"bob", 299, SubmitResult::NotImproved},
        {"dee", 10, SubmitResult::NewBest},
    };
    LeaderboardStore store(dataDir / LeaderboardStore::FILE_NAME);
    std::int64_t now = 1000;
    for (const Report& r : reports) {
        SCOPED_TRACE(std::string(r.player) + " " + std::to_string(r.score));
        // The clock steps on before each submit, so the times are 2000, 3000 and so on. Bob's 300
        // gets 3000 and Cid's 7000, which decides the tie between them.
        EXPECT_EQ(store.Submit("all_time", {r.player, r.player}, r.score, now += 1000), r.result);
    }
    // Boards are separate: this 9999 must not lift Dee from fourth place and a best of 10 on the
    // all-time board.
    store.Submit("weekly", {"dee", "dee"}, 9999, now);

    struct Expected {
        const char* player;
        std::int64_t best;
        int rank;
    };
    // Bob reached 300 before Cid did, so he stays ahead of him.
    const Expected expected[] = {{"ann", 450, 1}, {"bob", 300, 2}, {"cid", 300, 3}, {"dee", 10, 4}};
    std::vector<LeaderboardEntry> top = store.Top("all_time", 10);
    // Fatal on a mismatch, since the loop runs to the size of `top` and indexes `expected` with
    // it.
    ASSERT_EQ(top.size(), std::size(expected));
    for (std::size_t i = 0; i < top.size(); ++i) {
        SCOPED_TRACE(expected[i].player);
        EXPECT_EQ(top[i].playerId, expected[i].player);
        EXPECT_EQ(top[i].score, expected[i].best);
        EXPECT_EQ(top[i].rank, expected[i].rank);
        std::optional<LeaderboardEntry> entry = store.EntryOf("all_time", expected[i].player);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->rank, expected[i].rank);
        EXPECT_EQ(entry->score, expected[i].best);
    }
    EXPECT_EQ(store.Top("all_time", 2).size(), 2u);
    EXPECT_EQ(store.EntryCount("all_time"), 4);
    EXPECT_EQ(store.EntryCount("weekly"), 1);
    EXPECT_FALSE(store.EntryOf("all_time", "eve"));

    // The bests outlive the store object: they are in the data folder.
    LeaderboardStore reopened(dataDir / LeaderboardStore::FILE_NAME);
    // The first store is still open here, so its bests must already be in the file and not wait
    // for its destructor.
    EXPECT_EQ(reopened.EntryOf("all_time", "ann")->score, 450);
    EXPECT_FALSE(reopened.MemoryOnly());
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
}

TEST_F(GameServicesTest, ReportedScoresKeepTheSignedInPlayersBest)
{
    LocalGameServices services;
    services.Activate();
    EXPECT_FALSE(Report(services, 50)) << "refused while signed out";
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "[GameServices] Score report refused: no player is signed in"));
    EXPECT_EQ(services.Store().EntryCount("all_time"), 0);

    ASSERT_EQ(SignIn(services), SignInStatus::Success);
    for (std::int64_t score : {70, 200, 150}) EXPECT_TRUE(Report(services, score));
    EXPECT_FALSE(Report(services, 10, "")) << "no leaderboard id";
    std::optional<LeaderboardEntry> mine = services.Store().EntryOf("all_time", "local-player");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->score, 200);
    EXPECT_EQ(mine->displayName, "You");
    // 70 and 200 were new bests. 150 was accepted without being one, and the reports of 50 and 10
    // were refused.
    EXPECT_EQ(log->Count("[GameServices] New best score"), 2u);
}

TEST_F(GameServicesTest, DamagedLeaderboardStoreIsMovedAsideAndStartsEmpty)
{
    // A file SQLite cannot read, another application's database, and ours with another layout.
    auto foreignDatabase = [&](const char* sql) {
        // SQLite creates a missing file but not a missing folder, and the loop has just removed
        // the folder.
        std::filesystem::create_directories(dataDir / "sdk");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir / LeaderboardStore::FILE_NAME).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", [&] { WriteData(LeaderboardStore::FILE_NAME, std::string(4096, 'x')); }, "quick check"},
        {"foreign", [&] { foreignDatabase("CREATE TABLE t(a); PRAGMA application_id = 7;"); }, "not a leaderboard store"},
        {"layout",
            [&] {
                // The ids are set so that the file passes the application check on which the
                // second case fails. Its scores table has the wrong columns, so it is refused for
                // its layout.
                foreignDatabase(
                    "CREATE TABLE scores(a, b); PRAGMA application_id = 1397443650; PRAGMA user_version = 1;");
            },
            "unexpected table layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the file that the round before moved aside; otherwise the count of damaged
        // files below could go past 1.
        std::filesystem::remove_all(dataDir / "sdk");
        c.make();
        // Cleared after the file is made, so the single error counted below comes from the
        // service.
        log->Clear();
        LocalGameServices services;
        services.Activate();
        ASSERT_EQ(SignIn(services), SignInStatus::Success);
        EXPECT_TRUE(Report(services, 42)) << "the game goes on with a fresh store";
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "[GameServices] Leaderboard store"));
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "is damaged"));
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, c.reason));
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "started an empty leaderboard"));
        // The fresh store is a file again, not the in-memory fallback, and the damaged one is
        // still there under its new name.
        EXPECT_FALSE(services.Store().MemoryOnly());
        EXPECT_FALSE(services.Store().MovedAside().empty());
        EXPECT_TRUE(std::filesystem::exists(services.Store().MovedAside()));
        EXPECT_EQ(CountSdkFiles("leaderboard.sqlite.damaged-"), 1);
        EXPECT_EQ(services.Store().EntryCount("all_time"), 1);
    }
}

TEST_F(GameServicesTest, AnUnusableStoreKeepsScoresInMemory)
{
    // A folder where the file should be: it cannot be opened, and it is not moved.
    std::filesystem::create_directories(dataDir / LeaderboardStore::FILE_NAME);
    LeaderboardStore store(dataDir / LeaderboardStore::FILE_NAME);
    EXPECT_EQ(store.Submit("all_time", {"ann", "Ann"}, 5, 1), SubmitResult::NewBest);
    EXPECT_TRUE(store.MemoryOnly());
    EXPECT_EQ(store.EntryOf("all_time", "ann")->score, 5);
    // One error line for the store, not one for each call that uses it.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "keeping scores in memory"));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir / LeaderboardStore::FILE_NAME));
}

TEST_F(GameServicesTest, TheScreenListsTheBestAndThePlayersOwnRank)
{
    LocalGameServices services;
    services.Activate();
    ASSERT_EQ(SignIn(services), SignInStatus::Success);
    // The rivals run from 1000 down to 920, so the player's 905 comes tenth.
    for (int i = 0; i < 9; ++i)
        services.Store().Submit("all_time", {"rival" + std::to_string(i), "Rival"}, 1000 - i * 10, 1);
    ASSERT_TRUE(Report(services, 905));  // 10th

    services.ShowLeaderboardUI("all_time");
    ASSERT_TRUE(services.GetOverlay().IsShown());
    std::vector<LeaderboardEntry> rows = services.GetOverlay().RowsShown();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(LeaderboardLayout::MAX_ROWS));
    EXPECT_EQ(rows.front().rank, 1);
    // With MAX_ROWS below 10, the ranks run on to MAX_ROWS - 1 and the last slot goes to the
    // player, in place of the entry ranked MAX_ROWS. The number of rows stays the same.
    EXPECT_EQ(rows[rows.size() - 2].rank, LeaderboardLayout::MAX_ROWS - 1);
    EXPECT_EQ(rows.back().playerId, "local-player");
    EXPECT_EQ(rows.back().rank, 10);

    // Among the best, the player's row is in its place and nothing is added.
    ASSERT_TRUE(Report(services, 995));
    // 995 falls between 1000 and 990, which makes the player second, at index 1. The screen is
    // asked for again before its rows are read.
    services.ShowLeaderboardUI("all_time");
    rows = services.GetOverlay().RowsShown();
    EXPECT_EQ(rows[1].playerId, "local-player");
    // The last row's rank equals the number of rows, so the list has no jump in it this time.
    EXPECT_EQ(rows.back().rank, LeaderboardLayout::MAX_ROWS);
}

TEST_F(GameServicesTest, TheScreenNeedsASignedInPlayerAndClosesOnATap)
{
    Engine::Input input(*world);
    Engine::Touch touch(*world, input);
    LocalGameServices services;
    services.Activate();
    services.ShowLeaderboardUI("all_time");
    EXPECT_FALSE(services.GetOverlay().IsShown());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "[GameServices] Leaderboard screen refused"));

    ASSERT_EQ(SignIn(services), SignInStatus::Success);
    RunFrames(1);
    // The tap that opened the screen is still in this frame's reports: it does not close it.
    input.QueuePointerEvent({Engine::PointerSource::Injected, 1, Engine::PointerPhase::Up, {100, 100}});
    RunFrames(1);
    // Shown after the frame that delivered the Up, and ticked by hand while that Up is still in
    // the reports.
    services.ShowLeaderboardUI("all_time");
    services.GetOverlay().Tick();
    EXPECT_TRUE(services.GetOverlay().IsShown());
    RunFrames(1);
    EXPECT_TRUE(services.GetOverlay().IsShown());
    input.QueuePointerEvent({Engine::PointerSource::Injected, 1, Engine::PointerPhase::Down, {100, 100}});
    RunFrames(1);
    EXPECT_TRUE(services.GetOverlay().IsShown()) << "a finger going down does not close it";
    input.QueuePointerEvent({Engine::PointerSource::Injected, 1, Engine::PointerPhase::Up, {100, 100}});
    RunFrames(1);
    EXPECT_FALSE(services.GetOverlay().IsShown());

    // The screen can be opened again after a tap has closed it, and Escape closes it too.
    services.ShowLeaderboardUI("all_time");
    RunFrames(1);
    input.InjectKey(Engine::Key::Escape, true);
    RunFrames(1);
    EXPECT_FALSE(services.GetOverlay().IsShown());
}
