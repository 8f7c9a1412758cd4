// The store on a real, tiny filesystem (a 64 KiB tmpfs). Mounting needs root; elsewhere these
// tests skip, and the simulated write failures of preference_store_test.cpp stand in.

#include "engine/preference_store.h"

#include "engine/log.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <fstream>
#include <string>

namespace {

using Engine::PreferenceStore;

// Gives a test its own tmpfs, mounted on a folder inside a temporary folder. When the mount fails,
// SetUp skips the test body but TearDown still runs, so success is recorded in _mounted.
class TinyDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        _mount = _folder / "disk";
        std::filesystem::create_directories(_mount);
        if (::mount("tmpfs", _mount.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
        _mounted = true;
    }
    // Runs once the stores local to the test body are gone, since an open file would make umount
    // fail as busy, and before _folder is destroyed with the mount point inside it.
    void TearDown() override
    {
        if (_mounted) ::umount(_mount.c_str());
    }

    // Fills the disk with one file until it is full.
    void Fill()
    {
        std::ofstream out(_mount / "filler", std::ios::binary);
        std::string block(1024, 'x');
        // The flush pushes each 1 KiB block out of the stream's buffer, so a full disk shows up
        // here as a failed stream and ends the loop.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) { }
    }
    void Free() { std::filesystem::remove(_mount / "filler"); }

    SkyhopTest::TempFolder _folder;
    std::filesystem::path _mount;
    bool _mounted = false;
};

// Builds 44 * entries + 11 bytes of text for one entry or more: 30 entries give 1331 bytes and 45
// give 1991.
std::string ProgressText(int entries)
{
    std::string text = "{\"Items\":[";
    for (int i = 0; i < entries; ++i)
        text += std::string(i ? "," : "") + R"({"Unlocked":true,"Stars":3,"Complete":true})";
    return text + "]}";
}

}  // namespace

TEST_F(TinyDisk, AFreshStoreFitsWithEverythingTheGameKeeps)
{
    const auto file = _mount / "prefs.sqlite";
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.IsMemoryOnly());
        EXPECT_TRUE(store.UsesRollbackJournal());
        EXPECT_TRUE(store.CommitsAreDurable()) << "the journal is synced at every write";
        const char* keys[] = {"is_first_launch", "first_launch_timestamp", "sessions_count", "levels_count",
            "last_level", "show_rate_us_timestamp", "is_show_rate_dialog", "is_rate_game", "is_gdpr_applied"};
        // Nine keys rewritten 20 times make 180 writes, so old values and journal data must not
        // pile up on the 64 KiB disk. The last round leaves 19, the value read after reopening.
        for (int round = 0; round < 20; ++round)
            for (const char* key : keys) EXPECT_TRUE(store.SetInt(key, round)) << key;
        EXPECT_TRUE(store.SetString("game_options", R"({"Sound":true,"Music":true,"Vibration":true})"));
        EXPECT_TRUE(store.SetString("levels_progress", ProgressText(45)));
        EXPECT_TRUE(store.SetString("language", "English"));
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("levels_progress"), ProgressText(45));
    EXPECT_EQ(reopened.GetInt("last_level"), 19);
}

TEST_F(TinyDisk, AFullDiskKeepsTheWinUntilSpaceReturns)
{
    const auto file = _mount / "prefs.sqlite";
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("levels_progress", ProgressText(30)));
    Fill();
    Engine::LogCapture log;
    EXPECT_FALSE(store.SetString("levels_progress", ProgressText(45)));
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("levels_progress"), ProgressText(45));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "levels_progress"));
    Free();
    // Writing an unrelated key must also store the pending levels_progress, without a call to
    // Save.
    EXPECT_TRUE(store.SetInt("last_level", 2));
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Opened while the first store is still alive, so closing that store cannot be what wrote the
    // values.
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("levels_progress"), ProgressText(45));
    EXPECT_EQ(reopened.GetInt("last_level"), 2);
}
