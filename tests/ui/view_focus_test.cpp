// The focus of pad and keyboard players: the d-pad (and Tab, Shift+Tab, the arrow keys) moves a
// ring through the pause dialog's controls in reading order, A (and Space) presses the focused
// one as a tap would, and without a dialog the pad's A is left to the play area.

#include "screen_fixture.h"

#include "fakes/virtual_pad.h"

#include "ui/pause_dialog.h"
#include "ui/view_focus.h"

#include "engine/toggle.h"

namespace {

using ScreenTests::ScreenFixture;
using UI::PauseDialog;
using UI::ViewName;

// Feeds pad and keyboard input to the running application frame by frame, then reads back which
// control UI::ViewFocus holds and where its ring lies. Pad events pass through VirtualPad::Pump
// before each frame, while keys are injected straight into the input. Each test opens the pause
// dialog and lets half a second pass before it sends input to it. Outcomes are read from the
// focus, the stored options and the dialogs service.
class ViewFocusTest : public ScreenFixture {
protected:
    // The base goes first, because the pads are built from its world and input and the focus is
    // looked up on its container.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(sdl.started) << SDL_GetError();
        pads = std::make_unique<Engine::Gamepads>(*world, *input);
        pad = std::make_unique<VirtualPad>("Pad");
        focus = container->GetGameObject().GetComponent<UI::ViewFocus>();
        ASSERT_NE(focus, nullptr);
        Frames(2);
    }
    // Undone in the reverse order of SetUp, with the base last, since the pads were built from its
    // world and input.
    void TearDown() override
    {
        pad.reset();
        pads.reset();
        ScreenFixture::TearDown();
    }
    // Pumping before the frame lets that same frame see the pad's new state.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            VirtualPad::Pump(*pads, *input);
            RunFrames(1);
        }
    }
    // The press and the release get a frame each, so the button is seen held for one frame before
    // it goes up.
    void Tip(SDL_GameControllerButton button)
    {
        pad->Press(button, true);
        Frames(1);
        pad->Press(button, false);
        Frames(1);
    }
    // Plain RunFrames is enough here: an injected key is in the input already and needs no pump.
    void Key(Engine::Key key)
    {
        input->InjectKey(key, true);
        RunFrames(1);
        input->InjectKey(key, false);
        RunFrames(1);
    }
    Engine::RectTransform* Ring() const { return focus->ring.Get(); }
    // Whether the ring is shown around the focused control.
    bool RingAroundFocus() const
    {
        // Tested first, because the focused control is dereferenced on the next line.
        if (!focus->Focused() || !Ring()->GetGameObject().ActiveInHierarchy()) return false;
        Engine::Rect control = focus->Focused()->GetComponent<Engine::RectTransform>()->CanvasRect();
        Engine::Rect ring = Ring()->CanvasRect();
        // All four comparisons are strict: a control from x 100 to 200 needs a ring that starts
        // below 100 and ends above 200. A shared edge fails.
        return ring.x < control.x && ring.y < control.y && ring.x + ring.width > control.x + control.width
            && ring.y + ring.height > control.y + control.height;
    }

    // Declared before the pads, so it is destroyed after them and SDL outlives both.
    VirtualPad::Subsystems sdl;
    std::unique_ptr<Engine::Gamepads> pads;
    std::unique_ptr<VirtualPad> pad;
    UI::ViewFocus* focus = nullptr;
};

TEST_F(ViewFocusTest, TheDpadMovesARingThroughThePauseDialogAndAPressesTheFocus)
{
    EXPECT_FALSE(focus->Move(Engine::FocusMove::Down)) << "no view on top: moves are left to the game";
    EXPECT_FALSE(Ring()->GetGameObject().ActiveSelf());

    auto* view = Open<PauseDialog>(ViewName::PauseDialog);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    Frames(1);
    EXPECT_EQ(focus->Focused(), nullptr) << "no ring until the player moves";

    Tip(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_TRUE(RingAroundFocus());
    // Collects the controls in the order of the focus until the first one comes round again. The
    // limit of 12 steps ends the loop if it never does.
    std::vector<Engine::Selectable*> seen{focus->Focused()};
    for (int i = 0; i < 12; ++i) {
        Tip(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        EXPECT_TRUE(RingAroundFocus());
        if (focus->Focused() == seen.front()) break;
        seen.push_back(focus->Focused());
    }
    EXPECT_EQ(focus->Focused(), seen.front()) << "the focus goes round";
    EXPECT_GE(seen.size(), 4u) << "three switches and back at least";
    // Reading order: each control sits no higher than the one before it (rows top to bottom).
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i]->GetComponent<Engine::RectTransform>()->CanvasRect().Center().y,
            seen[i - 1]->GetComponent<Engine::RectTransform>()->CanvasRect().Center().y + 12);
    // The focus is back on the first control here, so one step up has to wrap to the last.
    Tip(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focus->Focused(), seen.back()) << "up goes back";

    // A presses the focused switch as a tap would: the sound option flips and is stored.
    Engine::Selectable* sound = view->soundToggle.Get();
    ASSERT_NE(sound, nullptr);
    while (focus->Focused() != sound) Tip(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Compared with the value after the press, so the test holds whichever way the option starts.
    bool before = options->Sound();
    Tip(SDL_CONTROLLER_BUTTON_A);
    Frames(1);
    EXPECT_NE(options->Sound(), before);
    EXPECT_NE(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr) << "the dialog stays";
}

TEST_F(ViewFocusTest, TabShiftTabArrowsAndSpaceWorkFromTheKeyboard)
{
    auto* view = Open<PauseDialog>(ViewName::PauseDialog);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    Key(Engine::Key::Tab);
    Engine::Selectable* first = focus->Focused();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(RingAroundFocus());
    Key(Engine::Key::Tab);
    Engine::Selectable* second = focus->Focused();
    EXPECT_NE(second, first);
    // Shift is held around the whole Key call, so both the press and the release of Tab happen
    // with it down.
    input->InjectKey(Engine::Key::LeftShift, true);
    Key(Engine::Key::Tab);
    input->InjectKey(Engine::Key::LeftShift, false);
    EXPECT_EQ(focus->Focused(), first) << "Shift+Tab goes back";
    Key(Engine::Key::Right);
    EXPECT_EQ(focus->Focused(), second);
    Key(Engine::Key::Left);
    EXPECT_EQ(focus->Focused(), first);

    Engine::Selectable* music = view->musicToggle.Get();
    while (focus->Focused() != music) Key(Engine::Key::Tab);
    bool before = options->Music();
    Key(Engine::Key::Space);
    RunFrames(1);
    EXPECT_NE(options->Music(), before);

    dialogs->CloseDialogByName(ViewName::PauseDialog, true);
    RunFrames(2);
    EXPECT_EQ(focus->Focused(), nullptr) << "the focus leaves with its view";
    EXPECT_FALSE(Ring()->GetGameObject().ActiveSelf());
}

TEST_F(ViewFocusTest, BClosesTheTopDialogAsEscapeDoes)
{
    // The second dialog is asked for by a notification while the first stays open, which leaves
    // two stacked. Each B below may then take only the upper one.
    Open<PauseDialog>(ViewName::PauseDialog);
    AdvanceSeconds(0.5);
    Core::App::Instance->Dispatch(Core::Notifications::NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(ViewName::AccessibilityDialog));
    AdvanceSeconds(0.5);
    ASSERT_NE(dialogs->GetOpenedDialogByName(ViewName::AccessibilityDialog), nullptr);

    Tip(SDL_CONTROLLER_BUTTON_B);
    AdvanceSeconds(0.5);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::AccessibilityDialog), nullptr) << "the top dialog closed";
    EXPECT_NE(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr) << "the one below stays";
    Tip(SDL_CONTROLLER_BUTTON_B);
    AdvanceSeconds(0.5);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr) << "back: the game goes on";
}

}  // namespace
