/*
 * Polls the current climb each Update and formats a label only when its number differs from the
 * one last shown. Without a climb both numbers count as 0.
 */
#include "ui/climb_screen.h"

#include "game/climb_controller.h"
#include "ui/localized_item_formatable.h"

#include <fmt/format.h>

namespace UI {

void ClimbScreen::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(Core::Notifications::NotificationType::LanguageChanged,
        Core::Notifications::NotificationHandler::Function(
            [this](Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&) {
                // The text depends on the language but the numbers do not, so the remembered
                // values are reset to make the next Update see a change and format both labels
                // again.
                _height = -1;
                _best = -1;
            }));
}

void ClimbScreen::Update()
{
    ClimbController* climb = ClimbController::Current();
    const int height = climb ? climb->Height() : 0;
    const int best = climb ? climb->Best() : 0;
    if (height != _height) {
        _height = height;
        if (LocalizedItemFormatable* label = heightText.Get())
            label->FormatLocalizedText("", fmt::format(" {} m", height));
    }
    if (best != _best) {
        _best = best;
        if (LocalizedItemFormatable* label = bestText.Get()) label->FormatLocalizedText("", fmt::format(" {} m", best));
    }
}

}  // namespace UI
