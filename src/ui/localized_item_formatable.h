#pragma once
// A label composed on request: prefix + the text of `StringId` + postfix. It does not follow
// language changes by itself; its owner formats it again when needed.

#include "core/di_behaviour.h"

#include <string>

namespace Core::Services {
class ILocaleService;
}

namespace UI {

class LocalizedItemFormatable final : public Core::DIBehaviour {
public:
    std::string StringId;

    // The text of StringId, or StringId itself when the language has none.
    std::string GetLocalizedString();
    // At once when the locale service is already injected, else once the component has started.
    void FormatLocalizedText(const std::string& prefix, const std::string& postfix);

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void Apply(const std::string& prefix, const std::string& postfix);
    Engine::Routine FormatWhenStarted_co(std::string prefix, std::string postfix);
    Core::Services::ILocaleService* _localeService = nullptr;
};

}  // namespace UI
