#pragma once
// The interface's templates: the shroud, the input locker and one template per view name.

#include "core/attributes/injectable.h"
#include "core/settings/i_settings.h"
#include "core/view_name.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Core::Settings {

class UiSystemSettings final : public ISettings {
public:
    // The template for `name`, or nothing. The table is built on the first call from `names`
    // and `templates` index by index; a name listed twice keeps its later template.
    const std::string* GetDialogTemplateForName(UI::ViewName name);

    std::string shroudTemplate;
    std::string uiLockerTemplate;
    // The loading wheel shown while the game waits on something outside it.
    std::string wheelLoaderTemplate = "WheelLoader";
    std::vector<UI::ViewName> names;     // parallel to templates
    std::vector<std::string> templates;  // at least as long as names

private:
    std::optional<std::map<UI::ViewName, std::string>> _templateByName;
};

// The asset that carries a UiSystemSettings.
class UiSystemSettingsAsset final : public Attributes::Injectable {
public:
    UiSystemSettings data;
};

}  // namespace Core::Settings
