// The no-internet dialog, opened directly with ShowView as nothing in the game opens it: the
// close button, a tap on its shroud and the retry button each report the pop-up, close the
// dialog with its animation and answer the callback; one answer per dialog; bad data.

#include "startup_fixture.h"

#include "engine/button.h"

namespace {

using namespace StartupTests;
using Core::Notifications::NotificationType;

// Starts every test from a finished start-up with the interface released and no custom events
// recorded, so the exact event counts checked below belong to the dialog alone.
class NoInternetDialogTest : public StartupFixture {
protected:
    void SetUp() override
    {
        // Consent goes on record before Boot, and the wait relies on fadedCount, which the handler
        // subscribed in Boot raises.
        StartupFixture::SetUp();
        RecordConsent();
        Boot();
        ASSERT_TRUE(RunFramesUntil([&] { return fadedCount > 0; }));
        // What the game controller does on LoadingLogoFaded: release the interface.
        Core::App::Instance->Dispatch(NotificationType::UiBlockingOperationEnd);
        RunFrames(4);
        analytics->custom.clear();
    }
    // Looks the dialog up straight after the dispatch, before a frame runs, so ShowView has to
    // open it synchronously. The result is null when no such dialog is open or it has another
    // type, hence the ASSERT_NE in the callers.
    UI::NoInternetDialog* Show(std::any data)
    {
        Core::App::Instance->Dispatch(NotificationType::ShowView,
            Core::Notifications::ShowViewNotificationParams::Get(
                UI::ViewName::NoInternet, UI::ViewCreationOptions::None, std::move(data)));
        auto* dialog = dynamic_cast<UI::NoInternetDialog*>(Dialogs()->GetOpenedDialogByName(UI::ViewName::NoInternet));
        RunFrames(15);  // opened, shroud shown
        return dialog;
    }
    // The callback holds a pointer to the fixture and appends to answers, so a repeated answer
    // shows up as an extra element.
    UI::NoInternetDialog::Callback Recorder()
    {
        return [this](bool retry) { answers.push_back(retry); };
    }
    std::vector<bool> answers;
};

TEST_F(NoInternetDialogTest, EachWayOutReportsClosesAndAnswers)
{
    struct Case {
        const char* name;
        void (*act)(UI::NoInternetDialog&);
        const char* result;
        bool answer;
    };
    const Case cases[] = {
        {"close button", [](UI::NoInternetDialog& d) { d.closeButton->Click(); }, "reject", false},
        {"shroud", [](UI::NoInternetDialog& d) { d.OnShroudClicked(); }, "reject", false},
        {"retry button", [](UI::NoInternetDialog& d) { d.retryButton->Click(); }, "accept", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so what the previous row recorded has to go first.
        analytics->custom.clear();
        answers.clear();
        UI::NoInternetDialog* dialog = Show(Recorder());
        ASSERT_NE(dialog, nullptr);
        c.act(*dialog);
        // No frame has run since the action: the report, the answer and the start of closing must
        // all happen inside the click itself.
        ASSERT_EQ(analytics->custom.size(), 1u);
        EXPECT_EQ(analytics->custom[0].name, "pop_up");
        EXPECT_EQ(analytics->custom[0].parameters,
            (EventParams{{"pop_up_id", ""}, {"show_reason", "no_connection"}, {"result", c.result}}));
        EXPECT_FALSE(analytics->custom[0].instant);
        EXPECT_EQ(analytics->custom[0].type, AnalyticType::AppMetrica);
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_TRUE(dialog->CloseStarted()) << "closed with its animation";
        EXPECT_TRUE(dialog->IsAnimating() || Dialogs()->GetOpenedDialogByName(UI::ViewName::NoInternet) != nullptr);
        RunFrames(15);
        EXPECT_EQ(Dialogs()->GetOpenedDialogByName(UI::ViewName::NoInternet), nullptr);
    }
}

TEST_F(NoInternetDialogTest, ShroudTapReachesTheDialog)
{
    UI::NoInternetDialog* dialog = Show(Recorder());
    ASSERT_NE(dialog, nullptr);
    // Goes through real touch input near the bottom-left corner, where the table above calls
    // OnShroudClicked directly.
    Tap({20, 20});
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(NoInternetDialogTest, OneAnswerPerDialog)
{
    UI::NoInternetDialog* dialog = Show(Recorder());
    ASSERT_NE(dialog, nullptr);
    dialog->retryButton->Click();
    // No frame separates the three actions, so the last two reach a dialog that is already
    // closing.
    dialog->closeButton->Click();
    dialog->OnShroudClicked();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(analytics->custom.size(), 1u);
}

TEST_F(NoInternetDialogTest, WithoutACallbackOrWithBadDataItStillCloses)
{
    UI::NoInternetDialog* dialog = Show(std::any{});
    ASSERT_NE(dialog, nullptr);
    dialog->closeButton->Click();
    EXPECT_TRUE(dialog->CloseStarted());
    // Lets the first dialog finish closing before another of the same name opens.
    RunFrames(15);

    // An int instead of a Callback: the error is expected on opening, before a button is pressed.
    dialog = Show(std::any{42});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "[NoInternetDialog] Its data is not a callback"));
    dialog->retryButton->Click();
    EXPECT_TRUE(dialog->CloseStarted());
}

}  // namespace
