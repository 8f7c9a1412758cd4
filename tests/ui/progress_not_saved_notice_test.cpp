// The notice over every view while the disk refuses the session's writes: shown after the first
// failed write (a win on a full disk), in the player's language, and gone once a later write or
// the pause stores everything; the win itself is never lost.

#include "screen_fixture.h"

#include "ui/game_screen.h"
#include "ui/progress_not_saved_notice.h"

#include <SDL_image.h>

namespace {

using ScreenTests::ScreenFixture;

class ProgressNotSavedNoticeTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
        notice = container->GetGameObject().GetComponentInChildren<UI::ProgressNotSavedNotice>();
        RunFrames(2);
    }
    void TearDown() override
    {
        Engine::PreferenceStore::Shared().SimulateWriteFailures(false);
        ScreenFixture::TearDown();
    }
    std::string NoticeText() const { return notice->_notice->GetComponentInChildren<Engine::Label>()->Text(); }

    UI::ProgressNotSavedNotice* notice = nullptr;
};

TEST_F(ProgressNotSavedNoticeTest, ShownWhileAWinIsNotOnDiskAndGoneOnceItIs)
{
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsShown());
    playerData->SetLastLevel(1);
    Engine::PreferenceStore& store = Engine::PreferenceStore::Shared();

    store.SimulateWriteFailures(true);
    playerData->CompleteCurrentLevel(2);
    playerData->SetLastLevel(2);
    RunFrames(1);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_EQ(NoticeText(), "Progress not saved");
    EXPECT_EQ(playerData->LastLevel(), 2) << "the session sees what it wrote";
    EXPECT_TRUE(playerData->IsLevelComplete(1));
    ASSERT_NE(Draw(), nullptr);
    IMG_SavePNG(frame, (ShotsFolder() / "progress_not_saved_EN.png").c_str());
    locale->SetLanguage("German");
    RunFrames(1);
    EXPECT_EQ(NoticeText(), "Fortschritt nicht gespeichert");
    {
        Engine::PreferenceStore onDisk(store.File());
        EXPECT_EQ(onDisk.GetInt("last_level", -1), 1);
    }

    // Space returns: nothing writes until the game goes to the background, which stores it all.
    store.SimulateWriteFailures(false);
    RunFrames(1);
    EXPECT_TRUE(notice->IsShown());
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    RunFrames(1);
    EXPECT_FALSE(notice->IsShown());
    Engine::PreferenceStore onDisk(store.File());
    EXPECT_EQ(onDisk.GetInt("last_level", -1), 2);
    nlohmann::json progress = nlohmann::json::parse(onDisk.GetString("levels_progress", "{}"));
    EXPECT_EQ(progress["Items"][1]["Complete"], true);
    EXPECT_EQ(progress["Items"][1]["Stars"], 2);
    EXPECT_EQ(progress["Items"][2]["Unlocked"], true);
}

}  // namespace
