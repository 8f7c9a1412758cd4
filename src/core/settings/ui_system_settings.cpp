/*
 * Finds a view's template through a map built once, so later changes to the two lists go unseen by
 * an object already queried.
 */
#include "core/settings/ui_system_settings.h"

namespace Core::Settings {

const std::string* UiSystemSettings::GetDialogTemplateForName(UI::ViewName name)
{
    if (!_templateByName) {
        _templateByName.emplace();
        for (std::size_t i = 0; i < names.size() && i < templates.size(); ++i)
            (*_templateByName)[names[i]] = templates[i];
    }
    auto it = _templateByName->find(name);
    return it == _templateByName->end() ? nullptr : &it->second;
}

}  // namespace Core::Settings
