// The small widgets: the silent toggle and its pictures, the slider read-out, the icon at the
// start of a text, the select button, the numeric stepper, the objects switch, the safe-area
// pin and the sprite frame switcher.

#include "view_fixture.h"

#include "ui/custom_slider.h"
#include "ui/custom_toggle.h"
#include "ui/icon_with_text.h"
#include "ui/numeric_stepper.h"
#include "ui/objects_toggle.h"
#include "ui/pin_to_safe_area.h"
#include "ui/select_toggle_button_item.h"
#include "ui/sprite_switcher.h"
#include "ui/toggle_sprite.h"

#include "engine/sprite_renderer.h"

namespace {

using Engine::Vector2;

// Tries the small widgets one at a time, built in code and not as part of a view. Their fields are
// set directly, and the results are read from labels, rectangles and the active state of nodes.
// Where a widget acts on activation, as the stepper and the objects toggle do, its node is
// switched off first, filled in and then switched on. Widgets that work by the frame are moved on
// with RunFrames.
class Widgets : public UiTests::ViewFixture {
protected:
    Engine::GameObject* Layer() const { return container->WidgetsLayer.Get(); }
};

TEST_F(Widgets, ASilentToggleChangesItsPictureButRaisesNothing)
{
    UI::CustomToggle* toggle = UI::Build::Switch(Layer(), "Sound", {0.5f, 0.5f}, {});
    auto* sprite = toggle->GetComponent<UI::ToggleSprite>();
    int changes = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++changes; });
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(sprite->_on->ActiveSelf());
    EXPECT_FALSE(sprite->_off->ActiveSelf());
    EXPECT_EQ(changes, 0);
    // The switch is anchored at the middle of the 540 × 960 screen: 540 / 2 = 270 and 960 / 2 =
    // 480. Unlike the silent call, a tap does notify.
    Engine::UiHitTester::Tap({270, 480});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(sprite->_off->ActiveSelf());
    EXPECT_EQ(changes, 1);
}

TEST_F(Widgets, ASliderReadOutShowsTwoDecimals)
{
    Engine::Label* text = UI::Build::Text(Layer(), "Value", "", {0.5f, 0.5f}, {}, {100, 40});
    auto* readout = text->GetGameObject().AddComponent<UI::CustomSlider>();
    readout->_text = text;
    // Called directly with no slider present, since the read-out only needs the value and its
    // label.
    readout->OnValueChanged(0.5f);
    EXPECT_EQ(text->Text(), "0.50");
    readout->OnValueChanged(1.0f / 3);
    EXPECT_EQ(text->Text(), "0.33");
}

TEST_F(Widgets, AnIconMovesToTheStartOfANewTextOnly)
{
    Engine::Label* label = UI::Build::Text(Layer(), "Stars", "", {0.5f, 0.5f}, {0, 100}, {300, 60}, 32);
    // Keeps the font at 32, so the measured bounds do not depend on fitting the text to its box.
    label->bestFit = false;
    Engine::Image* icon = UI::Build::Picture(Layer(), "Star", "ui/icon_star_filled", {0.5f, 0.5f}, {}, {40, 40});
    auto* widget = label->GetGameObject().AddComponent<UI::IconWithText>();
    widget->_text = label;
    widget->_icon = icon;
    widget->_iconOffset = {-30, 2};
    widget->SetText("12/90");
    float left = label->TextBounds().x - 270;  // from the label's pivot at the centre
    auto* iconRect = icon->GetComponent<Engine::RectTransform>();
    EXPECT_NEAR(iconRect->anchoredPosition.x, left - 30, 0.01f);
    // The label's own height of 100 plus the icon offset of 2.
    EXPECT_NEAR(iconRect->anchoredPosition.y, 102, 0.01f);
    EXPECT_LT(iconRect->anchoredPosition.x, -30);
    // A marker position: setting the same text must leave the icon here, and a different text must
    // move it away.
    iconRect->anchoredPosition = {5, 5};
    widget->SetText("12/90");
    EXPECT_EQ(iconRect->anchoredPosition, (Vector2{5, 5}));
    widget->SetText("7/90");
    EXPECT_NE(iconRect->anchoredPosition, (Vector2{5, 5}));
}

TEST_F(Widgets, ASelectButtonSwapsLooksAndCallsItsHandler)
{
    auto* item = UI::Build::Node(Layer(), "Item")->GetGameObject().AddComponent<UI::SelectToggleButtonItem>();
    // Two bare nodes serve as the looks; after each call exactly one of them is active.
    item->enabledState = &UI::Build::Node(Layer(), "On")->GetGameObject();
    item->disabledState = &UI::Build::Node(Layer(), "Off")->GetGameObject();
    item->OnToggleButtonClick();  // no handler yet: nothing
    int selected = 0;
    item->OnSelect = [&] { ++selected; };
    item->OnToggleButtonClick();
    EXPECT_EQ(selected, 1);
    item->SetDisabled();
    EXPECT_FALSE(item->enabledState->ActiveSelf());
    EXPECT_TRUE(item->disabledState->ActiveSelf());
    item->SetEnabled();
    EXPECT_TRUE(item->enabledState->ActiveSelf());
    EXPECT_FALSE(item->disabledState->ActiveSelf());
}

TEST_F(Widgets, TheNumericStepperStopsAtItsBoundsWithoutRaising)
{
    Engine::GameObject* node = Engine::GameObject::Create("Stepper", Layer());
    // Kept off until every field is set, because the stepper shows its value and raises once on
    // activation.
    node->SetActive(false);
    auto* stepper = node->AddComponent<UI::NumericStepper>();
    stepper->ValueText = UI::Build::Text(node, "Value", "", {0.5f, 0.5f}, {}, {100, 40});
    stepper->UpNumberButton
        = UI::Build::RoundButton(node, "Up", UI::Build::RoundColor::Green, "ui/icon_plus", {0.5f, 0.5f}, {100, 0});
    stepper->DownNumberButton
        = UI::Build::RoundButton(node, "Down", UI::Build::RoundColor::Red, "ui/icon_minus", {0.5f, 0.5f}, {-100, 0});
    stepper->Value = 99;
    stepper->Step = 5;
    stepper->Suffix = "%";
    int raised = 0;
    stepper->OnValueChanged.AddListener([&] { ++raised; });
    node->SetActive(true);
    EXPECT_EQ(stepper->ValueText->Text(), "99%");
    EXPECT_EQ(raised, 1);
    // 99 + 5 = 104 is held at 100. The value did change, so this raises for the second time.
    stepper->UpNumberButton->Click();
    EXPECT_EQ(stepper->Value, 100);
    // Already at 100, so nothing changes and the count stays at 2.
    stepper->UpNumberButton->Click();
    EXPECT_EQ(raised, 2);
    stepper->MinValue = 97;
    // 100 - 5 = 95 is held at the new minimum of 97, the third raise. The next call finds the
    // value at its bound and raises nothing.
    stepper->OnDownNumberButtonClick();
    EXPECT_EQ(stepper->Value, 97);
    EXPECT_EQ(stepper->ValueText->Text(), "97%");
    stepper->OnDownNumberButtonClick();
    EXPECT_EQ(raised, 3);
    node->SetActive(false);
    node->SetActive(true);
    stepper->UpNumberButton->Click();
    EXPECT_EQ(stepper->Value, 100) << "the buttons are wired once";
}

TEST_F(Widgets, ObjectsToggleHidesItsNodesWhileActive)
{
    Engine::GameObject* a = Engine::GameObject::Create("A", Layer());
    Engine::GameObject* b = Engine::GameObject::Create("B", Layer());
    Engine::GameObject* holder = Engine::GameObject::Create("Holder", Layer());
    holder->SetActive(false);
    auto* toggle = holder->AddComponent<UI::ObjectsToggle>();
    // The null in the middle must be passed over, and b after it still has to be hidden and shown
    // again.
    toggle->ToggleObjects = {a, nullptr, b};
    holder->SetActive(true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    holder->SetActive(false);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(Widgets, PinToSafeAreaAppliesOnItsFirstFrameAndWhenTheAreaChanges)
{
    Engine::RectTransform* rect = UI::Build::Stretched(Layer(), "Pinned");
    auto* pin = rect->GetGameObject().AddComponent<UI::PinToSafeArea>();
    RunFrames(1);
    EXPECT_EQ(rect->ScreenRect().height, 960);
    EXPECT_EQ(pin->lastSafeArea.height, 960);
    Engine::Screen::SetSimulatedNotch(true);
    RunFrames(1);
    // The simulated notch takes 34 from the top and 24 from the bottom. The top offset is negative
    // because that edge moves down, into the screen.
    EXPECT_NEAR(rect->OffsetMax().y, -34, 0.01f);
    EXPECT_NEAR(rect->OffsetMin().y, 24, 0.01f);
    EXPECT_NEAR(rect->OffsetMin().x, 0, 0.01f);
    // Overwrites the offset by hand: if the pin applied the area every frame, -34 would be back
    // after the next one.
    rect->SetOffsetMax({0, 0});
    RunFrames(1);
    EXPECT_NEAR(rect->OffsetMax().y, 0, 0.01f) << "applied only when the area changes";
    Engine::Screen::SetSimulatedNotch(false);
    RunFrames(1);
    EXPECT_NEAR(rect->OffsetMin().y, 0, 0.01f);
}

TEST_F(Widgets, TheSpriteSwitcherFlipsFramesOnGameTime)
{
    Engine::GameObject* node = Engine::GameObject::Create("Flipbook");
    auto* drawer = node->AddComponent<Engine::SpriteRenderer>();
    auto* switcher = node->AddComponent<UI::SpriteSwitcher>();
    switcher->SpriteFrames = {Engine::Sprite("a"), Engine::Sprite("b"), Engine::Sprite("c")};
    std::vector<std::string> shown;
    for (int frame = 0; frame < 24; ++frame) {
        RunFrames(1, 0.125);
        // Stores a picture only when it differs from the last, so the list counts flips: 24 frames
        // of 0.125 s are 3 s, and one flip each 0.25 s makes 12 entries.
        if (shown.empty() || shown.back() != drawer->sprite.picture) shown.push_back(drawer->sprite.picture);
    }
    // Every quarter second: 1, 2, 0, 1, ...
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c", "a", "b", "c", "a", "b", "c", "a", "b", "c", "a"}));
    // With the scale at 0 frames still run but game time stands still, so ten of them must not
    // flip the picture.
    Engine::Time::SetTimeScale(0);
    std::string before = drawer->sprite.picture;
    RunFrames(10, 0.125);
    EXPECT_EQ(drawer->sprite.picture, before);
    switcher->SpriteFrames.clear();
    // Time has to run again for the switcher to act on the empty list. Three frames give 0.375 s,
    // more than one flip interval, and the drawer must end up without a picture.
    Engine::Time::SetTimeScale(1);
    RunFrames(3, 0.125);
    EXPECT_TRUE(drawer->sprite.empty());
}

}  // namespace
