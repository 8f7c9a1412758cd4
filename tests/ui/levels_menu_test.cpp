// The levels menu: the page holding the level last played, the previous button only after the
// first page, swipes and buttons between pages, tiles with their number, stars and lock (a
// locked tile keeps its stars as they were), a locked tile that does nothing and an unlocked one
// that loads its level (before the menu closes) once however often it is tapped.

#include "screen_fixture.h"

#include "ui/levels_menu_dialog.h"
#include "ui/levels_menu_item.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::LevelsMenuDialog;
using UI::LevelsMenuItem;
using UI::ViewName;

class LevelsMenuTest : public ScreenFixture {
protected:
    LevelsMenuDialog* OpenMenu()
    {
        LevelsMenuDialog* view = Open<LevelsMenuDialog>(ViewName::LevelsMenu);
        AdvanceSeconds(0.5);
        return view;
    }
    // Wins levels 0 .. count-1 with the given stars each.
    void Win(int count, int stars)
    {
        for (int level = 0; level < count; ++level) {
            playerData->SetLastLevel(level);
            playerData->CompleteCurrentLevel(stars);
        }
    }
    static std::vector<bool> StarsShown(const LevelsMenuItem& item)
    {
        std::vector<bool> shown;
        for (const auto& star : item._stars) shown.push_back(star->ActiveSelf());
        return shown;
    }
    void Swipe(Engine::Vector2 from, Engine::Vector2 to)
    {
        touch->InjectFingerDown(0, from);
        RunFrames(1);
        touch->InjectFingerMove(0, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        RunFrames(1);
        touch->InjectFingerMove(0, to);
        RunFrames(1);
        touch->InjectFingerUp(0, to);
        RunFrames(1);
    }
};

struct PageCase {
    int lastLevel;
    int page;
    bool previousShown;
};

class LevelsMenuPages : public LevelsMenuTest, public ::testing::WithParamInterface<PageCase> { };

TEST_P(LevelsMenuPages, OpenOnThePageOfTheLastLevel)
{
    const PageCase c = GetParam();
    playerData->SetLastLevel(c.lastLevel);
    LevelsMenuDialog* view = OpenMenu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentPage(), c.page);
    EXPECT_EQ(view->PrevButton()->ActiveSelf(), c.previousShown);
    ASSERT_EQ(view->Items().size(), static_cast<std::size_t>(UI::LEVELS_PER_PAGE));
    EXPECT_EQ(view->Items()[0]->LevelNumber(), c.page * UI::LEVELS_PER_PAGE);
    EXPECT_EQ(view->Items()[0]->_levelNumberText->Text(), std::to_string(c.page * UI::LEVELS_PER_PAGE + 1));
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelsMenuPages,
    ::testing::Values(PageCase{0, 0, false}, PageCase{11, 0, false}, PageCase{12, 1, true}, PageCase{29, 2, true}),
    [](const auto& info) { return "Last" + std::to_string(info.param.lastLevel); });

TEST_F(LevelsMenuTest, TilesShowTheirLockStarsAndTheCurrentLevel)
{
    Win(2, 2);  // levels 0 and 1 won with two stars, level 2 unlocked
    playerData->SetLastLevel(2);
    LevelsMenuDialog* view = OpenMenu();
    ASSERT_NE(view, nullptr);
    auto items = view->Items();
    EXPECT_TRUE(items[0]->Unlocked());
    EXPECT_FALSE(items[0]->_lockImage->ActiveSelf());
    EXPECT_EQ(StarsShown(*items[0]), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(items[2]->Unlocked());
    EXPECT_EQ(StarsShown(*items[2]), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(items[2]->_tile->picture, LevelsMenuItem::CURRENT_PICTURE);
    EXPECT_EQ(items[1]->_tile->picture, LevelsMenuItem::UNLOCKED_PICTURE);
    EXPECT_FALSE(items[3]->Unlocked());
    EXPECT_TRUE(items[3]->_lockImage->ActiveSelf());

    // A locked entry leaves its star nodes as they were.
    items[0]->Init(40, std::nullopt);
    EXPECT_TRUE(items[0]->_lockImage->ActiveSelf());
    EXPECT_EQ(StarsShown(*items[0]), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(items[0]->_levelNumberText->Text(), "41");
}

TEST_F(LevelsMenuTest, PagesTurnWithSwipesAndButtonsAndNeverEnd)
{
    LevelsMenuDialog* view = OpenMenu();
    ASSERT_NE(view, nullptr);
    Swipe({270, 300}, {270, 200});  // down (screen points, y up)
    EXPECT_EQ(view->CurrentPage(), 0) << "no page before the first";
    Swipe({270, 200}, {270, 400});  // up
    EXPECT_EQ(view->CurrentPage(), 1);
    EXPECT_TRUE(view->PrevButton()->ActiveSelf());
    Tap(*view->nextButton);
    Tap(*view->nextButton);
    Tap(*view->nextButton);
    EXPECT_EQ(view->CurrentPage(), 4);
    for (LevelsMenuItem* item : view->Items()) EXPECT_FALSE(item->Unlocked()) << "beyond the known levels";
    EXPECT_EQ(view->Items().back()->LevelNumber(), 5 * UI::LEVELS_PER_PAGE - 1);
    Tap(*view->PrevButton()->GetComponent<Engine::Button>());
    EXPECT_EQ(view->CurrentPage(), 3);
    Swipe({270, 400}, {270, 200});
    EXPECT_EQ(view->CurrentPage(), 2);
    EXPECT_TRUE(sent.empty());

    // A swipe that began on an overlay above the interface is the overlay's; the wheel turns too.
    {
        Engine::Touch::PressLayer overlay
            = touch->AddPressLayer(Engine::Touch::OVERLAY_LAYER, [](Engine::Vector2) { return true; });
        Swipe({270, 200}, {270, 400});
        EXPECT_EQ(view->CurrentPage(), 2);
    }
    view->OnWheel(-1);
    EXPECT_EQ(view->CurrentPage(), 3);
    view->OnWheel(2);
    EXPECT_EQ(view->CurrentPage(), 2);
}

TEST_F(LevelsMenuTest, ALockedTileDoesNothingAndAnUnlockedOneLoadsItsLevelOnce)
{
    Win(13, 3);  // levels 0..12 won, 13 unlocked: on page 1
    playerData->SetLastLevel(0);
    LevelsMenuDialog* view = OpenMenu();
    ASSERT_NE(view, nullptr);
    Tap(*view->nextButton);
    ASSERT_EQ(view->CurrentPage(), 1);
    auto items = view->Items();
    Tap(*items[5]->button);  // level 17: locked
    AdvanceSeconds(0.5);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(view->CloseStarted());

    bool menuOpenAtLoad = false;
    Core::App::Instance->Subscribe(NotificationType::LoadLevel,
        Core::Notifications::NotificationHandler::Function(
            [&](NotificationType, const Core::Notifications::NotificationParamsPtr&) {
                menuOpenAtLoad = !view->CloseStarted();
            }));
    Tap(*items[1]->button);  // level 13: unlocked
    items[1]->OnMenuItemPressed();
    AdvanceSeconds(0.5);
    ASSERT_EQ(Count(NotificationType::LoadLevel), 1u);
    for (const auto& s : sent)
        if (s.type == NotificationType::LoadLevel) {
            EXPECT_EQ(s.params->As<int>(), 13);
        }
    EXPECT_TRUE(menuOpenAtLoad) << "the level is asked for before the menu closes";
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::LevelsMenu), nullptr);
}

}  // namespace
