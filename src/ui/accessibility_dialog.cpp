/*
 * Edits a local copy of the accessibility options and writes it back after every change.
 * InitWithData loads the copy and fills the controls; each handler then changes one option and
 * calls Store, which writes the set and refreshes the two value labels. Without the preferences
 * service the controls still work on the copy, but nothing is saved.
 */
#include "ui/accessibility_dialog.h"

#include "ui/view_bindings.h"
#include "ui/view_closing.h"

#include "core/attributes/inject.h"
#include "core/services/i_preferences_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace UI {

void AccessibilityDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&AccessibilityDialog::_preferencesService);
}

void AccessibilityDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindToggle(reducedMotionToggle.Get(), this, &AccessibilityDialog::OnReducedMotionChanged);
    BindToggle(halfScreenToggle.Get(), this, &AccessibilityDialog::OnHalfScreenChanged);
    BindToggle(ghostToggle.Get(), this, &AccessibilityDialog::OnGhostChanged);
    BindToggle(padRumbleToggle.Get(), this, &AccessibilityDialog::OnPadRumbleChanged);
    BindClick(textScaleButton.Get(), this, &AccessibilityDialog::OnTextScaleClick);
    BindClick(sensitivityButton.Get(), this, &AccessibilityDialog::OnSensitivityClick);
    BindClick(closeButton.Get(), this, &AccessibilityDialog::OnCloseClick);
}

void AccessibilityDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    // Read anew each time the page is given its data, so changes made elsewhere since then are not
    // overwritten by an old copy.
    if (_preferencesService) _options = Core::Services::AccessibilityOptions::Read(*_preferencesService);
    // Set without notifying, because a notification would run the change handlers and store the
    // options while the page is still being filled.
    auto set = [](const Engine::WeakRef<CustomToggle>& toggle, bool on) {
        if (CustomToggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
    };
    set(reducedMotionToggle, _options.reducedMotion);
    set(halfScreenToggle, _options.halfScreenSteering);
    set(ghostToggle, _options.ghost);
    set(padRumbleToggle, _options.padRumble);
    ShowValues();
}

void AccessibilityDialog::ShowValues()
{
    if (Engine::Label* label = textScaleValue.Get()) label->SetText(fmt::format("{}%", _options.textScale));
    // The g format drops trailing zeros: 1.0 shows as ×1 and 1.25 as ×1.25.
    if (Engine::Label* label = sensitivityValue.Get()) label->SetText(fmt::format("×{:g}", _options.steerSensitivity));
}

void AccessibilityDialog::Store()
{
    if (_preferencesService) _options.Write(*_preferencesService);
    ShowValues();
}

void AccessibilityDialog::OnReducedMotionChanged(bool value)
{
    _options.reducedMotion = value;
    Store();
}

void AccessibilityDialog::OnHalfScreenChanged(bool value)
{
    _options.halfScreenSteering = value;
    Store();
}

void AccessibilityDialog::OnGhostChanged(bool value)
{
    _options.ghost = value;
    Store();
}

void AccessibilityDialog::OnPadRumbleChanged(bool value)
{
    _options.padRumble = value;
    Store();
}

void AccessibilityDialog::OnTextScaleClick()
{
    const auto& scales = Core::Services::AccessibilityOptions::TEXT_SCALES;
    auto it = std::find(scales.begin(), scales.end(), _options.textScale);
    // Steps 100, 125, 150 and back to 100. A stored value that is not among the offered ones also
    // goes to the first, which keeps the end iterator from being dereferenced.
    _options.textScale = (it == scales.end() || it + 1 == scales.end()) ? scales.front() : *(it + 1);
    Store();
}

void AccessibilityDialog::OnSensitivityClick()
{
    // The next offered value above the current one, round to the smallest after the largest.
    auto it = std::find_if(
        SENSITIVITIES.begin(), SENSITIVITIES.end(), [this](float s) { return s > _options.steerSensitivity + 1e-3f; });
    // From 1.0 this gives 1.25, and so does a stored 1.1 that is not in the list; from 2.0 nothing
    // is larger, so it returns to 0.5. The small margin in the search stops a float just under an
    // offered value, such as 0.9999, from stepping only to 1.0. The search relies on SENSITIVITIES
    // being in ascending order.
    _options.steerSensitivity = it == SENSITIVITIES.end() ? SENSITIVITIES.front() : *it;
    Store();
}

void AccessibilityDialog::OnCloseClick() { CloseDialog(false); }

}  // namespace UI
