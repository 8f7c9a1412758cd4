#pragma once
// One interface text: its id and its text in the current language.

#include <string>

namespace Core::Services {

class LocaleData {
public:
    LocaleData(std::string localeId, std::string text)
        : LocaleId(std::move(localeId))
        , Text(std::move(text))
    {
    }

    std::string LocaleId;
    std::string Text;
};

}  // namespace Core::Services
