/*
 * Keeps a table of interface texts by id, fills it from the JSON resource of the chosen language
 * and rewrites the registered labels when the language changes. Run resets the table and the label
 * list, then goes through SetLanguage, which stores the choice, loads the texts, announces the
 * change and refreshes the labels. Loading merges into the table, so an id absent from the new
 * resource keeps its earlier text.
 */
#include "core/services/locale_service.h"

#include "core/attributes/inject.h"
#include "core/services/i_preferences_service.h"
#include "core/services/preference_keys.h"
#include "utility/json.h"

#include "engine/device_info.h"
#include "engine/line_breaker.h"
#include "engine/resources.h"

namespace Core::Services {

const LanguageTable& LocaleService::OfferedLanguages()
{
    static const LanguageTable languages{
        {"English", "EN"},
        {"Russian", "RU"},
        {"German", "DE"},
        {"Spanish", "ES"},
        {"French", "FR"},
        {"Spanish(LATAM)", "ES(LATAM)"},
        {"Portuguese", "PT"},
        {"Portuguese(BR)", "PT(BR)"},
        {"Turkish", "TR"},
        {"Thai", "TH"},
    };
    return languages;
}

// The match is exact: "Russian" comes back unchanged, while "russian" or "Italian" gives English.
// Run's predicate relies on this, taking a name as offered when it comes back as itself.
std::string LocaleService::LanguageForSystemName(const std::string& systemLanguage)
{
    for (const auto& [name, code] : OfferedLanguages())
        if (name == systemLanguage) return name;
    return DEFAULT_LANGUAGE;
}

void LocaleService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&LocaleService::_preferencesService);
}

void LocaleService::Run()
{
    Service::Run();
    _locales.emplace();
    // Registrations made before Run are dropped here, so labels must register afterwards to follow
    // language changes.
    _localizedFieldAction.clear();
    // Must precede SetLanguage, which finds the resource code in this list.
    _availableLanguages = OfferedLanguages();
    // The first of the system's languages that the game offers (LANGUAGE may name several).
    SetLanguage(LanguageForSystemName(Engine::DeviceInfo::SystemLanguage(
        [](const std::string& name) { return LanguageForSystemName(name) == name; })));
}

void LocaleService::SetLanguage(const std::string& lang, std::function<void()> callback)
{
    if (_preferencesService) _preferencesService->SetString(Data::PreferenceKeys::LANGUAGE, lang);
    _currentLanguage = lang;
    if (!_locales) _locales.emplace();

    std::string code;
    for (const auto& [name, languageCode] : _availableLanguages)
        if (name == lang) code = languageCode;
    if (code.empty()) {
        LogError("No text resource for the language {0}; the texts stay as they were", lang);
    } else {
        LoadTexts(RESOURCE_PREFIX + code);
        Engine::LineBreaker::SetLanguage(code);  // lines break by the language's rules
    }

    Log("Language changed: {0}", lang);
    // Sent after loading, so an observer that asks for a text gets the new language's.
    Dispatch(Notifications::NotificationType::LanguageChanged);
    RefreshLabels();
    if (callback) callback();
}

std::optional<std::vector<LocaleData>> LocaleService::ReadTexts(std::string_view text, std::string* error)
{
    Utility::JSONNode root;
    if (!Utility::JSON::TryParse(text, root, error) || !root.IsArray()) {
        // Valid JSON of another shape may leave the parser's message empty, so a reason is
        // supplied for the log.
        if (error && error->empty()) *error = "wrong shape";
        return std::nullopt;
    }
    std::vector<LocaleData> texts;
    for (const Utility::JSONNode& entry : root.Elements()) {
        if (!entry.IsObject() || !entry["id"].IsString()) continue;
        const Utility::JSONNode& value = entry["text"];
        // A null text becomes one space, because callers such as LocalNotificationService take an
        // empty string for an unknown id.
        texts.emplace_back(entry["id"].AsString(), value.IsNull() ? std::string(" ") : value.AsString(" "));
    }
    return texts;
}

void LocaleService::LoadTexts(const std::string& resource)
{
    std::optional<std::string> text = Engine::Resources::LoadText(resource + ".json");
    if (!text) return;  // the loader has named the missing file
    std::string error;
    std::optional<std::vector<LocaleData>> texts = ReadTexts(*text, &error);
    if (!texts) {
        LogError("Text resource {0} is not a JSON array of texts ({1}); the texts stay as they were", resource, error);
        return;
    }
    // When an id occurs twice in the resource, the later entry wins.
    for (const LocaleData& entry : *texts) SetLocale(entry);
}

void LocaleService::SetLocale(const LocaleData& data)
{
    if (!_locales) _locales.emplace();
    auto it = _locales->find(data.LocaleId);
    if (it != _locales->end())
        it->second = data;
    else
        _locales->emplace(data.LocaleId, data);
}

void LocaleService::SetString(const std::string& localeId, const std::string& value)
{
    SetLocale(LocaleData(localeId, value));
}

std::string LocaleService::GetString(const std::string& localeId)
{
    if (!_locales) return {};
    auto it = _locales->find(localeId);
    return it == _locales->end() ? std::string() : it->second.Text;
}

// Splits at each delimiter and keeps empty pieces: with ';' the text "a;;b" gives "a", "" and "b",
// and "a;" gives "a" and "". An unknown id gives one empty piece, so the result always has at
// least one element.
std::vector<std::string> LocaleService::GetStringArray(const std::string& localeId, char delimiter)
{
    std::string text = GetString(localeId);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void LocaleService::AddLocalizedFieldAction(Engine::Label* label, std::function<std::string()> text)
{
    // The function is passed on without being moved, because the next line still calls it to fill
    // the label at once.
    _localizedFieldAction.emplace_back(Engine::WeakRef<Engine::Label>(label), text);
    if (label && text) label->SetText(text());
}

void LocaleService::RefreshLabels()
{
    // The index advances only when an entry stays: erasing shifts the next entry into slot i, and
    // advancing then would skip it.
    for (std::size_t i = 0; i < _localizedFieldAction.size();) {
        LocalizedField& field = _localizedFieldAction[i];
        Engine::Label* label = field.First().Get();
        if (!label || label->IsDestroyed()) {
            _localizedFieldAction.erase(_localizedFieldAction.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (field.Second()) label->SetText(field.Second()());
        ++i;
    }
}

}  // namespace Core::Services
