// The data folder through the real executable: one writer at a time.

#include "run_helpers.h"

#include "engine/preference_store.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

TEST(DataFolder, ASecondInstanceIsRefusedAndTheFirstKeepsItsWin)
{
    auto dir = FreshDataDir("two_instances");
    const std::string dataDir = " --data-dir '" + dir.string() + "'";
    // The lambda refers to `dataDir`, which is declared earlier and so outlives `first`. If an
    // assertion leaves the test early, the future's destructor waits for the run to end.
    auto first
        = std::async(std::launch::async, [&] { return RunGame("--headless --autoplay --level 1 --seed 1" + dataDir); });
    // The first holds the folder once its log exists (the log is opened after the lock).
    for (int i = 0; i < 600 && !std::filesystem::exists(dir / "skyhop.log"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after 600 polls of 10 ms, at least 6 s.
    ASSERT_TRUE(std::filesystem::exists(dir / "skyhop.log"));

    // Asks for another level than the first run, so that anything it stored would show up as
    // last_level 2 instead of 1.
    GameRun second = RunGame("--headless --autoplay --level 2 --seed 1" + dataDir, true);
    EXPECT_EQ(second.exitCode, 6);
    EXPECT_NE(second.stdoutText.find("in use by another instance"), std::string::npos) << second.stdoutText;

    // The first process must have ended before its store is opened, so that the win is already
    // written.
    GameRun won = first.get();
    EXPECT_EQ(won.exitCode, 0);
    ASSERT_TRUE(won.summary.is_object()) << won.stdoutText;
    EXPECT_EQ(won.summary["outcome"], "win");
    {
        Engine::PreferenceStore store(dir / "prefs.sqlite");
        EXPECT_EQ(store.GetInt("last_level", -1), 1) << "the refused instance wrote its level";
        // A missing entry reads as "{}" and a malformed one is discarded without throwing; both
        // then fail the check for "Items".
        nlohmann::json progress = nlohmann::json::parse(store.GetString("levels_progress", "{}"), nullptr, false);
        ASSERT_TRUE(progress.contains("Items")) << store.GetString("levels_progress", "");
        EXPECT_EQ(progress["Items"][1]["Complete"], true);
        EXPECT_EQ(progress["Items"][2]["Unlocked"], true);
    }
    std::filesystem::remove_all(dir);
}

TEST(DataFolder, AFreshInstallOnA64KiBDiskStoresItsFirstWin)
{
    auto dir = FreshDataDir("tiny_disk");
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    GameRun won = RunGame("--headless --autoplay --level 0 --seed 1 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(won.exitCode, 0);
    ASSERT_TRUE(won.summary.is_object()) << won.stdoutText;
    EXPECT_EQ(won.summary["outcome"], "win");
    {
        // The inner scope closes the store before the unmount, because a file still open would
        // keep the mount busy.
        Engine::PreferenceStore store(dir / "prefs.sqlite");
        EXPECT_FALSE(store.IsMemoryOnly());
        nlohmann::json progress = nlohmann::json::parse(store.GetString("levels_progress", "{}"), nullptr, false);
        ASSERT_TRUE(progress.contains("Items")) << "the first win was not stored";
        EXPECT_EQ(progress["Items"][0]["Complete"], true);
        EXPECT_EQ(progress["Items"][1]["Unlocked"], true);
        EXPECT_EQ(store.GetInt("is_first_launch", 0), 1);
    }
    ::umount(dir.c_str());
    // Works only after the unmount, since a folder that is still a mount point cannot be removed.
    std::filesystem::remove_all(dir);
}
