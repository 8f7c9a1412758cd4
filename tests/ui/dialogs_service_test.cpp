// The dialogs service on the booted application: views by name on their layers with a shroud
// behind each dialog, the exact log lines and errors, the ShowView cooldown, stacking, closing
// by name and id, show and hide on real time while game time stands still, the shroud's fade
// and taps, the counted input lock, pausing dialogs, and moving the roots.

#include "view_fixture.h"

#include "core/notifications/notification_params.h"
#include "ui/shroud.h"
#include "ui/ui_locker.h"

#include "engine/ui_hit_tester.h"

#include <stdexcept>

namespace {

using Core::Notifications::CloseViewNotificationParams;
using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;
using Core::Notifications::UiBlockingNotificationParams;
using UI::ViewCreationOptions;
using UI::ViewName;
using UiTests::SampleDialog;

// Drives the dialogs service through dispatched notifications and through direct calls, then
// checks the resulting object tree, alpha values, log lines and errors. Ids are handed out in
// order of creation, so the literal ids 0, 1 and 2 in expected names and lines depend on the order
// in which a test opens its views. Transitions are stepped with RunFrames at about 1/30 s a frame,
// so frame counts stand for durations: 5 frames land in the middle of a 0.33 s transition, 11 or
// more are past its end.
constexpr const char* PREFIX = "[Core.Services.DialogsService] ";

// Each test counts on starting with no open views and with ids beginning at 0 again; state carried
// over from another test would break the exact names and log lines.
class DialogsService : public UiTests::ViewFixture {
protected:
    // Null params are a valid message: the input lock test sends them for an operation without a
    // description.
    void Dispatch(NotificationType type, const NotificationParamsPtr& params = nullptr)
    {
        Core::App::Instance->Dispatch(type, params);
    }
    // Fits only lines the service itself writes. The errors from the shroud and from a repeated
    // Destroy are matched by level and bare text instead.
    std::string Line(const std::string& text) const { return PREFIX + text; }
    // Returns the layer's live children in sibling order, where a later one lies above an earlier
    // one. A destroyed object can stay attached until the frame ends, so it is filtered out here.
    // The pointers are not owned and may dangle once more frames have run.
    std::vector<Engine::GameObject*> DialogLayer() const
    {
        std::vector<Engine::GameObject*> children;
        for (const auto& c : container->DialogsLayer->Children())
            if (!c->IsDestroyed()) children.push_back(c.get());
        return children;
    }
    float Alpha(SampleDialog* view) const { return view->viewGroup->alpha; }
};

TEST_F(DialogsService, ShowViewCreatesTheNamedViewOnItsLayerAboveItsShroud)
{
    std::vector<bool> announced;
    Core::App::Instance->Subscribe(NotificationType::DisplayingDialogStateChanged,
        NotificationHandler::Function([&](NotificationType, const NotificationParamsPtr& p) {
            announced.push_back(p->As<bool>());
            // While the handler runs, the service still reports the old state: on the first open
            // the message carries true and IsDisplayingDialog() is false. A subscriber must
            // therefore read the new state from the params, not from the service.
            EXPECT_NE(p->As<bool>(), dialogs->IsDisplayingDialog()) << "announced before it is stored";
        }));
    Dispatch(NotificationType::ShowView,
        ShowViewNotificationParams::Get(ViewName::PauseDialog, ViewCreationOptions::None, 7));
    auto* view = dynamic_cast<SampleDialog*>(dialogs->GetLastDialog());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject().Name(), "PauseDialog_id:0");
    EXPECT_EQ(view->GetViewUID(), "0");
    EXPECT_EQ(view->GetViewName(), ViewName::PauseDialog);
    std::vector<Engine::GameObject*> layer = DialogLayer();
    ASSERT_EQ(layer.size(), 2u);
    // The shroud has to come before its dialog: as the lower sibling it covers everything beneath
    // the pair but leaves the dialog itself reachable.
    EXPECT_EQ(layer[0]->Name(), "Shroud_PauseDialog_id:0");
    EXPECT_EQ(layer[1], &view->GetGameObject());
    EXPECT_TRUE(dialogs->IsDisplayingDialog());
    EXPECT_EQ(announced, std::vector<bool>{true});

    // A screen has no shroud and opens at once; a dialog asked for without a shroud has none.
    auto* screen = Show(ViewName::LevelsMenu);
    EXPECT_EQ(screen->GetGameObject().ParentObject(), container->ScreensLayer.Get());
    EXPECT_FLOAT_EQ(Alpha(screen), 1);
    EXPECT_EQ(dialogs->ShroudOf(screen), nullptr);
    auto* bare = Show(ViewName::ConfirmDialog, ViewCreationOptions::NoShroud);
    EXPECT_EQ(dialogs->ShroudOf(bare), nullptr);
    // All kinds of view share one id counter, and shrouds take no number: the pause dialog got 0,
    // the levels menu 1, this one 2.
    EXPECT_EQ(bare->GetGameObject().Name(), "ConfirmDialog_id:2");
}

TEST_F(DialogsService, ShowViewRequestsCloserThanTheCooldownAreDroppedButDirectCallsAreNot)
{
    auto show = ShowViewNotificationParams::Get(ViewName::ConfirmDialog);
    Dispatch(NotificationType::ShowView, show);
    RunFrames(2);  // 0.067 s of real time
    Dispatch(NotificationType::ShowView, show);
    EXPECT_EQ(dialogs->OpenViewCount(), 1u);
    Show(ViewName::ConfirmDialog);
    EXPECT_EQ(dialogs->OpenViewCount(), 2u);
    RunFrames(2);  // 0.133 s after the first request
    // The second request came 0.067 s after the first and was dropped, so the cooldown lies
    // between 0.067 and 0.133 s. This one is also just 0.067 s after the dropped request and the
    // direct call, yet it passes, so neither of those restarts the cooldown.
    Dispatch(NotificationType::ShowView, show);
    EXPECT_EQ(dialogs->OpenViewCount(), 3u);
}

TEST_F(DialogsService, MissingTemplatesAndViewsRaiseTheirErrors)
{
    try {
        // Fails at the first stage, as no template is linked to this name. NoInternet below gets
        // further: its template exists but carries no controller.
        dialogs->CreateDialog(ViewName::LoseDialog, ViewCreationOptions::None);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The view LoseDialog does not have prefab linked");
    }
    try {
        dialogs->CreateDialog(ViewName::NoInternet, ViewCreationOptions::None);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The dialog NoInternet does not have BaseDialogController attached");
    }
    // A failed creation must leave nothing registered, or the service would go on reporting a
    // dialog that nobody can close.
    EXPECT_EQ(dialogs->OpenViewCount(), 0u);
    EXPECT_FALSE(dialogs->IsDisplayingDialog());
}

TEST_F(DialogsService, OpensAndClosesOnRealTimeWhileGameTimeStandsStill)
{
    Engine::Time::SetTimeScale(0);
    SampleDialog* view = Show(ViewName::ConfirmDialog);
    std::vector<std::string> events;
    view->AddOnClosingBegin(
        UI::DialogEventHandler::Handler::Function([&](UI::IDialogController*) { events.push_back("begin"); }));
    view->AddOnClosed(
        UI::DialogEventHandler::Handler::Function([&](UI::IDialogController*) { events.push_back("closed"); }));
    EXPECT_FLOAT_EQ(Alpha(view), 0);
    EXPECT_FLOAT_EQ(view->GetTransform().LocalScale().x, 0);
    RunFrames(5);  // 0.17 of 0.33 s
    // The bounds are wide on purpose: they show that the fade is under way without tying the test
    // to an easing curve.
    EXPECT_GT(Alpha(view), 0.1f);
    EXPECT_LT(Alpha(view), 0.9f);
    // 11 frames in all, about 0.37 s, which is past the 0.33 s opening.
    RunFrames(6);
    EXPECT_FLOAT_EQ(Alpha(view), 1);
    EXPECT_FLOAT_EQ(view->GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(view->viewGroup->interactable);
    EXPECT_TRUE(view->viewGroup->blocksRaycasts);

    // Closing ends in the destruction of the object, so its fate is followed through a weak
    // reference; view must not be dereferenced after the hide has finished.
    Engine::WeakRef<Engine::GameObject> node = &view->GetGameObject();
    view->CloseDialog(false);
    view->CloseDialog(false);  // one close only
    // The begin event fires inside CloseDialog itself, before any frame runs, and the second call
    // adds no other. The closed event waits for the end of the hide.
    EXPECT_EQ(events, std::vector<std::string>{"begin"});
    EXPECT_TRUE(log->Contains(Line("Dialog 0 started to close")));
    RunFrames(5);
    EXPECT_TRUE(node.IsAlive());
    EXPECT_LT(Alpha(view), 0.9f);
    // 12 frames since the close, about 0.4 s, so the hide is over and the object has been removed.
    RunFrames(7);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "closed"}));
    EXPECT_FALSE(node);
    EXPECT_TRUE(log->Contains(Line("Dialog closed: ConfirmDialog. Id = 0")));
    EXPECT_FALSE(dialogs->IsDisplayingDialog());
}

TEST_F(DialogsService, AnInstantOpenEndsFullyShown)
{
    SampleDialog* view = Show(ViewName::ConfirmDialog, ViewCreationOptions::DisplayWithoutAnimation);
    EXPECT_FLOAT_EQ(Alpha(view), 1);
    EXPECT_FLOAT_EQ(view->GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(view->viewGroup->interactable);
    EXPECT_FLOAT_EQ(view->InDuration(), 0.33f);
    view->inDuration = 0;
    // A zero duration comes back as 0.01 s, so code that uses InDuration() does not get zero from
    // it.
    EXPECT_FLOAT_EQ(view->InDuration(), 0.01f);
}

TEST_F(DialogsService, TheShroudFadesInSwallowsTapsAndHandsThemToItsDialogAfterwards)
{
    int behind = 0;
    Engine::Button* back = UI::Build::TextButton(
        container->ScreensLayer.Get(), "Behind", UI::Build::ButtonStyle::Primary, "ids_play", {0.5f, 0}, {0, 60});
    back->onClick.AddListener([&] { ++behind; });
    Engine::Vector2 corner{270, 60};  // outside the dialog's panel, on the button behind
    // Proves that this point really hits the button, so that an unchanged count later can only
    // mean the shroud took the tap.
    Engine::UiHitTester::Tap(corner);
    EXPECT_EQ(behind, 1);

    SampleDialog* view = Show(ViewName::ConfirmDialog);
    auto* shroud = dynamic_cast<UI::Shroud*>(dialogs->ShroudOf(view));
    ASSERT_NE(shroud, nullptr);
    // The shroud starts fully transparent but already blocks: the tap halfway through the fade
    // does not reach the button either.
    EXPECT_FLOAT_EQ(shroud->shroudImage->color.a, 0);
    RunFrames(5);
    float midway = shroud->shroudImage->color.a;
    EXPECT_GT(midway, 0.1f);
    // The alpha of shroudColor is the value the fade ends on, so halfway it must still be below
    // it.
    EXPECT_LT(midway, shroud->shroudColor.a);
    // During the fade-in the tap is swallowed and goes nowhere.
    Engine::UiHitTester::Tap(corner);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(view->shroudTaps, 0);
    RunFrames(6);
    EXPECT_EQ(shroud->shroudImage->color, shroud->shroudColor);
    EXPECT_TRUE(shroud->IsInteractable());
    Engine::UiHitTester::Tap(corner);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(view->shroudTaps, 1);
    // The dialog answers a tap on its shroud by starting to close.
    EXPECT_TRUE(view->CloseStarted());
    // Fading out with its dialog, then gone.
    Engine::WeakRef<UI::Shroud> weak = shroud;
    // Halfway through the hide the shroud still exists, so it can be read directly; after the next
    // 8 frames only the weak reference may be used.
    RunFrames(5);
    EXPECT_LT(shroud->shroudImage->color.a, shroud->shroudColor.a);
    EXPECT_FALSE(shroud->IsInteractable());
    RunFrames(8);
    EXPECT_FALSE(weak);
    Engine::UiHitTester::Tap(corner);
    EXPECT_EQ(behind, 2);
}

TEST_F(DialogsService, AShroudWithoutADialogSaysSo)
{
    // Made straight from the template, without the service, so no dialog is ever linked to it.
    Engine::GameObject* node = Engine::Templates::Instantiate(UI::SHROUD_TEMPLATE, container->DialogsLayer.Get());
    ASSERT_NE(node->GetComponent<UI::Shroud>(), nullptr);
    Engine::UiHitTester::Tap({270, 480});
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "The Shroud item does not have a dialog controller linked"));
}

TEST_F(DialogsService, ANewerDialogAndItsShroudCoverTheOlderOne)
{
    SampleDialog* first = Show(ViewName::ConfirmDialog);
    // Lets the first dialog finish opening, so that it would take taps itself if the second did
    // not cover it.
    RunFrames(12);
    SampleDialog* second = Show(ViewName::ConfirmDialog);
    RunFrames(12);
    std::vector<Engine::GameObject*> layer = DialogLayer();
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ(layer[0]->Name(), "Shroud_ConfirmDialog_id:0");
    EXPECT_EQ(layer[1], &first->GetGameObject());
    EXPECT_EQ(layer[2]->Name(), "Shroud_ConfirmDialog_id:1");
    EXPECT_EQ(layer[3], &second->GetGameObject());

    // The buttons of the older dialog are under the newer shroud.
    Engine::UiHitTester::Tap(CentreOf(*second->no));
    // Both dialogs come from one template, so their no buttons share the same spot on the screen;
    // the press must count for the upper one alone.
    EXPECT_EQ(second->noPresses, 1);
    EXPECT_EQ(first->noPresses, 0);
    Engine::UiHitTester::Tap({270, 40});
    EXPECT_EQ(second->shroudTaps, 1);
    EXPECT_EQ(first->shroudTaps, 0);
    // 15 frames, about 0.5 s, outlast the hide that the shroud tap started.
    RunFrames(15);
    EXPECT_EQ(dialogs->OpenViewCount(), 1u);
    EXPECT_EQ(dialogs->GetLastDialog(), first);
    auto* firstShroud = dynamic_cast<UI::Shroud*>(dialogs->ShroudOf(first));
    ASSERT_NE(firstShroud, nullptr);
    // The older shroud keeps its full colour: closing the newer pair must not fade or remove the
    // one below.
    EXPECT_EQ(firstShroud->shroudImage->color, firstShroud->shroudColor);
    Engine::UiHitTester::Tap(CentreOf(*first->no));
    EXPECT_EQ(first->noPresses, 1);
}

TEST_F(DialogsService, ClosesByNameTheNewestAndByIdWithTheExactLines)
{
    SampleDialog* older = Show(ViewName::ConfirmDialog);
    SampleDialog* newer = Show(ViewName::ConfirmDialog);
    SampleDialog* pause = Show(ViewName::PauseDialog);
    Dispatch(NotificationType::CloseView, CloseViewNotificationParams::Get(ViewName::ConfirmDialog, true));
    EXPECT_TRUE(log->Contains(Line("Closing dialog: ConfirmDialog")));
    EXPECT_TRUE(newer->CloseStarted());
    EXPECT_FALSE(older->CloseStarted());
    // The close was asked for with true, so a single frame is enough for the lookup by name to
    // fall back to the older dialog.
    RunFrames(1);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::ConfirmDialog), older);

    dialogs->CloseDialog(pause->GetViewUID());
    EXPECT_TRUE(log->Contains(Line("Closing dialog: 2")));
    EXPECT_TRUE(pause->CloseStarted());
    // An unknown id throws, while an unknown name further down only writes a line, so callers that
    // close by id must be sure the view is open.
    try {
        dialogs->CloseDialog("41");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't find dialog 41 to close");
    }
    dialogs->CloseDialogByName(ViewName::RateUsDialog, false);
    EXPECT_TRUE(log->Contains(Line("Can't find dialog RateUsDialog to close")));

    // The dialog's own close button goes through its id; a view that refuses to close stays.
    older->SetIsCloseEnable(false);
    RunFrames(12);
    // Close button, shroud tap and direct call are three separate ways to close, and each has to
    // respect the switch.
    older->HandleCloseButton();
    older->OnShroudClicked();
    older->CloseDialog(false);
    EXPECT_FALSE(older->CloseStarted());
    older->SetIsCloseEnable(true);
    Engine::UiHitTester::Tap(CentreOf(*older->yes));
    EXPECT_TRUE(log->Contains(Line("Closing dialog: 0")));
    EXPECT_TRUE(older->CloseStarted());
    EXPECT_GE(older->clicks, 1) << "the button clicked";
}

TEST_F(DialogsService, TheInputLockCountsNestedOperationsAndTapsReachNothingMeanwhile)
{
    // Passing null sends no params at all, which the service logs as UNKNOWN.
    auto start = [&](const char* what) {
        Dispatch(NotificationType::UiBlockingOperationStart,
            what ? std::make_shared<UiBlockingNotificationParams>(what) : nullptr);
    };
    auto end = [&](const char* what) {
        Dispatch(NotificationType::UiBlockingOperationEnd,
            what ? std::make_shared<UiBlockingNotificationParams>(what) : nullptr);
    };
    SampleDialog* view = Show(ViewName::ConfirmDialog);
    RunFrames(12);
    start("ads");
    EXPECT_TRUE(log->Contains(Line("Added operation. Description: ads. Blocking operations count: 1")));
    auto* locker = dynamic_cast<UI::UILocker*>(dialogs->Locker());
    ASSERT_NE(locker, nullptr);
    EXPECT_EQ(locker->GetGameObject().ParentObject(), container->LockerLayer.Get());
    start(nullptr);
    EXPECT_TRUE(log->Contains(Line("Added operation. Description: UNKNOWN. Blocking operations count: 2")));
    // A nested start raises the count but keeps the same locker object, which lives until the
    // count is back at 0.
    EXPECT_EQ(dynamic_cast<UI::UILocker*>(dialogs->Locker()), locker);
    Engine::UiHitTester::Tap(CentreOf(*view->no));
    EXPECT_EQ(view->noPresses, 0);
    end(nullptr);
    EXPECT_TRUE(log->Contains(Line("Removed operation. Description: UNKNOWN. Blocking operations count: 1")));
    EXPECT_EQ(dynamic_cast<UI::UILocker*>(dialogs->Locker()), locker);
    end("ads");
    EXPECT_TRUE(log->Contains(Line("Removed operation. Description: ads. Blocking operations count: 0")));
    EXPECT_EQ(dialogs->Locker(), nullptr);
    // The service forgets the locker at once, while the object itself lasts until the end of the
    // frame; that is why the pointer can still be used here.
    EXPECT_TRUE(locker->WasDestroyed());
    // Destroying it again, while it still exists until the frame ends, is refused with a line.
    locker->Destroy();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Trying to destroy already destroyed object"));
    // One end too many is logged but leaves the count at 0, so the next start will lock again as
    // usual.
    end("extra");
    EXPECT_TRUE(log->Contains(Line("Removed operation. Description: extra. Blocking operations count: 0")));
    EXPECT_EQ(dialogs->BlockingOperationsCount(), 0u);
    EXPECT_EQ(dialogs->Locker(), nullptr);
    // The destroyed locker leaves the screen with this frame, after which taps reach the dialog.
    RunFrames(1);
    Engine::UiHitTester::Tap(CentreOf(*view->no));
    EXPECT_EQ(view->noPresses, 1);
    // The views' own helpers send the same notifications.
    std::string description = "sign in";
    view->StartBlockingOperation(&description);
    EXPECT_EQ(dialogs->BlockingOperationsCount(), 1u);
    // Ends without a description although the start had one: operations are counted, not matched
    // by their text.
    view->EndBlockingOperation();
    EXPECT_EQ(dialogs->BlockingOperationsCount(), 0u);
}

TEST_F(DialogsService, PausingDialogsStopGameTimeUntilTheLastOneHasClosed)
{
    SampleDialog* first = Show(ViewName::PauseDialog);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    SampleDialog* plain = Show(ViewName::ConfirmDialog);
    SampleDialog* second = Show(ViewName::PauseDialog);
    first->CloseDialog(true);
    plain->CloseDialog(true);
    // Two of the three dialogs are closed, but one that pauses is still open, so game time must
    // not resume yet.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    EXPECT_TRUE(dialogs->PauseState());
    second->CloseDialog(false);
    RunFrames(5);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0) << "still paused during the hide animation";
    // 13 frames since the close, about 0.43 s; the pause ends with the removal of the dialog, not
    // with the request to close it.
    RunFrames(8);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(dialogs->PauseState());
}

TEST_F(DialogsService, SuppressUIIsSwitchedOffForGameTime)
{
    dialogs->SuppressUI(0.5f);
    EXPECT_FALSE(container->Raycaster->Enabled());
    Engine::Time::SetTimeScale(0);
    // About 1 s of real time, twice the requested 0.5 s, so a timer on real time would have ended
    // by now.
    RunFrames(30);
    EXPECT_FALSE(container->Raycaster->Enabled()) << "game time stood still";
    Engine::Time::SetTimeScale(1);
    // 16 frames are about 0.53 s of game time, just over the requested 0.5 s.
    RunFrames(16);
    EXPECT_TRUE(container->Raycaster->Enabled());
}

TEST_F(DialogsService, NewRootsTakeTheOpenViewsWithTheirShrouds)
{
    SampleDialog* view = Show(ViewName::ConfirmDialog);
    Engine::GameObject* target = &UI::Build::Stretched(&container->GetGameObject(), "NewDialogs")->GetGameObject();
    // The setter returns the service itself, so calls can be chained.
    EXPECT_EQ(&dialogs->SetDialogsRootTransform(target), dialogs);
    EXPECT_EQ(view->GetGameObject().ParentObject(), target);
    EXPECT_EQ(dynamic_cast<UI::Shroud*>(dialogs->ShroudOf(view))->GetGameObject().ParentObject(), target);
    EXPECT_EQ(dialogs->GetDialogsRootTransform(), target);
    // The old layer must be completely empty: a shroud left behind would go on covering the views
    // below it.
    EXPECT_EQ(container->DialogsLayer->Children().size(), 0u);
}

}  // namespace
