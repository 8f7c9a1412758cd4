#pragma once
// The interface texts of the current language, by id. SetLanguage loads a language's text
// resource ("localization/text_" + code), announces LanguageChanged and refreshes the labels
// registered with AddLocalizedFieldAction.

#include "core/services/locale_data.h"
#include "utility/pair.h"

#include "engine/label.h"
#include "engine/object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Core::Services {

// Language name → code, in the order the languages are offered.
using LanguageTable = std::vector<std::pair<std::string, std::string>>;
// A label that follows the language, and what it shows.
using LocalizedField = Utility::Pair<Engine::WeakRef<Engine::Label>, std::function<std::string()>>;

class ILocaleService {
public:
    virtual ~ILocaleService() = default;

    virtual const LanguageTable& AvailableLanguages() const = 0;
    virtual void SetAvailableLanguages(LanguageTable languages) = 0;
    virtual const std::string& CurrentLanguage() const = 0;
    virtual void SetCurrentLanguage(std::string language) = 0;
    virtual std::vector<LocalizedField>& LocalizedFieldAction() = 0;
    virtual void SetLocalizedFieldAction(std::vector<LocalizedField> fields) = 0;
    // Registers the label and sets its text to Text() at once.
    virtual void AddLocalizedFieldAction(Engine::Label* label, std::function<std::string()> text) = 0;
    // The text, or the empty string for an id the table does not hold.
    virtual std::string GetString(const std::string& localeId) = 0;
    // GetString split at every delimiter (empty pieces kept).
    virtual std::vector<std::string> GetStringArray(const std::string& localeId, char delimiter) = 0;
    // `lang` is an offered language's name ("French").
    virtual void SetLanguage(const std::string& lang, std::function<void()> callback = nullptr) = 0;
    virtual void SetLocale(const LocaleData& data) = 0;
    virtual void SetString(const std::string& localeId, const std::string& value) = 0;
};

}  // namespace Core::Services
