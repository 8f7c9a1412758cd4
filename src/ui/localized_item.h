#pragma once
// A label that shows the text of `StringId` in the current language and follows every language
// change. An id the language has no text for shows the id itself (and warns once per id and
// language, so a missing translation is seen in the log long before a player sees it).

#include "core/di_behaviour.h"

#include <string>

namespace Core::Services {
class ILocaleService;
}

namespace UI {

class LocalizedItem final : public Core::DIBehaviour {
public:
    std::string StringId;

    void ApplyLocalizedString();
    // Sets the node's label, when it has one.
    void SetString(const std::string& text);
    void OnLanguageChanged(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Services::ILocaleService* _localeService = nullptr;
};

}  // namespace UI
