#include "startup/startup_templates.h"

#include "startup/game_loader.h"
#include "startup/loading_logo.h"
#include "startup/no_internet_dialog.h"
#include "startup/privacy_dialog.h"
#include "startup/sky_backdrop.h"

#include "ui/interface_builder.h"
#include "ui/interface_templates.h"

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/renderer.h"
#include "engine/templates.h"

namespace Startup {
namespace {

using Engine::Vector2;
using namespace UI::Build;

// The caption stands on light sky: a firm shadow keeps its white readable.
constexpr Engine::Color CAPTION_SHADOW = Engine::Color(0.18f, 0.16f, 0.31f, 0.85f);
constexpr Vector2 ART_SIZE{540, 960};
// On the art: the logo stands in its sunburst, the bar below it.
constexpr Vector2 LOGO_POSITION{0, 630};
constexpr Vector2 LOGO_SIZE{440, 260};
constexpr Vector2 BAR_POSITION{0, 400};
constexpr Vector2 BAR_SIZE{360, 44};
// The fill's picture shares the frame's 360 × 44 space; 44 is the narrowest its slices allow.
constexpr float BAR_MIN_WIDTH = 44;
constexpr float BAR_MAX_WIDTH = 360;
constexpr float BAR_SPEED = 100;  // percent of the bar per second: a full bar in one second

// A full-screen canvas root at `order`.
Engine::GameObject* CanvasRoot(const std::string& name, Engine::GameObject* parent, int order)
{
    Engine::GameObject* root = Engine::GameObject::Create(name, parent);
    root->AddComponent<Engine::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = order;
    canvas->screenMatchMode = Engine::ScreenMatchMode::Expand;
    return root;
}

// A point of the art (canvas units from its bottom centre at the reference size) as an anchor.
Vector2 OnArt(Vector2 point) { return {0.5f + point.x / ART_SIZE.x, point.y / ART_SIZE.y}; }

Engine::Image* Logo(Engine::GameObject* backdrop)
{
    Engine::Image* logo = Picture(backdrop, "Logo", "startup/logo", OnArt(LOGO_POSITION), {}, LOGO_SIZE);
    logo->raycastTarget = false;
    return logo;
}

Engine::GameObject* BuildGameLoader(Engine::GameObject* parent)
{
    Engine::GameObject* root = Engine::GameObject::Create("GameLoader", parent);
    auto* loader = root->AddComponent<GameLoader>();
    loader->loadingLogoTemplate = LOADING_LOGO_TEMPLATE;
    loader->splashScreenTemplate = SPLASH_SCREEN_TEMPLATE;
    loader->viewsContainerTemplate = UI::VIEWS_CONTAINER_TEMPLATE;
    return root;
}

Engine::GameObject* BuildSplashScreen(Engine::GameObject* parent)
{
    Engine::GameObject* root = CanvasRoot("SplashScreen", parent, SPLASH_SCREEN_ORDER);
    Logo(AddSkyBackdrop(root));
    return root;
}

Engine::GameObject* BuildLoadingLogo(Engine::GameObject* parent)
{
    Engine::GameObject* root = CanvasRoot("LoadingLogo", parent, LOADING_LOGO_ORDER);
    auto* group = root->AddComponent<Engine::CanvasGroup>();
    // The logo covers the interface root below it: taps on it reach nothing behind.
    Engine::GameObject* backdrop = AddSkyBackdrop(root);
    Logo(backdrop);

    Engine::Image* frame = Picture(backdrop, "BarFrame", "startup/loading_frame", OnArt(BAR_POSITION), {}, BAR_SIZE);
    frame->SetSliced("startup/loading_frame", 22);
    Engine::RectTransform* fill = Node(&frame->GetGameObject(), "BarFill", {0, 0.5f}, {}, {BAR_MIN_WIDTH, BAR_SIZE.y});
    fill->pivot = {0, 0.5f};
    fill->anchoredPosition = {0, 0};
    auto* fillImage = fill->GetGameObject().AddComponent<Engine::Image>();
    fillImage->SetSliced("startup/loading_fill", 22);
    fillImage->raycastTarget = false;

    Engine::Label* caption
        = Text(backdrop, "Caption", "ids_loading", OnArt(BAR_POSITION), {0, -56}, {360, 48}, 30, WHITE, true);
    caption->shadowColor = CAPTION_SHADOW;
    caption->shadowOffset = {0, -3};

    auto* logo = root->AddComponent<LoadingLogo>();
    logo->fadeGroup = group;
    logo->loadingProgressBar = fill;
    logo->caption = caption;
    logo->_minWidth = BAR_MIN_WIDTH;
    logo->_maxWidth = BAR_MAX_WIDTH;
    logo->loadingProgressBarSpeed = BAR_SPEED;
    return root;
}

// A text link: a caption in the link colour over a transparent hit area. The caption takes two
// lines when the language needs them, so a long name stays readable in a small window.
Engine::Button* Link(Engine::GameObject* parent, const std::string& name, const std::string& stringId,
    UI::ViewLayout& layout, const std::string& path)
{
    Engine::RectTransform* rect = Node(parent, name, layout.Node(path));
    auto* hit = rect->GetGameObject().AddComponent<Engine::Image>();
    hit->color = Engine::Color::Clear();
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->targetGraphic = hit;
    Text(&rect->GetGameObject(), "Caption", stringId, layout.Node(path + "/Caption"));
    return button;
}

// The dialog's root: a full-screen node with its group and view component.
template <class View> View* DialogRoot(Engine::GameObject* parent, const std::string& name, Engine::GameObject*& node)
{
    Engine::RectTransform* root = Stretched(parent, name);
    node = &root->GetGameObject();
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    auto* view = node->AddComponent<View>();
    view->viewGroup = group;
    view->ViewType = UI::ViewType::Dialog;
    return view;
}

Engine::GameObject* BuildPrivacyDialog(Engine::GameObject* parent)
{
    UI::ViewLayout& layout = UI::ViewLayout::Of(PRIVACY_DIALOG_TEMPLATE);
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<UI::PrivacyDialog>(parent, "PrivacyDialog", node);
    // Shown without a shroud, it still takes every press, inside its panel or not: it needs an answer.
    node->AddComponent<Engine::Image>()->color = Engine::Color::Clear();
    Engine::GameObject* panel = &Panel(node, "Panel", layout.Node("Panel"))->GetGameObject();
    Header(panel, "ids_privacy_title", layout.Node("Panel/Header"));
    Picture(panel, "Illustration", "startup/privacy_illustration", layout.Node("Panel/Illustration"))->raycastTarget
        = false;
    Text(panel, "Message", "ids_privacy_message", layout.Node("Panel/Message"));
    view->termsButton = Link(panel, "Terms", "ids_terms_of_use", layout, "Panel/Terms");
    view->privacyButton = Link(panel, "Privacy", "ids_privacy_policy", layout, "Panel/Privacy");
    view->acceptButton = TextButton(panel, "Accept", ButtonStyle::Primary, "ids_accept", layout.Node("Panel/Accept"));
    return node;
}

Engine::GameObject* BuildNoInternetDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<UI::NoInternetDialog>(parent, "NoInternetDialog", node);
    LayOutNoInternetDialog(*node, *view);
    return node;
}

}  // namespace

void LayOutNoInternetDialog(Engine::GameObject& node, UI::NoInternetDialog& view)
{
    UI::ViewLayout& layout = UI::ViewLayout::Of(NO_INTERNET_DIALOG_TEMPLATE);
    Engine::GameObject* panel = &Panel(&node, "Panel", layout.Node("Panel"))->GetGameObject();
    Header(panel, "ids_no_internet_title", layout.Node("Panel/Header"));
    Picture(panel, "Illustration", "startup/no_internet_illustration", layout.Node("Panel/Illustration"))->raycastTarget
        = false;
    Text(panel, "Message", "ids_no_internet_message", layout.Node("Panel/Message"));
    view.closeButton = TextButton(panel, "Close", ButtonStyle::Secondary, "ids_close", layout.Node("Panel/Close"));
    view.retryButton = TextButton(panel, "Retry", ButtonStyle::Primary, "ids_retry", layout.Node("Panel/Retry"));
}

Engine::GameObject* AddSkyBackdrop(Engine::GameObject* root)
{
    Stretched(root, "Sky")->GetGameObject().AddComponent<Engine::Image>()->color = SKY_COLOR;
    Engine::Image* art = Picture(root, "Background", SPLASH_PICTURE, {0.5f, 0}, {}, ART_SIZE);
    art->GetGameObject().AddComponent<SkyBackdrop>()->aspect = ART_SIZE.x / ART_SIZE.y;
    return &art->GetGameObject();
}

void ShowLaunchPicture()
{
    if (Engine::Renderer::HasCurrent())
        Engine::Renderer::Current().ShowLaunchPicture(SPLASH_PICTURE, ART_SIZE, SKY_COLOR);
}

void RegisterStartupTemplates()
{
    Engine::Templates::Register(GAME_LOADER_TEMPLATE, BuildGameLoader);
    Engine::Templates::Register(SPLASH_SCREEN_TEMPLATE, BuildSplashScreen);
    Engine::Templates::Register(LOADING_LOGO_TEMPLATE, BuildLoadingLogo);
    Engine::Templates::Register(PRIVACY_DIALOG_TEMPLATE, BuildPrivacyDialog);
    Engine::Templates::Register(NO_INTERNET_DIALOG_TEMPLATE, BuildNoInternetDialog);
}

}  // namespace Startup
