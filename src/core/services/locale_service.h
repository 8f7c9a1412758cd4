#pragma once
// The localization service of the display subsystem (see ILocaleService). When run it offers
// the ten languages, picks the system language when offered (English otherwise) and sets it.
//
// A text resource that is missing or not valid JSON logs one error naming it; the table then
// keeps what it held (the texts of the language loaded before), and the language change goes on
// as usual, so labels show ids only where no language ever supplied a text.

#include "core/attributes/injection_alias.h"
#include "core/services/i_locale_service.h"
#include "core/services/service.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Core::Services {

class IPreferencesService;

class LocaleService final : public Service, public ILocaleService {
    CORE_INJECTION_ALIAS(ILocaleService)

public:
    static constexpr const char* RESOURCE_PREFIX = "localization/text_";
    static constexpr const char* DEFAULT_LANGUAGE = "English";

    // The offered languages with their codes, in order.
    static const LanguageTable& OfferedLanguages();
    // The offered language for an engine system-language name: itself when offered, else English.
    static std::string LanguageForSystemName(const std::string& systemLanguage);

    const LanguageTable& AvailableLanguages() const override { return _availableLanguages; }
    void SetAvailableLanguages(LanguageTable languages) override { _availableLanguages = std::move(languages); }
    const std::string& CurrentLanguage() const override { return _currentLanguage; }
    void SetCurrentLanguage(std::string language) override { _currentLanguage = std::move(language); }
    std::vector<LocalizedField>& LocalizedFieldAction() override { return _localizedFieldAction; }
    void SetLocalizedFieldAction(std::vector<LocalizedField> fields) override
    {
        _localizedFieldAction = std::move(fields);
    }
    void AddLocalizedFieldAction(Engine::Label* label, std::function<std::string()> text) override;
    std::string GetString(const std::string& localeId) override;
    std::vector<std::string> GetStringArray(const std::string& localeId, char delimiter) override;
    void SetLanguage(const std::string& lang, std::function<void()> callback = nullptr) override;
    void SetLocale(const LocaleData& data) override;
    void SetString(const std::string& localeId, const std::string& value) override;

    void Run() override;

    // The entries of a text resource (a JSON array of {"id", "text"}; entries without a text id
    // are skipped), or nullopt with the reason when it is not such an array.
    static std::optional<std::vector<LocaleData>> ReadTexts(std::string_view text, std::string* error = nullptr);

    // The number of ids in the table (tests).
    std::size_t TextCount() const { return _locales ? _locales->size() : 0; }

protected:
    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    void LoadTexts(const std::string& resource);
    void RefreshLabels();

    std::optional<std::map<std::string, LocaleData>> _locales;
    IPreferencesService* _preferencesService = nullptr;
    LanguageTable _availableLanguages;
    std::string _currentLanguage;
    std::vector<LocalizedField> _localizedFieldAction;
};

}  // namespace Core::Services
