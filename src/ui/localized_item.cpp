/*
 * Looks up a string id in the locale service and writes the result to the label on the same node.
 * The lookup runs once when the app is initialised and again on each LanguageChanged notification.
 * A new StringId set after that shows nothing until ApplyLocalizedString runs again.
 */
#include "ui/localized_item.h"

#include "core/services/i_locale_service.h"

#include "engine/label.h"
#include "engine/log.h"

#include <set>
#include <utility>

namespace UI {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationType;

void LocalizedItem::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&LocalizedItem::_localeService);
}

void LocalizedItem::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    Subscribe(NotificationType::LanguageChanged, NotificationHandler::Bind(this, &LocalizedItem::OnLanguageChanged));
    ApplyLocalizedString();
}

void LocalizedItem::OnLanguageChanged(NotificationType, const Core::Notifications::NotificationParamsPtr&)
{
    ApplyLocalizedString();
}

void LocalizedItem::ApplyLocalizedString()
{
    // With no id the label keeps the text it already has.
    if (StringId.empty()) return;
    std::string text = _localeService ? _localeService->GetString(StringId) : std::string();
    if (text.empty()) {
        // Shared by all labels of this class: emplace reports true just for a new pair, so ten
        // labels with one id give one warning per language.
        static std::set<std::pair<std::string, std::string>> warned;
        std::string language = _localeService ? _localeService->CurrentLanguage() : std::string("none");
        if (warned.emplace(StringId, language).second)
            Engine::Log::Warning("LocalizedItem: no text for {} in {}; the label shows the id", StringId, language);
        text = StringId;
    }
    SetString(text);
}

void LocalizedItem::SetString(const std::string& text)
{
    if (auto* label = GetComponent<Engine::Label>()) label->SetText(text);
}

}  // namespace UI
