// Localized labels on the booted application: a missing id shows the id and warns once, a
// language change refreshes every label at once, a formatted label composes its text even when
// asked before it was injected, and the language is remembered in the preference store.

#include "view_fixture.h"

#include "core/services/i_preferences_service.h"
#include "ui/localized_item.h"
#include "ui/localized_item_formatable.h"

#include "engine/templates.h"

namespace {

class LocalizedLabels : public UiTests::ViewFixture {
protected:
    Engine::Label* Localized(const std::string& id)
    {
        return UI::Build::Text(container->WidgetsLayer.Get(), "Label", id, {0.5f, 0.5f}, {}, {300, 60});
    }
};

TEST_F(LocalizedLabels, LabelsFollowTheLanguageAtOnce)
{
    Engine::Label* yes = Localized("ids_yes");
    Engine::Label* title = Localized("ids_paused");
    EXPECT_EQ(yes->Text(), "Yes");
    locale->SetLanguage("Turkish");
    EXPECT_EQ(yes->Text(), "Evet");
    EXPECT_EQ(title->Text(), locale->GetString("ids_paused"));
    locale->SetLanguage("Thai");
    EXPECT_EQ(yes->Text(), "ใช่");
    auto* prefs = Core::App::Get<Core::Services::IPreferencesService>();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetString("language", ""), "Thai");
}

TEST_F(LocalizedLabels, AMissingIdShowsTheIdWithOneWarningUntilALanguageSuppliesIt)
{
    Engine::Label* label = Localized("ids_brand_new");
    Engine::Label* again = Localized("ids_brand_new");
    EXPECT_EQ(label->Text(), "ids_brand_new");
    EXPECT_EQ(again->Text(), "ids_brand_new");
    EXPECT_EQ(log->Count("no text for ids_brand_new in English"), 1u);
    locale->SetString("ids_brand_new", "Fresh");
    locale->SetLanguage("English");
    EXPECT_EQ(label->Text(), "Fresh");
}

TEST_F(LocalizedLabels, AFormattedLabelComposesItsTextEvenBeforeInjection)
{
    // Made inside a template build, the component is asked before it has been injected.
    Engine::Templates::Register("LevelLabel", [](Engine::GameObject* parent) {
        Engine::Label* label = UI::Build::Text(parent, "Level", "", {0.5f, 0.5f}, {}, {300, 60});
        auto* item = label->GetGameObject().AddComponent<UI::LocalizedItemFormatable>();
        item->StringId = "ids_level_x";
        item->FormatLocalizedText("", " 7");
        return &label->GetGameObject();
    });
    Engine::GameObject* node = Engine::Templates::Instantiate("LevelLabel", container->WidgetsLayer.Get());
    auto* label = node->GetComponent<Engine::Label>();
    RunFrames(2);
    EXPECT_EQ(label->Text(), "Level 7");
    auto* item = node->GetComponent<UI::LocalizedItemFormatable>();
    locale->SetLanguage("Russian");
    EXPECT_EQ(label->Text(), "Level 7") << "it does not follow by itself";
    item->FormatLocalizedText("", " 8");
    EXPECT_EQ(label->Text(), locale->GetString("ids_level_x") + " 8");
    item->StringId = "ids_not_there";
    EXPECT_EQ(item->GetLocalizedString(), "ids_not_there");
}

}  // namespace
