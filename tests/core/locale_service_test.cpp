// The locale service: the language chosen from the system language (offered, not offered, the
// regional Spanish and Portuguese variants), the text table across languages, damaged and
// missing resources, labels refreshed on a change, and every text id in all ten resources.

#include "core_fixture.h"

#include "core/notifications/notification_dispatcher.h"
#include "core/services/locale_service.h"
#include "utility/json.h"

#include "engine/device_info.h"
#include "engine/game_object.h"
#include "engine/label.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
using Core::Services::LocaleService;

// Starts locale services on a chosen system language and counts the LanguageChanged notifications
// they send. The real assets are the default; tests that need special texts switch to temporary
// ones before they start a service.
class Locale : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        hub.Subscribe(NotificationType::LanguageChanged,
            NotificationHandler::Function([this](NotificationType, const NotificationParamsPtr&) { ++changes; }));
    }
    void TearDown() override
    {
        // The override is set through a static call and is not tied to the fixture, so it is
        // cleared here to keep one test's language out of the next.
        Engine::DeviceInfo::ClearLanguageOverride();
        CoreTest::TearDown();
    }
    // A service started as its subsystem starts it, on a system language of `locale`.
    LocaleService* Started(const std::string& locale)
    {
        // The override has to be in place before the service starts, because the language is
        // chosen during start-up: callers read CurrentLanguage straight after this returns.
        Engine::DeviceInfo::SetLanguageOverride(locale);
        auto* service = Engine::GameObject::Create("Locale")->AddComponent<LocaleService>();
        service->Initialize(&hub);
        service->Run();
        return service;
    }

    // All services a test starts share this hub, so the count of changes adds up across them.
    Core::Notifications::NotificationDispatcher hub;
    int changes = 0;
};

// Reads the ids straight from the source tree without going through the service, so the result
// does not depend on the assets root. File order and repeated ids are kept, which lets callers
// check both. For example, the code EN reads text_EN.json.
std::vector<std::string> IdsOf(const std::string& code)
{
    std::ifstream file(std::string(SKYHOP_SOURCE_DIR "/assets/localization/text_") + code + ".json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> ids;
    Utility::JSONNode root = Utility::JSON::Parse(text.str());
    for (const Utility::JSONNode& entry : root.Elements()) ids.push_back(entry["id"].AsString());
    return ids;
}

TEST_F(Locale, TheSystemLanguageChoosesAmongTheOfferedOnes)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* sample;  // the text of ids_yes
    };
    // The region does not affect the choice: fr and fr-CA both give French. A language that is not
    // offered, such as it or ja, and an empty locale fall back to English.
    const Case cases[] = {
        {"fr", "French", "Oui"},
        {"fr-CA", "French", "Oui"},
        {"de-AT", "German", "Ja"},
        {"ru", "Russian", "Да"},
        {"tr", "Turkish", "Evet"},
        {"th", "Thai", "ใช่"},
        {"en-GB", "English", "Yes"},
        {"it", "English", "Yes"},
        {"ja", "English", "Yes"},
        {"", "English", "Yes"},
        // Regional variants are named by their language: the system never names the LATAM or
        // Brazilian resources, which only SetLanguage reaches.
        {"es-419", "Spanish", "Sí"},
        {"es-MX", "Spanish", "Sí"},
        {"es-ES", "Spanish", "Sí"},
        {"pt-BR", "Portuguese", "Sim"},
        {"pt-PT", "Portuguese", "Sim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Cleared for each row, so the log line checked below must come from this row's service
        // and not an earlier one.
        log->Clear();
        LocaleService* service = Started(c.locale);
        EXPECT_EQ(service->CurrentLanguage(), c.language);
        EXPECT_EQ(service->GetString("ids_yes"), c.sample);
        EXPECT_TRUE(log->Contains(std::string("[Core.Services.LocaleService] Language changed: ") + c.language));
        EXPECT_EQ(service->AvailableLanguages().size(), 10u);
    }
    // Each start announces one change, also when the result is the English fallback, so the 15
    // rows give 15 changes.
    EXPECT_EQ(changes, static_cast<int>(std::size(cases)));
}

TEST_F(Locale, RegionalVariantsAreReachedThroughSetLanguage)
{
    LocaleService* service = Started("pt-BR");
    // SetLanguage takes the full language name, with the region in brackets as part of it.
    service->SetLanguage("Portuguese(BR)");
    EXPECT_EQ(service->CurrentLanguage(), "Portuguese(BR)");
    EXPECT_EQ(service->GetString("ids_level_x"), "Fase");
    service->SetLanguage("Spanish(LATAM)");
    EXPECT_EQ(service->GetString("ids_no"), "No");
    // The pair holds the language name and the code used in resource names. The fixed index makes
    // the order of the list part of what is checked.
    EXPECT_EQ(service->AvailableLanguages()[5], (std::pair<std::string, std::string>{"Spanish(LATAM)", "ES(LATAM)"}));
}

TEST_F(Locale, TextsStayUntilAnotherLanguageReplacesThem)
{
    UseTemporaryAssets();
    // Two entries lack a usable text: ids_blank has no text field and ids_null has a null one.
    // Both read as a single space, while an unknown id reads as an empty string, so callers can
    // tell the two situations apart.
    WriteAsset("localization/text_EN.json",
        R"([{"id": "ids_a", "text": "A"}, {"id": "ids_only_en", "text": "English only"}, {"id": "ids_blank"}, {"id": "ids_null", "text": null}])");
    WriteAsset("localization/text_DE.json", R"([{"id": "ids_a", "text": "Ä"}])");
    LocaleService* service = Started("en");
    EXPECT_EQ(service->GetString("ids_blank"), " ");
    EXPECT_EQ(service->GetString("ids_null"), " ");
    EXPECT_EQ(service->GetString("ids_missing"), "");
    std::vector<std::string> callbacks;
    // The callback reads a text itself, which shows that it runs after the German table is in
    // place. It has run once by the time SetLanguage returns.
    service->SetLanguage("German", [&] { callbacks.push_back(service->GetString("ids_a")); });
    EXPECT_EQ(callbacks, std::vector<std::string>{"Ä"});
    // The German resource lacks this id, so the English text remains: a new language overwrites
    // the entries it has and does not empty the table first.
    EXPECT_EQ(service->GetString("ids_only_en"), "English only");
    service->SetString("ids_new", "x|y||z");
    // Splitting keeps empty pieces, so x|y||z gives four parts with the third one empty. An
    // unknown id splits the empty string, which gives one empty part and not an empty list.
    EXPECT_EQ(service->GetStringArray("ids_new", '|'), (std::vector<std::string>{"x", "y", "", "z"}));
    EXPECT_EQ(service->GetStringArray("ids_missing", '|'), std::vector<std::string>{""});
}

TEST_F(Locale, AMissingOrDamagedResourceIsOneErrorAndTheTextsStay)
{
    UseTemporaryAssets();
    WriteAsset("localization/text_EN.json", R"([{"id": "ids_a", "text": "A"}])");
    // The JSON breaks off after the text key, so it cannot be parsed. Thai, used further down, has
    // no file at all in the temporary assets.
    WriteAsset("localization/text_FR.json", R"([{"id": "ids_a", "text": )");
    LocaleService* service = Started("en");
    log->Clear();
    service->SetLanguage("French");
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "localization/text_FR"));
    EXPECT_EQ(service->GetString("ids_a"), "A");
    // The language still moves to French although its texts could not be loaded, so
    // CurrentLanguage does not prove that the texts are in that language.
    EXPECT_EQ(service->CurrentLanguage(), "French");
    log->Clear();
    service->SetLanguage("Thai");
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "localization/text_TH"));
    EXPECT_EQ(service->GetString("ids_a"), "A");
    // The start in English, then French, then Thai: a failed load is announced like a successful
    // one.
    EXPECT_EQ(changes, 3);
}

TEST_F(Locale, RegisteredLabelsFollowEveryChangeUntilTheyAreGone)
{
    LocaleService* service = Started("en");
    auto* title = Engine::GameObject::Create("Title")->AddComponent<Engine::Label>();
    auto* gone = Engine::GameObject::Create("Gone")->AddComponent<Engine::Label>();
    // The action runs once on registration, which sets the text at once, and again on a language
    // change. The added exclamation mark shows that the whole action is run again, not just a
    // lookup of the id.
    service->AddLocalizedFieldAction(title, [service] { return service->GetString("ids_paused") + "!"; });
    service->AddLocalizedFieldAction(gone, [service] { return service->GetString("ids_play"); });
    EXPECT_EQ(title->Text(), "Paused!");
    EXPECT_EQ(gone->Text(), "Play");
    // Destroyed before the language changes, so the change must not touch the dead label.
    // Afterwards one action is left, the one for the title.
    Engine::GameObject::Destroy(&gone->GetGameObject());
    service->SetLanguage("German");
    EXPECT_EQ(title->Text(), "Pausiert!");
    EXPECT_EQ(service->LocalizedFieldAction().size(), 1u);
}

TEST_F(Locale, EveryTextIdIsInAllTenResourcesWithAText)
{
    std::vector<std::string> english = IdsOf("EN");
    // The number of text ids is fixed here, so adding or removing a text means changing it along
    // with all ten resources.
    ASSERT_EQ(english.size(), 107u);
    EXPECT_EQ(std::set<std::string>(english.begin(), english.end()).size(), english.size()) << "ids are unique";
    // Stays on English while the loop switches other services on the same hub. The last check
    // shows that their changes do not alter its language.
    LocaleService* service = Started("en");
    for (const auto& [language, code] : LocaleService::OfferedLanguages()) {
        SCOPED_TRACE(language);
        EXPECT_EQ(IdsOf(code), english) << "same ids in the same order";
        // Loaded alone, so no text can come from the language before.
        auto* fresh = Engine::GameObject::Create("Fresh")->AddComponent<LocaleService>();
        // Run is left out, so the SetLanguage call below is the one language load asked for here.
        // The list of languages must be handed over first, as Run is not there to do it.
        fresh->Initialize(&hub);
        fresh->SetAvailableLanguages(LocaleService::OfferedLanguages());
        fresh->SetLanguage(language);
        EXPECT_EQ(fresh->TextCount(), english.size());
        for (const std::string& id : english) {
            std::string text = fresh->GetString(id);
            EXPECT_FALSE(text.empty()) << id;
            // An entry without a text reads as a single space, so checking for an empty string
            // alone would miss it.
            EXPECT_NE(text, " ") << id;
        }
    }
    EXPECT_EQ(service->CurrentLanguage(), "English");
}

TEST_F(Locale, EachLanguageKeepsOneFormOfAddress)
{
    // The game speaks to the player informally wherever the language has the choice: no text
    // may use the formal pronouns (a title in one form and its dialog's body in the other).
    struct Formal {
        const char* language;
        std::vector<std::string> words;  // lower case, matched as whole words
    };
    // The words must be lower case, because the texts are folded before the comparison. Folding
    // also removes the difference between German Sie and sie, so the word is refused in every
    // sense, she and they included.
    const std::vector<Formal> cases = {
        {"Russian", {"вы", "вас", "вам", "ваш", "ваша", "ваше", "ваши", "вашу", "вашего", "вашей", "соглашаетесь"}},
        {"German", {"sie", "ihnen", "ihr", "ihre", "ihrem", "ihren"}},
        {"French", {"vous", "votre", "vos"}},
        {"Spanish", {"usted", "ustedes"}},
        {"Turkish", {"siz", "sizin", "size"}},
    };
    // Splits a UTF-8 text into lower-case words, working byte by byte. A letter extends the
    // current word and anything else ends it.
    auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::string word;
        auto flush = [&] {
            // The check for an empty word keeps a run of separators, such as a comma and a space,
            // from adding empty words.
            if (!word.empty()) out.push_back(word);
            word.clear();
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Bytes from 0x80 up belong to multi-byte characters and count as letters, so Cyrillic
            // or accented words are not cut apart. The cast to unsigned char above is needed,
            // since isalpha is undefined for negative values.
            bool letter = std::isalpha(c) || c >= 0x80;
            if (!letter) {
                flush();
                continue;
            }
            // Lower case: ASCII, and Cyrillic capitals А..Я (two bytes, D0 90..D0 AF).
            if (c == 0xD0 && i + 1 < text.size()) {
                unsigned char d = static_cast<unsigned char>(text[i + 1]);
                // For А to П the small letter keeps the lead byte and adds 0x20 to the second: В
                // is D0 92 and becomes D0 B2.
                if (d >= 0x90 && d <= 0x9F) {
                    word += '\xD0';
                    word += static_cast<char>(d + 0x20);
                    ++i;
                    continue;
                }
                // For Р to Я the small letter moves to lead byte D1, with 0x20 taken off the
                // second byte: С is D0 A1 and becomes D1 81.
                if (d >= 0xA0 && d <= 0xAF) {
                    word += '\xD1';
                    word += static_cast<char>(d - 0x20);
                    // Both bytes have been used, so the second is skipped; otherwise the loop
                    // would append it again as a letter of its own.
                    ++i;
                    continue;
                }
            }
            word += static_cast<char>(std::tolower(c));
        }
        // A word that runs to the end of the text has no separator after it, so it is added here.
        flush();
        return out;
    };
    for (const Formal& c : cases) {
        SCOPED_TRACE(c.language);
        auto* service = Engine::GameObject::Create("Fresh")->AddComponent<LocaleService>();
        service->Initialize(&hub);
        service->SetAvailableLanguages(LocaleService::OfferedLanguages());
        service->SetLanguage(c.language);
        // The English ids serve for every language, because the resources are required to hold the
        // same ids.
        for (const std::string& id : IdsOf("EN"))
            for (const std::string& word : words(service->GetString(id)))
                EXPECT_EQ(std::find(c.words.begin(), c.words.end(), word), c.words.end())
                    << id << ": " << service->GetString(id);
    }
}

}  // namespace
