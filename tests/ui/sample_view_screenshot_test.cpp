// The sample dialog (title, message, a switch, a slider, two buttons) drawn headless in all ten
// languages: every localized label shows real, non-empty text inside its rectangle, at a size
// that fits (never cut off), and each frame is kept as a screenshot. One more with the simulated
// notch shows a rectangle pinned to the safe area.

#include "fakes/pixel_probe.h"
#include "view_fixture.h"

#include "ui/localized_item.h"
#include "ui/localized_item_formatable.h"
#include "ui/pin_to_safe_area.h"

#include "engine/image.h"
#include "engine/picture_loader.h"

#include <SDL_image.h>

#include <cmath>

namespace {

using UiTests::SampleDialog;

const char* const LANGUAGES[][2] = {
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

std::filesystem::path ShotsFolder()
{
    std::filesystem::path folder = std::filesystem::path(SKYHOP_BINARY_DIR) / "screenshots" / "ui";
    std::filesystem::create_directories(folder);
    return folder;
}

using Rgb = SkyhopTest::Rgba;
using SkyhopTest::PixelAt;
using SkyhopTest::TextPixels;

}  // namespace

class SampleViewScreenshots : public UiTests::ViewFixture {
protected:
    // The game's sky and hills on the screens layer, so the screenshots show the interface over
    // a scene as players see it.
    void Backdrop()
    {
        Engine::GameObject* screens = container->ScreensLayer.Get();
        UI::Build::Stretched(screens, "Sky")->GetGameObject().AddComponent<Engine::Image>()->picture
            = "background/sky_low";
        UI::Build::Stretched(screens, "Clouds")->GetGameObject().AddComponent<Engine::Image>()->picture
            = "background/layer_clouds";
        Engine::RectTransform* hills = UI::Build::Node(screens, "Hills", {0.5f, 0}, {0, 0}, {540, 480});
        hills->pivot = {0.5f, 0};
        hills->GetGameObject().AddComponent<Engine::Image>()->picture = "background/layer_hills";
    }
};

TEST_F(SampleViewScreenshots, EveryLanguageShowsRealTextThatFitsItsLabels)
{
    Backdrop();
    SampleDialog* view = Show(UI::ViewName::ConfirmDialog);
    ASSERT_NE(view, nullptr);
    view->sound->SetIsOnWithoutNotify(true);
    RunFrames(15);  // opened, shroud faded in

    for (const auto& [language, code] : LANGUAGES) {
        SCOPED_TRACE(language);
        locale->SetLanguage(language);
        RunFrames(1);
        ASSERT_NE(Draw(), nullptr);
        ASSERT_TRUE(IMG_SavePNG(frame, (ShotsFolder() / (std::string("sample_dialog_") + code + ".png")).c_str()) == 0);
        for (UI::LocalizedItem* item : view->GetGameObject().GetComponentsInChildren<UI::LocalizedItem>()) {
            SCOPED_TRACE(item->StringId);
            auto* label = item->GetComponent<Engine::Label>();
            ASSERT_NE(label, nullptr);
            EXPECT_NE(label->Text(), item->StringId) << "a text exists";
            EXPECT_FALSE(label->Text().empty());
            EXPECT_GT(TextPixels(frame, *label), 25) << "drawn inside its rectangle";
            // The laid-out text fits the rectangle: best fit shrank it rather than cut it.
            Engine::Rect rect = label->GetComponent<Engine::RectTransform>()->CanvasRect();
            Engine::Rect bounds = label->TextBounds();
            EXPECT_GE(bounds.x, rect.x - 1);
            EXPECT_LE(bounds.x + bounds.width, rect.x + rect.width + 1);
            EXPECT_GE(bounds.y, rect.y - 1);
            EXPECT_LE(bounds.y + bounds.height, rect.y + rect.height + 1);
        }
    }
}

TEST_F(SampleViewScreenshots, ThePinnedRectangleStaysInsideTheSimulatedNotchsSafeArea)
{
    Engine::Screen::SetSimulatedNotch(true);
    Backdrop();
    // A full-screen rectangle pinned to the safe area, outlined so the screenshot shows its
    // edges, with a HUD at its top (pause button, level pill) and a hint at its bottom.
    Engine::GameObject* screens = container->ScreensLayer.Get();
    Engine::RectTransform* pinned = UI::Build::Stretched(screens, "Pinned");
    pinned->GetGameObject().AddComponent<UI::PinToSafeArea>();
    Engine::Image* outline = pinned->GetGameObject().AddComponent<Engine::Image>();
    outline->SetSliced("ui/panel_inset", 32);
    outline->color = Engine::Color(1, 1, 1, 0.55f);
    UI::Build::RoundButton(
        &pinned->GetGameObject(), "Pause", UI::Build::RoundColor::Blue, "ui/icon_pause", {0, 1}, {60, -60}, 88);
    Engine::Image* pill
        = UI::Build::Picture(&pinned->GetGameObject(), "LevelPill", "ui/hud_pill", {0.5f, 1}, {0, -60}, {200, 64});
    pill->SetSliced("ui/hud_pill", 30);
    // The level label composes its number as the game screen does.
    Engine::Label* level = UI::Build::Text(
        &pill->GetGameObject(), "Level", "", {0.5f, 0.5f}, {0, 0}, {170, 48}, 32, UI::Build::WHITE, true);
    auto* levelText = level->GetGameObject().AddComponent<UI::LocalizedItemFormatable>();
    levelText->StringId = "ids_level_x";
    levelText->FormatLocalizedText("", " 5");
    Engine::Image* hint
        = UI::Build::Picture(&pinned->GetGameObject(), "HintPill", "ui/hud_pill", {0.5f, 0}, {0, 60}, {360, 64});
    hint->SetSliced("ui/hud_pill", 30);
    UI::Build::Text(&hint->GetGameObject(), "Hint", "ids_tap_to_start", {0.5f, 0.5f}, {0, 0}, {330, 48}, 30,
        UI::Build::WHITE, true);
    RunFrames(2);

    Engine::Rect safe = Engine::Screen::SafeArea();
    Engine::Rect r = pinned->ScreenRect();
    // Screen rectangles count from the bottom; the safe area from the top.
    EXPECT_NEAR(r.y, 960 - (safe.y + safe.height), 0.01f);
    EXPECT_NEAR(r.y + r.height, 960 - safe.y, 0.01f);
    EXPECT_NEAR(r.height, safe.height, 0.01f);
    EXPECT_NEAR(r.x, 0, 0.01f);
    ASSERT_NE(Draw(), nullptr);
    ASSERT_TRUE(IMG_SavePNG(frame, (ShotsFolder() / "safe_area_notch.png").c_str()) == 0);
}
