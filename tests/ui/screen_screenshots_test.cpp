// The game screen and every dialog of the game drawn headless in English, Russian and Thai, over
// the game's sky: every localized or composed label shows real text, drawn inside its rectangle
// at a size that fits, and each frame is kept as a screenshot (screenshots/ui/game_*.png).

#include "fakes/pixel_probe.h"
#include "game_views_tour.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::GameViewsTour;
using SkyhopTest::TextPixels;
using UI::ViewName;

struct Language {
    const char* name;
    const char* code;
};

class GameViewScreenshots : public GameViewsTour, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override
    {
        GameViewsTour::SetUp();
        BuildBackdrop();
        locale->SetLanguage(GetParam().name);
        RunFrames(1);
    }

    // Draws, keeps the screenshot, and checks every composed or localized label under `root`.
    void Check(Engine::GameObject& root, const std::string& shot)
    {
        SCOPED_TRACE(shot);
        ASSERT_NE(Draw(), nullptr);
        const std::string file = "game_" + shot + "_" + GetParam().code + ".png";
        ASSERT_EQ(IMG_SavePNG(frame, (ShotsFolder() / file).c_str()), 0);
        int checked = 0;
        for (Engine::Label* label : root.GetComponentsInChildren<Engine::Label>()) {
            auto* item = label->GetComponent<UI::LocalizedItem>();
            auto* composed = label->GetComponent<UI::LocalizedItemFormatable>();
            if (!item && !composed) continue;
            const std::string id = item ? item->StringId : composed->StringId;
            SCOPED_TRACE(id);
            ++checked;
            EXPECT_FALSE(label->Text().empty());
            EXPECT_EQ(label->Text().find("ids_"), std::string::npos) << "a text exists: " << label->Text();
            EXPECT_GT(TextPixels(frame, *label), 25) << "drawn inside its rectangle: " << label->Text();
            const Engine::Rect rect = label->GetComponent<Engine::RectTransform>()->CanvasRect();
            const Engine::Rect bounds = label->TextBounds();
            EXPECT_GE(bounds.x, rect.x - 1);
            EXPECT_LE(bounds.x + bounds.width, rect.x + rect.width + 1);
            EXPECT_GE(bounds.y, rect.y - 1);
            EXPECT_LE(bounds.y + bounds.height, rect.y + rect.height + 1);
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_P(GameViewScreenshots, TheGameScreenAndEveryDialogShowRealTextThatFits)
{
    TourGameViews([this](Engine::GameObject& view, const std::string& name) { Check(view, name); });
}

INSTANTIATE_TEST_SUITE_P(Languages, GameViewScreenshots,
    ::testing::Values(Language{"English", "EN"}, Language{"Russian", "RU"}, Language{"Thai", "TH"}),
    [](const auto& info) { return std::string(info.param.code); });

}  // namespace
