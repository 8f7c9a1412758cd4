/*
 * Builds a label from a prefix, a looked-up text and a postfix, at once or after the start. The
 * injected locale service is the sign that the lookup can work; until it is there,
 * FormatLocalizedText leaves the job to a coroutine.
 */
#include "ui/localized_item_formatable.h"

#include "core/services/i_locale_service.h"

#include "engine/label.h"

namespace UI {

void LocalizedItemFormatable::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&LocalizedItemFormatable::_localeService);
}

std::string LocalizedItemFormatable::GetLocalizedString()
{
    if (!StringId.empty() && _localeService) {
        std::string text = _localeService->GetString(StringId);
        if (!text.empty()) return text;
    }
    return StringId;
}

void LocalizedItemFormatable::Apply(const std::string& prefix, const std::string& postfix)
{
    if (auto* label = GetComponent<Engine::Label>()) label->SetText(prefix + GetLocalizedString() + postfix);
}

void LocalizedItemFormatable::FormatLocalizedText(const std::string& prefix, const std::string& postfix)
{
    if (_localeService)
        Apply(prefix, postfix);
    else
        StartCoroutine(FormatWhenStarted_co(prefix, postfix));
}

// Takes the strings by value because the coroutine can outlive the call, and references to the
// caller's temporaries, such as the page label's postfix, would dangle.
Engine::Routine LocalizedItemFormatable::FormatWhenStarted_co(std::string prefix, std::string postfix)
{
    co_await WaitForStarted();
    Apply(prefix, postfix);
}

}  // namespace UI
