// The end of a run: the stand-ins' databases and files are closed by the runtime, in order,
// before the program's statics go away.

#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/runtime.h"
#include "sdk/gameservices/leaderboard_store.h"
#include "sdk/gameservices/local_game_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

TEST(RunTeardown, AFinishedRunLeavesNoDatabaseLogsBehind)
{
    Engine::Log::SetEcho(false);
    // A random number in the name keeps runs that overlap out of each other's folder.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("skyhop_teardown_" + std::to_string(std::random_device{}()));
    Engine::HarnessOptions options;
    options.headless = true;
    options.dataDir = folder;
    {
        // The closing brace of this block destroys the runtime, and that teardown is what the test
        // checks.
        Engine::Runtime runtime(options);
        Engine::PreferenceStore::Shared().SetInt("sessions_count", 3);
        auto result = Sdk::GameServices::LocalGameServices::Shared().Store().Submit(
            "all_time", {.id = "local", .displayName = "Player"}, 120, 1000);
        ASSERT_EQ(result, Sdk::GameServices::SubmitResult::NewBest);
        // Shows that the log exists while the database is open; without this, its absence
        // afterwards would prove nothing.
        ASSERT_TRUE(std::filesystem::exists(folder / "sdk/leaderboard.sqlite-wal"));
    }
    // SQLite removes its -wal and -shm files when the last connection closes cleanly, so one left
    // here means a database was still open.
    for (const char* leftover :
        {"prefs.sqlite-wal", "prefs.sqlite-shm", "sdk/leaderboard.sqlite-wal", "sdk/leaderboard.sqlite-shm"})
        EXPECT_FALSE(std::filesystem::exists(folder / leftover)) << leftover << " stayed behind";

    // What was written is in the files themselves.
    {
        // Opened only after the check for leftovers, as opening a database can create these files
        // again. The block closes both before the folder is removed.
        Sdk::GameServices::LeaderboardStore board(folder / "sdk/leaderboard.sqlite");
        EXPECT_EQ(board.EntryCount("all_time"), 1);
        Engine::PreferenceStore prefs(folder / "prefs.sqlite");
        EXPECT_EQ(prefs.GetInt("sessions_count"), 3);
    }
    std::filesystem::remove_all(folder);
    Engine::Log::SetEcho(true);
}

}  // namespace
