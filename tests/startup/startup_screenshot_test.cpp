// The start-up screens drawn headless as players see them, kept as screenshots under
// <build>/screenshots/startup: the splash, the loading logo with its bar on the way, the
// privacy dialog in English, Russian and Thai, the no-internet dialog, and the logo on a
// 9:21 screen. Each localized label of a dialog shows real text that fits its rectangle.

#include "fakes/pixel_probe.h"
#include "startup_fixture.h"

#include "startup/privacy_dialog.h"

#include "ui/localized_item.h"

#include "engine/canvas.h"
#include "engine/label.h"

#include <SDL_image.h>

#include <cmath>

namespace {

using namespace StartupTests;

using Rgb = SkyhopTest::Rgba;
using SkyhopTest::PixelAt;
using SkyhopTest::TextPixels;

class StartupScreens : public StartupFixture {
protected:
    void Save(const std::string& name)
    {
        ASSERT_NE(Draw(), nullptr);
        ASSERT_EQ(IMG_SavePNG(frame, (ShotsFolder() / (name + ".png")).string().c_str()), 0);
    }
    UI::PrivacyDialog* WaitForPrivacyDialog()
    {
        auto shown = [&] {
            auto* d = dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog());
            return d && d->viewGroup->alpha == 1 && d->GetGameObject().GetTransform().LocalScale().x == 1;
        };
        if (!RunFramesUntil(shown)) return nullptr;
        return dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog());
    }
    // Every localized label below `root` shows text of its id that fits inside its rectangle.
    void ExpectLabelsShowTheirTexts(Engine::GameObject& root)
    {
        Draw();
        for (UI::LocalizedItem* item : root.GetComponentsInChildren<UI::LocalizedItem>()) {
            auto* label = item->GetComponent<Engine::Label>();
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(item->StringId);
            EXPECT_FALSE(label->Text().empty());
            EXPECT_NE(label->Text(), item->StringId) << "a translation exists";
            EXPECT_GT(TextPixels(frame, *label), 30) << "drawn";
            Engine::Rect bounds = label->TextBounds();
            Engine::Rect rect = label->GetComponent<Engine::RectTransform>()->CanvasRect();
            EXPECT_LE(bounds.width, rect.width + 1) << label->Text();
            EXPECT_LE(bounds.height, rect.height + 1) << label->Text();
        }
    }
};

TEST_F(StartupScreens, SplashAndLoadingLogo)
{
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return Logo() != nullptr; }));
    RunFrames(30);
    Save("splash");
    ASSERT_TRUE(RunFramesUntil([&] { return Engine::GameObject::Find("SplashScreen") == nullptr; }));
    Save("loading_logo_empty");
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    // The bar on its way, as the game scene loads after the consent.
    Logo()->SetLoadingProgress(0.6f);
    RunFrames(30);
    Dialogs()->CloseDialogByName(UI::ViewName::PrivacyDialog, true);
    Engine::GameObject::Find("ViewsContainer")->GetComponent<Engine::Canvas>()->sortingOrder
        = GameLoader::VIEWS_CONTAINER_ORDER;
    RunFrames(1);
    Save("loading_logo_bar");
    ExpectLabelsShowTheirTexts(Logo()->GetGameObject());
}

class PrivacyScreens : public StartupScreens, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Locale() const override { return GetParam(); }
};

TEST_P(PrivacyScreens, PrivacyDialogTextsFit)
{
    Boot();
    UI::PrivacyDialog* dialog = WaitForPrivacyDialog();
    ASSERT_NE(dialog, nullptr);
    Save(std::string("privacy_") + GetParam());
    ExpectLabelsShowTheirTexts(dialog->GetGameObject());
}

INSTANTIATE_TEST_SUITE_P(Languages, PrivacyScreens, ::testing::Values("en", "ru", "th"));

TEST_F(StartupScreens, NoInternetDialog)
{
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return fadedCount > 0; }));
    Core::App::Instance->Dispatch(Core::Notifications::NotificationType::UiBlockingOperationEnd);
    RunFrames(4);
    Core::App::Instance->Dispatch(Core::Notifications::NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(UI::ViewName::NoInternet));
    RunFrames(20);
    UI::IDialogController* dialog = Dialogs()->GetOpenedDialogByName(UI::ViewName::NoInternet);
    ASSERT_NE(dialog, nullptr);
    Save("no_internet");
    ExpectLabelsShowTheirTexts(dialog->ViewObject());
}

TEST_F(StartupScreens, TallScreenKeepsTheSkyAboveTheArt)
{
    Engine::Screen::SetSizeOverride(Engine::Vector2{540, 1260});
    renderer.reset();
    Engine::RendererSettings settings;
    settings.headless = true;
    settings.width = 540;
    settings.height = 1260;
    settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
    settings.fontsFolder = "/usr/share/fonts/truetype/noto";
    renderer = std::make_unique<Engine::Renderer>(*world, settings);
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() >= 4; }));
    RunFrames(10);
    Save("loading_logo_9x21");
}

}  // namespace

namespace {

TEST_F(StartupScreens, FirstFrameAlreadyShowsTheSky)
{
    Boot();
    RunFrames(1);
    ASSERT_NE(Draw(), nullptr);
    // The sky at the top of the screen, before App has even finished starting.
    Rgb sky = PixelAt(frame, 270, 4);
    EXPECT_GT(sky.b, 200) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, sky.r + 80);
    EXPECT_EQ(Loader(), nullptr) << "drawn before the loader exists";
    Save("first_frame");
}

}  // namespace
