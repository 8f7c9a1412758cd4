// The pause and confirm dialogs: the option switches set silently on opening and reported and
// stored when the player flips them, the restart behind the confirmation (declined: nothing;
// confirmed: both close, one report, one restart), the leaderboard and privacy page, back,
// game time paused while open, and the developer buttons of development builds.

#include "screen_fixture.h"

#include "ui/confirm_dialog.h"
#include "ui/pause_dialog.h"

#include "engine/image.h"

#include "core/settings/application_settings.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::ConfirmDialog;
using UI::PauseDialog;
using UI::ViewName;

// Buttons are looked up by object name and dialogs by view name, so renaming either in the
// dialogs' templates needs the same change in these tests.
class PauseDialogTest : public ScreenFixture {
protected:
    PauseDialog* OpenPause()
    {
        PauseDialog* view = Open<PauseDialog>(ViewName::PauseDialog);
        // The wait comes before the caller's null check, which is fine because nothing here
        // dereferences the view.
        AdvanceSeconds(0.5);
        return view;
    }
    ConfirmDialog* Confirm()
    {
        // The cast gives null both when no dialog is open under that name and when the open one
        // has another type, so the tests can read null as "the question is closed".
        return dynamic_cast<ConfirmDialog*>(dialogs->GetOpenedDialogByName(ViewName::ConfirmDialog));
    }
    Engine::Button* ButtonNamed(PauseDialog& view, const std::string& name)
    {
        // The first match wins, so a button's name has to be unique within the dialog for a test
        // to tap the intended one.
        for (Engine::Button* b : view.GetGameObject().GetComponentsInChildren<Engine::Button>(true))
            if (b->GetGameObject().Name() == name) return b;
        return nullptr;
    }
};

TEST_F(PauseDialogTest, OpensWithTheOptionsShownAndReportsNothing)
{
    // The mixed values matter: a dialog that left all three switches in one default position would
    // fail at least one of the checks below.
    options->SetSound(false);
    options->SetMusic(true);
    options->SetVibration(false);
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->soundToggle->IsOn());
    EXPECT_TRUE(view->musicToggle->IsOn());
    EXPECT_FALSE(view->vibrationToggle->IsOn());
    // The switch pictures follow the silent set.
    EXPECT_TRUE(view->soundToggle->GetComponent<UI::ToggleSprite>()->_off->ActiveSelf());
    EXPECT_TRUE(view->musicToggle->GetComponent<UI::ToggleSprite>()->_on->ActiveSelf());
    // A flipped switch records a custom report, so an empty list shows that the opening values did
    // not pass through the handler for the player's flips.
    EXPECT_TRUE(analytics.custom.empty());
    EXPECT_TRUE(options->Music()) << "setting the switches changed no option";
}

TEST_F(PauseDialogTest, PausesGameTimeUntilBackClosesIt)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    // Reading 0 here proves that the pause took hold, so the 1 read at the end is a restored scale
    // and not one that never changed.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Tap(*ButtonNamed(*view, "Back"));
    AdvanceSeconds(0.5);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// Ties one switch to the option it stores and to the two action names it reports. The switch and
// the option are reached through functions because the table is built before the dialog is opened.
struct ToggleCase {
    const char* name;
    std::function<UI::CustomToggle*(PauseDialog&)> toggle;
    std::function<bool(Core::Services::IGameOptionsService&)> option;
    const char* on;
    const char* off;
};

TEST_F(PauseDialogTest, EachSwitchReportsItsUseAndStoresTheOption)
{
    const std::vector<ToggleCase> cases = {
        {"sound", [](PauseDialog& v) { return v.soundToggle.Get(); },
            [](Core::Services::IGameOptionsService& o) { return o.Sound(); }, "sound_on", "sound_off"},
        {"music", [](PauseDialog& v) { return v.musicToggle.Get(); },
            [](Core::Services::IGameOptionsService& o) { return o.Music(); }, "music_on", "music_off"},
        {"vibration", [](PauseDialog& v) { return v.vibrationToggle.Get(); },
            [](Core::Services::IGameOptionsService& o) { return o.Vibration(); }, "vibration_on", "vibration_off"},
    };
    // All three start on, so for each switch the first tap means off and the second means on,
    // which fixes the order of the expected reports.
    options->SetSound(true);
    options->SetMusic(true);
    options->SetVibration(true);
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per switch makes the count of two below belong to this switch alone; without it
        // the music round would also see the sound reports.
        analytics.custom.clear();
        Tap(*c.toggle(*view));
        EXPECT_FALSE(c.option(*options));
        Tap(*c.toggle(*view));
        EXPECT_TRUE(c.option(*options));
        // For the sound row this expects sound_off followed by sound_on, one report for each tap.
        EXPECT_EQ(analytics.PauseActions(), (std::vector<std::string>{c.off, c.on}));
        ASSERT_EQ(analytics.custom.size(), 2u);
        EXPECT_EQ(analytics.custom[0].type, ScreenTests::AnalyticType::AppMetrica);
        EXPECT_FALSE(analytics.custom[0].instant);
    }
}

TEST_F(PauseDialogTest, EachRowsIconShowsItsSwitchsState)
{
    // The picture shown beside a switch, among the row's icons.
    auto shownIcon = [](PauseDialog& view, const std::string& stringId) {
        // The pictures of all visible matches are joined with commas. Two icons shown at once give
        // a text such as "a,b" and none gives an empty text, so the comparisons below also fail
        // when an old icon stays visible or the new one is missing.
        std::string shown;
        // The rfind call with position 0 is a starts-with test: it accepts any object whose name
        // begins with the string id followed by "Icon", so the on and off pictures of a row may
        // have different endings.
        for (Engine::Image* image : view.GetGameObject().GetComponentsInChildren<Engine::Image>(true))
            if (image->GetGameObject().Name().rfind(stringId + "Icon", 0) == 0
                && image->GetGameObject().ActiveInHierarchy())
                shown += (shown.empty() ? "" : ",") + image->picture;
        return shown;
    };
    options->SetSound(false);
    options->SetMusic(true);
    options->SetVibration(false);
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shownIcon(*view, "ids_sound"), "ui/icon_sound_off");
    EXPECT_EQ(shownIcon(*view, "ids_music"), "ui/icon_music_on");
    EXPECT_EQ(shownIcon(*view, "ids_vibration"), "ui/icon_vibration_off");
    // Sound goes from off to on and music from on to off, so both directions of the icon change
    // are covered.
    Tap(*view->soundToggle.Get());
    Tap(*view->musicToggle.Get());
    EXPECT_EQ(shownIcon(*view, "ids_sound"), "ui/icon_sound_on");
    EXPECT_EQ(shownIcon(*view, "ids_music"), "ui/icon_music_off");
}

TEST_F(PauseDialogTest, TheButtonRowsCaptionsHaveBoxesOfTheirOwn)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    std::vector<Engine::Rect> boxes;
    // The names are listed from left to right and the boxes are collected in that order, which the
    // comparison of neighbours below relies on.
    for (const char* name : {"RestartCaption", "LeaderboardCaption", "PrivacyCaption"})
        for (Engine::RectTransform* rect : view->GetGameObject().GetComponentsInChildren<Engine::RectTransform>(true))
            if (rect->GetGameObject().Name() == name) boxes.push_back(rect->CanvasRect());
    // A caption that is missing, or a name used twice, changes the count and stops the test before
    // boxes of the wrong pairs are compared.
    ASSERT_EQ(boxes.size(), 3u);
    // Each right edge must lie strictly left of the next box's left edge, so boxes that merely
    // touch fail too. For i = 1 the restart caption is compared with the leaderboard caption, for
    // i = 2 the leaderboard with the privacy caption.
    for (std::size_t i = 1; i < boxes.size(); ++i)
        EXPECT_LT(boxes[i - 1].x + boxes[i - 1].width, boxes[i].x) << "caption " << i - 1 << " reaches caption " << i;
}

TEST_F(PauseDialogTest, TheSoundOptionSurvivesARestartOfTheOptionsService)
{
    // Sound starts on so that the single tap has to write false; a value left over from before
    // could not satisfy the check.
    options->SetSound(true);
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    Tap(*view->soundToggle);
    ASSERT_FALSE(options->Sound());
    // What a new launch reads: the stored options text.
    const std::string stored = Engine::PreferenceStore::Shared().GetString("game_options", "");
    // This is a search in the raw text, so it depends on the options being written without a space
    // after the colon and with this exact key.
    EXPECT_NE(stored.find("\"Sound\":false"), std::string::npos) << stored;
}

TEST_F(PauseDialogTest, ADeclinedRestartLeavesThePauseDialogOpenAndReportsNothing)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    // The pause dialog must survive both refusals in this test: the second round taps the Restart
    // button of the same dialog that the first round left open.
    Tap(*ButtonNamed(*view, "Restart"));
    AdvanceSeconds(0.5);
    ConfirmDialog* confirm = Confirm();
    ASSERT_NE(confirm, nullptr) << "the question opens above the pause dialog";
    Tap(*confirm->noButton);
    AdvanceSeconds(0.5);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_FALSE(view->CloseStarted());
    EXPECT_EQ(Count(NotificationType::LoadLevel), 0u);
    // The restart is reported on confirmation and not when the Restart button is tapped, so after
    // a refusal the list is still empty.
    EXPECT_TRUE(analytics.PauseActions().empty());

    // A tap outside the question is a no as well.
    Tap(*ButtonNamed(*view, "Restart"));
    AdvanceSeconds(0.5);
    ASSERT_NE(Confirm(), nullptr);
    // The handler is called directly, so this covers what the dialog does with a shroud tap, not
    // whether a touch reaches the shroud.
    Confirm()->OnShroudClicked();
    AdvanceSeconds(0.5);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_FALSE(view->CloseStarted());
    EXPECT_EQ(Count(NotificationType::LoadLevel), 0u);
}

TEST_F(PauseDialogTest, AConfirmedRestartClosesBothReportsOnceAndRestarts)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    Tap(*ButtonNamed(*view, "Restart"));
    AdvanceSeconds(0.5);
    ConfirmDialog* confirm = Confirm();
    ASSERT_NE(confirm, nullptr);
    Tap(*confirm->yesButton);
    // A second yes while the question is already closing must not add a report or another
    // LoadLevel. It has to come before the wait, since afterwards the dialog is gone and the
    // pointer must not be used.
    confirm->OnYesButtonClick();
    AdvanceSeconds(0.5);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr);
    EXPECT_EQ(analytics.PauseActions(), std::vector<std::string>{"restart_level"});
    ASSERT_EQ(Count(NotificationType::LoadLevel), 1u);
    // Both dialogs are closed by now, so nothing may still hold game time when the level restarts.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(PauseDialogTest, LeaderboardAndPrivacyReportAndStayOpen)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    // Privacy is tapped first because the leaderboard then covers the dialog.
    Tap(*ButtonNamed(*view, "Privacy"));
    // The leaderboard opens over everything (the game service's own screen).
    Tap(*ButtonNamed(*view, "Leaderboard"));
    EXPECT_EQ(analytics.PauseActions(), (std::vector<std::string>{"privacy_policy", "leaders_board"}));
    auto* app = Core::App::GetSettings()->AppSettings();
    ASSERT_NE(app, nullptr);
    // An empty address in the settings would make the comparison below meaningless, so the test
    // stops here instead.
    ASSERT_FALSE(app->privacyPolicyUrl.empty());
    // The exact list also shows that the leaderboard did not go through the URL opener.
    EXPECT_EQ(Engine::UrlOpener::Opened(), std::vector<std::string>{app->privacyPolicyUrl});
    EXPECT_FALSE(view->CloseStarted());
}

TEST_F(PauseDialogTest, DevelopmentBuildsShowTheDeveloperButtons)
{
    PauseDialog* view = OpenPause();
    ASSERT_NE(view, nullptr);
    auto* app = Core::App::GetSettings()->AppSettings();
    // The expectation is taken from the settings, so the test holds for production and development
    // configurations alike.
    EXPECT_EQ(view->developerButtons->ActiveSelf(), !app->production);
    // No level runs here: completing it closes the dialog and says so.
    view->OnCheatCompleteLevelClick();
    // The handler was called directly, so this result does not depend on whether the developer
    // buttons are visible.
    EXPECT_TRUE(view->CloseStarted());
    EXPECT_TRUE(log->Contains("No running level to complete"));
}

TEST_F(PauseDialogTest, TheConfirmDialogAnswersOnceAfterItStartsClosing)
{
    RunFrames(4);
    std::vector<bool> answers;
    std::vector<bool> closingAtAnswer;
    ConfirmDialog* confirm = nullptr;
    // The callback captures the locals by reference and reads confirm, which is still null at this
    // point. That works because an answer comes only from the clicks below, after confirm has been
    // assigned.
    std::function<void(bool)> callback = [&](bool result) {
        answers.push_back(result);
        closingAtAnswer.push_back(confirm->CloseStarted());
    };
    Core::App::Instance->Dispatch(NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(
            ViewName::ConfirmDialog, UI::ViewCreationOptions::None, callback));
    // No frame runs between the dispatch and this lookup, so the test also requires ShowView to
    // open the dialog at once.
    confirm = Confirm();
    ASSERT_NE(confirm, nullptr);
    // Yes and no follow each other without a frame between them. Only the first may answer, and
    // closing must have started before the callback runs, so that a callback which opens or closes
    // views finds this one already on its way out.
    confirm->OnYesButtonClick();
    confirm->OnNoButtonClick();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(closingAtAnswer, std::vector<bool>{true});
}

}  // namespace
