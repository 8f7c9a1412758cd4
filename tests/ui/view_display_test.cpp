// Showing and hiding a kept view without the dialogs service, and the click sound of the
// view's buttons and toggles.

#include "view_fixture.h"

namespace {

using UiTests::SampleDialog;

// Drives one sample dialog on the fixture's manual clock, where time moves only through RunFrames.
// A check can therefore look at the view in mid-animation or, after 12 frames, at rest. The hides
// and shows are called on the view itself, and the dialogs service is asked only at the end.
class ViewDisplay : public UiTests::ViewFixture { };

TEST_F(ViewDisplay, StartHideKeepsTheNodeAndStartDisplayBringsItBack)
{
    SampleDialog* view = Show(UI::ViewName::ConfirmDialog, UI::ViewCreationOptions::DisplayWithoutAnimation);
    int closed = 0;
    view->AddOnClosed(UI::DialogEventHandler::Handler::Function([&](UI::IDialogController*) { ++closed; }));
    view->StartHide(false);
    EXPECT_TRUE(view->IsAnimating());
    EXPECT_EQ(closed, 1) << "raised as the hide starts";
    view->StartHide(false);  // ignored while animating
    RunFrames(12);
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
    EXPECT_FALSE(view->IsAnimating());
    EXPECT_FALSE(view->IsDestroyed());

    view->StartDisplay(false);
    EXPECT_TRUE(view->GetGameObject().ActiveSelf());
    EXPECT_FALSE(view->viewGroup->interactable);
    RunFrames(12);
    EXPECT_TRUE(view->viewGroup->interactable);
    EXPECT_FLOAT_EQ(view->viewGroup->alpha, 1);
    EXPECT_FALSE(view->IsAnimating());
    // The handler added before the first hide is still attached, so this one takes closed from 1
    // to 2; the ignored call added nothing.
    view->StartHide(true);
    RunFrames(1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(UI::ViewName::ConfirmDialog), nullptr);
}

TEST_F(ViewDisplay, EveryButtonAndToggleOfAViewClicks)
{
    SampleDialog* view = Show(UI::ViewName::ConfirmDialog, UI::ViewCreationOptions::DisplayWithoutAnimation);
    RunFrames(12);
    Engine::UiHitTester::Tap(CentreOf(*view->no));
    Engine::UiHitTester::Tap(CentreOf(*view->sound));
    EXPECT_EQ(view->noPresses, 1);
    EXPECT_TRUE(view->sound->IsOn());
    // One click from the button and one from the toggle.
    EXPECT_EQ(view->clicks, 2);
}

}  // namespace
