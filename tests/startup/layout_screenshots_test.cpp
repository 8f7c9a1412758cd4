// Every view in every window shape and in five languages: the privacy dialog, the game screen,
// the levels menu, victory, both panels of the lose dialog, pause, confirm and rate-us, laid out
// in windows from a small phone to a landscape desktop (the play column) and a tall phone with
// a notch. From the laid-out labels and buttons it checks that each lies wholly inside the play
// column and its safe area, that no two labels' drawn text overlaps, and that no line ends
// inside a word (by the line break iterator's boundaries). Each frame is kept for a person to
// look at: screenshots/layout/<shape>_<language>_<view>.png in the build tree. (It lives with
// the start-up tests because the privacy dialog is a start-up view.)

#include "ui/game_views_tour.h"

#include "startup/startup_templates.h"

#include "engine/canvas_group.h"
#include "engine/label.h"
#include "engine/line_breaker.h"

#include <algorithm>
#include <set>

namespace {

using ScreenTests::GameViewsTour;
using ScreenTests::ScreenFixture;
using UI::ViewName;

struct Shape {
    const char* name;
    int width;
    int height;
    bool notch;
};

struct Language {
    const char* name;
    const char* code;
};

const Shape SHAPES[] = {
    {"360x640", 360, 640, false},
    {"540x960", 540, 960, false},
    {"768x1024", 768, 1024, false},
    {"1366x768", 1366, 768, false},
    {"1920x1080", 1920, 1080, false},
    {"1080x2400_notch", 1080, 2400, true},
};

const Language LANGUAGES[] = {
    {"English", "EN"},
    {"German", "DE"},
    {"Russian", "RU"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
};

using LayoutCase = std::tuple<Shape, Language>;

// The smallest text of a button's caption that reads at arm's length on a phone.
constexpr int MIN_CAPTION_PIXELS = 12;

// Replaces the stage's renderer with one drawing a window of width × height pixels.
void UseWindow(std::unique_ptr<Engine::Renderer>& renderer, Engine::World& world, int width, int height)
{
    renderer.reset();
    Engine::RendererSettings settings;
    settings.headless = true;
    settings.width = width;
    settings.height = height;
    settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
    settings.fontsFolder = "/usr/share/fonts/truetype/noto";
    renderer = std::make_unique<Engine::Renderer>(world, settings);
}

// Whether the node and every group above it is drawn (active, not faded out).
bool Drawn(const Engine::Component& c)
{
    if (!c.GetGameObject().ActiveInHierarchy()) return false;
    for (const Engine::GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
        if (auto* group = o->GetComponent<Engine::CanvasGroup>(); group && group->Enabled() && group->alpha <= 0.01f)
            return false;
    return true;
}

bool UnderDeveloperButtons(const Engine::Component& c)
{
    for (const Engine::GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
        if (o->Name() == "DeveloperButtons") return true;
    return false;
}

// The byte offset at which each line after the first starts in `text`, or npos when the line
// is not found where it should be.
std::vector<std::size_t> LineStarts(const std::string& text, const Engine::TextLayout& layout)
{
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        std::string line;
        for (const auto& run : layout.lines[i].runs) line += run.text;
        if (line.empty()) continue;
        std::size_t found = text.find(line, at);
        if (i > 0) starts.push_back(found);
        if (found == std::string::npos) break;
        at = found + line.size();
    }
    return starts;
}

class LayoutScreenshots : public GameViewsTour, public ::testing::WithParamInterface<LayoutCase> {
protected:
    const Shape& GetShape() const { return std::get<0>(GetParam()); }
    const Language& GetLanguage() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        GameViewsTour::SetUp();
        if (HasFatalFailure()) return;
        // The window of this shape (the views container follows the renderer's size).
        UseWindow(renderer, *world, GetShape().width, GetShape().height);
        Engine::Screen::SetSimulatedNotch(GetShape().notch);
        Startup::RegisterStartupTemplates();

        BuildBackdrop();
        locale->SetLanguage(GetLanguage().name);
        RunFrames(1);
    }

    static std::filesystem::path Folder()
    {
        std::filesystem::path folder = std::filesystem::path(SKYHOP_BINARY_DIR) / "screenshots" / "layout";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Draws and keeps the frame, then checks the labels and buttons below `root`.
    void Check(Engine::GameObject& root, const std::string& view)
    {
        SCOPED_TRACE(view);
        ASSERT_NE(Draw(), nullptr);
        const std::string file = std::string(GetShape().name) + "_" + GetLanguage().code + "_" + view + ".png";
        ASSERT_EQ(IMG_SavePNG(frame, (Folder() / file).c_str()), 0);

        // The safe area in column pixels, y up like the rectangles.
        const Engine::Rect safe = Engine::Screen::SafeArea();
        const float columnHeight = static_cast<float>(Engine::Screen::Height());
        const float safeBottom = columnHeight - (safe.y + safe.height), safeTop = columnHeight - safe.y;
        auto inside = [&](const Engine::Rect& r, const std::string& what) {
            constexpr float SLACK = 1.5f;  // rounding of the layout
            EXPECT_GE(r.x, safe.x - SLACK) << what << " leaves the column on the left";
            EXPECT_LE(r.x + r.width, safe.x + safe.width + SLACK) << what << " leaves the column on the right";
            EXPECT_GE(r.y, safeBottom - SLACK) << what << " leaves the safe area at the bottom";
            EXPECT_LE(r.y + r.height, safeTop + SLACK) << what << " leaves the safe area at the top";
        };

        struct Drawn_ {
            const Engine::Label* label;
            Engine::Rect bounds;  // screen pixels
        };
        std::vector<Drawn_> texts;
        for (Engine::Label* label : root.GetComponentsInChildren<Engine::Label>()) {
            if (label->Text().empty() || label->color.a <= 0.01f || !Drawn(*label)) continue;
            const std::string what = label->GetGameObject().Name() + " \"" + label->Text() + "\"";
            auto* rect = label->GetComponent<Engine::RectTransform>();
            const float s = rect->GetCanvas() ? rect->GetCanvas()->ScaleFactor() : 1.0f;
            const Engine::Rect b = label->TextBounds();
            const Engine::Rect bounds{b.x * s, b.y * s, b.width * s, b.height * s};
            inside(bounds, what);
            texts.push_back({label, bounds});
            // A button's caption stays readable in the smallest window (the developer buttons of
            // development builds aside).
            if (label->GetGameObject().GetComponentInParent<Engine::Button>() && !UnderDeveloperButtons(*label)) {
                EXPECT_GE(label->LaidOutPixelSize(), MIN_CAPTION_PIXELS) << what << " is too small to read";
            }
            // Lines end only where the line-breaking rules allow.
            const auto breaks = Engine::LineBreaker::Opportunities(label->Text());
            const std::set<std::size_t> allowed(breaks.begin(), breaks.end());
            for (std::size_t start : LineStarts(label->Text(), label->GetLayout())) {
                const bool atNewline = start != std::string::npos && start > 0 && label->Text()[start - 1] == '\n';
                EXPECT_TRUE(atNewline || allowed.count(start)) << what << ": a line ends inside a word";
            }
        }
        EXPECT_GT(texts.size(), 0u);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Engine::Rect& a = texts[i].bounds;
                const Engine::Rect& b = texts[j].bounds;
                const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                EXPECT_FALSE(w > 1 && h > 1)
                    << "\"" << texts[i].label->Text() << "\" overlaps \"" << texts[j].label->Text() << "\"";
            }
        for (Engine::Button* button : root.GetComponentsInChildren<Engine::Button>()) {
            if (!Drawn(*button) || button->GetGameObject().Name() == "Shroud") continue;
            inside(button->GetComponent<Engine::RectTransform>()->ScreenRect(),
                "button " + button->GetGameObject().Name());
        }
    }
};

TEST_P(LayoutScreenshots, EveryViewFitsTheColumnWithoutOverlapsOrBrokenWords)
{
    auto* privacy = Show<UI::BaseViewController>(ViewName::PrivacyDialog, {}, UI::ViewCreationOptions::NoShroud);
    ASSERT_NE(privacy, nullptr);
    Check(privacy->GetGameObject(), "privacy");
    Close(ViewName::PrivacyDialog);
    TourGameViews([this](Engine::GameObject& view, const std::string& name) { Check(view, name); });
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, LayoutScreenshots,
    ::testing::Combine(::testing::ValuesIn(SHAPES), ::testing::ValuesIn(LANGUAGES)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).code; });

// The same tour at the largest text size the accessibility page offers (150 %): every text
// grows only as far as it fits, so the views still fit.
class LargeTextLayout : public LayoutScreenshots {
protected:
    void SetUp() override
    {
        LayoutScreenshots::SetUp();
        Engine::Label::SetTextScale(1.5f);
    }
    void TearDown() override
    {
        Engine::Label::SetTextScale(1);
        LayoutScreenshots::TearDown();
    }
};

TEST_P(LargeTextLayout, EveryViewStillFitsAtTheLargestTextSize)
{
    auto* privacy = Show<UI::BaseViewController>(ViewName::PrivacyDialog, {}, UI::ViewCreationOptions::NoShroud);
    ASSERT_NE(privacy, nullptr);
    Check(privacy->GetGameObject(), "privacy_150");
    Close(ViewName::PrivacyDialog);
    TourGameViews([this](Engine::GameObject& view, const std::string& name) { Check(view, name + "_150"); });
}

const Shape LARGE_TEXT_SHAPES[] = {SHAPES[0], SHAPES[1], SHAPES[3]};

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, LargeTextLayout,
    ::testing::Combine(::testing::ValuesIn(LARGE_TEXT_SHAPES), ::testing::ValuesIn(LANGUAGES)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).code; });

// At 1920 × 1080 the victory dialog's flying copy of the hero starts where the hero is drawn:
// the flight is measured in the play column, as the camera is.
class WideVictoryFlight : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        UseWindow(renderer, *world, 1920, 1080);
        RunFrames(1);
    }
};

TEST_F(WideVictoryFlight, TheHerosCopyStartsOverTheHero)
{
    Engine::GameObject* cameraObject = Engine::GameObject::Create("MainCamera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize = 8;
    auto* hero = Engine::GameObject::Create("Hero")->AddComponent<Engine::SpriteRenderer>();
    hero->sprite = Engine::Sprite("hero/body", 100);
    hero->GetTransform().SetLocalPosition({2, -4});
    RunFrames(1);
    ASSERT_NE(Draw(), nullptr);  // the renderer tells the camera the column's size
    RunFrames(4);
    Core::App::Instance->Dispatch(Core::Notifications::NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(ViewName::VictoryDialog,
            UI::ViewCreationOptions::DisplayWithoutAnimation | UI::ViewCreationOptions::NoShroud,
            UI::VictoryDialogData{2, 0, hero}));
    auto* view = dynamic_cast<UI::VictoryDialog*>(dialogs->GetOpenedDialogByName(ViewName::VictoryDialog));
    ASSERT_NE(view, nullptr);
    // Where the hero is drawn, in column pixels (y up), and where its copy starts.
    const Engine::Vector2 heroOnScreen = camera->WorldToScreenPoint({2, -4});
    const float scale = view->_player->GetCanvas()->ScaleFactor();
    Engine::Vector2 copy = view->_player->ScreenRect().Center();
    copy.y -= view->_yOffset * scale;
    EXPECT_EQ(Engine::Screen::Width(), 810);
    EXPECT_NEAR(copy.x, heroOnScreen.x, 12 * scale);
    EXPECT_NEAR(copy.y, heroOnScreen.y, 12 * scale);
}

}  // namespace
