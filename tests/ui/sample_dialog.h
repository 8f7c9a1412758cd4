/*
 * Builds a small working dialog for UI tests and registers it under template names.
 * RegisterSampleTemplates has to run before one of those names is instantiated; the three sample
 * templates then share BuildSampleDialog and differ only in the pause flag and the view type. The
 * builder stores pointers to the controls in SampleDialog, so a test can press them without
 * searching the tree, and the counters there record what reached the view.
 */
#pragma once
// A dialog built the way the game's dialogs are: a panel with a title ribbon, a localized
// message, a sound switch, a music slider with its read-out, and two buttons (yes closes the
// dialog through the dialogs service, no counts). It counts its clicks and taps.

#include "ui/base_view_controller.h"
#include "ui/custom_slider.h"
#include "ui/custom_toggle.h"
#include "ui/interface_builder.h"

#include "engine/canvas_group.h"
#include "engine/templates.h"

namespace UiTests {

inline constexpr const char* SAMPLE_DIALOG = "SampleDialog";
inline constexpr const char* PAUSING_DIALOG = "PausingSampleDialog";
inline constexpr const char* SAMPLE_SCREEN = "SampleScreen";

// The pointers are set by BuildSampleDialog and do not own anything: they are null on a component
// added in another way and must not be used once the dialog's objects are destroyed.
class SampleDialog : public UI::BaseViewController {
public:
    int clicks = 0;
    int noPresses = 0;
    int shroudTaps = 0;
    Engine::Button* yes = nullptr;
    Engine::Button* no = nullptr;
    UI::CustomToggle* sound = nullptr;
    Engine::Slider* music = nullptr;
    Engine::Label* message = nullptr;
    Engine::RectTransform* panel = nullptr;

    void OnShroudClicked() override
    {
        // Counted before the base class reacts, so the tap is recorded whatever the base does with
        // it.
        ++shroudTaps;
        BaseViewController::OnShroudClicked();
    }

protected:
    // The clicks counter therefore counts requests for the click sound, while noPresses counts
    // runs of the No button's own listener.
    void PlayClickSound() override
    {
        ++clicks;
        BaseViewController::PlayClickSound();
    }
};

inline Engine::GameObject* BuildSampleDialog(Engine::GameObject* parent, bool pausing, UI::ViewType type)
{
    using namespace UI::Build;
    Engine::RectTransform* root = Stretched(parent, "SampleDialog");
    auto* group = root->GetGameObject().AddComponent<Engine::CanvasGroup>();
    auto* view = root->GetGameObject().AddComponent<SampleDialog>();
    view->viewGroup = group;
    view->_pause = pausing;
    view->ViewType = type;

    Engine::Image* card = Panel(&root->GetGameObject(), "Panel", {0, -10}, {470, 560});
    view->panel = card->GetComponent<Engine::RectTransform>();
    Engine::GameObject* p = &card->GetGameObject();
    Header(p, "ids_settings");
    view->message = Text(p, "Message", "ids_confirm_restart_message", {0.5f, 1}, {0, -150}, {400, 96}, 30);

    Engine::Image* rows = Picture(p, "Rows", "ui/panel_inset", {0.5f, 0.5f}, {0, -10}, {410, 180});
    rows->SetSliced("ui/panel_inset", 32);
    // The icon is no raycast target, so it does not catch touches meant for what lies beneath it.
    Picture(&rows->GetGameObject(), "SoundIcon", "ui/icon_sound_on", {0, 1}, {48, -46}, {56, 56})->raycastTarget = false;
    Text(&rows->GetGameObject(), "SoundLabel", "ids_sound", {0, 1}, {160, -46}, {150, 50}, 30, NAVY, true)->align
        = Engine::TextAlign::Left;
    view->sound = Switch(&rows->GetGameObject(), "SoundSwitch", {1, 1}, {-80, -46});
    Picture(&rows->GetGameObject(), "MusicIcon", "ui/icon_music_on", {0, 0}, {48, 50}, {56, 56})->raycastTarget = false;
    view->music = Slider(&rows->GetGameObject(), "MusicSlider", {0, 0}, {220, 66}, 250);
    Engine::Label* readout = Text(&rows->GetGameObject(), "MusicValue", "", {0, 0}, {220, 26}, {120, 30}, 22,
        Engine::Color::Hex(0x6A6790), false);
    auto* readoutWidget = view->music->GetGameObject().AddComponent<UI::CustomSlider>();
    readoutWidget->_text = readout;
    // The listener holds a weak reference, so a value change after the read-out component is gone
    // does nothing instead of using a dead pointer.
    view->music->onValueChanged.AddListener([w = Engine::WeakRef<UI::CustomSlider>(readoutWidget)](float v) {
        if (w) w->OnValueChanged(v);
    });
    // Setting the value silently skips the listener above, so the read-out is given the same 0.75
    // by hand on the next line; without that it would not show the starting value. Keep the two
    // numbers equal.
    view->music->SetValueWithoutNotify(0.75f);
    readoutWidget->OnValueChanged(0.75f);

    view->no = TextButton(p, "No", ButtonStyle::Secondary, "ids_no", {0.5f, 0}, {-110, 70}, {200, 88});
    view->yes = TextButton(p, "Yes", ButtonStyle::Primary, "ids_yes", {0.5f, 0}, {110, 70}, {200, 88});
    // Yes takes the view's ordinary close path, so tests that press it exercise the base class and
    // not a shortcut.
    view->yes->onClick.AddListener([w = Engine::WeakRef<SampleDialog>(view)] {
        if (w) w->HandleCloseButton();
    });
    // No only counts and leaves the dialog open, which lets a test press it repeatedly.
    view->no->onClick.AddListener([w = Engine::WeakRef<SampleDialog>(view)] {
        if (w) ++w->noPresses;
    });
    return &root->GetGameObject();
}

inline void RegisterSampleTemplates()
{
    Engine::Templates::Register(SAMPLE_DIALOG,
        [](Engine::GameObject* parent) { return BuildSampleDialog(parent, false, UI::ViewType::Dialog); });
    Engine::Templates::Register(PAUSING_DIALOG,
        [](Engine::GameObject* parent) { return BuildSampleDialog(parent, true, UI::ViewType::Dialog); });
    Engine::Templates::Register(SAMPLE_SCREEN,
        [](Engine::GameObject* parent) { return BuildSampleDialog(parent, false, UI::ViewType::Screen); });
    // This template yields a bare object with no view component, for checking how a caller handles
    // a template that is not a view.
    Engine::Templates::Register(
        "NotAView", [](Engine::GameObject* parent) { return Engine::GameObject::Create("Plain", parent); });
}

}  // namespace UiTests
