/*
 * Builds the node trees that the interface rests on: the root canvas with its layers, the dimming
 * shroud, the clear tap blocker and the loading wheel. RegisterInterfaceTemplates gives the engine
 * one builder function for each template name. A builder creates its nodes under the given parent,
 * adds the components, hands them references to each other and returns the root node. Inside the
 * container the order of creation is the drawing order, so moving a line there can change what
 * covers what.
 */
#include "ui/interface_templates.h"

#include "ui/interface_builder.h"
#include "ui/loading_wheel.h"
#include "ui/progress_not_saved_notice.h"
#include "ui/shroud.h"
#include "ui/ui_locker.h"
#include "ui/view_focus.h"
#include "ui/views_container.h"
#include "ui/wheel_loader.h"

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/templates.h"

namespace UI {
namespace {

// Over every layer, below the HUD's progress bar; it never takes a tap.
void BuildProgressNotSavedNotice(Engine::GameObject* parent)
{
    // The notice has no layout of its own; its nodes are looked up by path in the container's
    // layout.
    ViewLayout& layout = ViewLayout::Of(VIEWS_CONTAINER_TEMPLATE);
    Engine::RectTransform* layer = Build::Stretched(parent, "Notices");
    auto* notice = layer->GetGameObject().AddComponent<ProgressNotSavedNotice>();
    const NodeLayout& pillLayout = layout.Node("Notices/ProgressNotSaved");
    Engine::Image* pill = Build::Picture(&layer->GetGameObject(), "ProgressNotSaved", "ui/hud_pill", pillLayout);
    pill->SetSliced("ui/hud_pill", 26);
    // Picture takes only the placement from a layout, so the colour has to be copied here.
    pill->color = pillLayout.color;
    pill->raycastTarget = false;
    Build::Text(&pill->GetGameObject(), "Text", "ids_progress_not_saved", layout.Node("Notices/ProgressNotSaved/Text"));
    notice->_notice = &pill->GetGameObject();
    // Starts hidden. The component sits on the layer and not on the pill, so it stays active while
    // the pill is switched off.
    pill->GetGameObject().SetActive(false);
}

Engine::GameObject* BuildViewsContainer(Engine::GameObject* parent)
{
    Engine::GameObject* root = Engine::GameObject::Create("ViewsContainer", parent);
    root->AddComponent<Engine::RectTransform>()->Stretch();
    // The interface fits the play column both ways, so every view is wholly on screen.
    root->AddComponent<Engine::Canvas>()->screenMatchMode = Engine::ScreenMatchMode::Expand;
    auto* raycaster = root->AddComponent<Engine::UiHitTester>();
    auto* container = root->AddComponent<ViewsContainer>();
    // Later siblings draw over earlier ones: screens, widgets, dialogs, focus ring, loader,
    // locker, then notices.
    container->ScreensLayer = &Build::Stretched(root, "Screens")->GetGameObject();
    container->WidgetsLayer = &Build::Stretched(root, "Widgets")->GetGameObject();
    container->DialogsLayer = &Build::Stretched(root, "Dialogs")->GetGameObject();
    // The focus ring of pad and keyboard players, over the dialogs.
    Engine::RectTransform* focusLayer = Build::Stretched(root, "Focus");
    Engine::Image* ring
        = Build::Picture(&focusLayer->GetGameObject(), "FocusRing", "ui/focus_ring", {0, 0}, {}, {96, 96});
    ring->SetSliced("ui/focus_ring", 32);
    // The ring lies over the dialogs, so it must let taps through to the controls it surrounds.
    ring->raycastTarget = false;
    ring->GetGameObject().SetActive(false);
    // ViewFocus is on the root, because the ring's own node is inactive at the start.
    root->AddComponent<ViewFocus>()->ring = ring->GetComponent<Engine::RectTransform>();
    container->LoaderLayer = &Build::Stretched(root, "Loader")->GetGameObject();
    container->LockerLayer = &Build::Stretched(root, "Locker")->GetGameObject();
    container->Raycaster = raycaster;
    // Comes after the locker layer, so that the notice is drawn above it.
    BuildProgressNotSavedNotice(root);
    return root;
}

Engine::GameObject* BuildShroud(Engine::GameObject* parent)
{
    Engine::RectTransform* rect = Build::Stretched(parent, "Shroud");
    Engine::GameObject* node = &rect->GetGameObject();
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    auto* image = node->AddComponent<Engine::Image>();
    // The image starts fully clear but is still there as the button's target. The dim colour goes
    // to the Shroud separately, as shroudColor.
    image->color = Engine::Color::Clear();
    auto* button = node->AddComponent<Engine::Button>();
    button->targetGraphic = image;
    auto* shroud = node->AddComponent<Shroud>();
    shroud->button = button;
    shroud->shroudGroup = group;
    shroud->shroudImage = image;
    // A navy dim rather than pure black, so the scene behind keeps its colour.
    shroud->shroudColor = Engine::Color(0.08f, 0.07f, 0.16f, 0.72f);
    return node;
}

Engine::GameObject* BuildLocker(Engine::GameObject* parent)
{
    Engine::RectTransform* rect = Build::Stretched(parent, "UILocker");
    Engine::GameObject* node = &rect->GetGameObject();
    // Catches every tap while blocking operations run, and draws nothing: the game's own short
    // animations (a fall, a finish) run under it and must not read as loading.
    node->AddComponent<Engine::Image>()->color = Engine::Color::Clear();
    node->AddComponent<UILocker>();
    return node;
}

Engine::GameObject* BuildWheelLoader(Engine::GameObject* parent)
{
    Engine::RectTransform* rect = Build::Stretched(parent, "WheelLoader");
    Engine::GameObject* node = &rect->GetGameObject();
    // The group is on the view's root, so its alpha applies to the wheel picture below it too.
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    Engine::Image* spinner = Build::Picture(node, "Wheel", "ui/spinner", {0.5f, 0.5f}, {}, {96, 96});
    spinner->raycastTarget = false;
    auto* wheel = node->AddComponent<LoadingWheel>();
    // LoadingWheel is given the picture's node and not its own, which is the stretched root of the
    // whole view.
    wheel->_wheel = &spinner->GetGameObject();
    auto* view = node->AddComponent<WheelLoader>();
    view->ViewType = UI::ViewType::Loader;
    view->viewGroup = group;
    view->animScale = false;
    return node;
}

}  // namespace

// Only stores the builders under their names; no node is created here. It has to run before the
// first of these templates is asked for by name.
void RegisterInterfaceTemplates()
{
    Engine::Templates::Register(VIEWS_CONTAINER_TEMPLATE, BuildViewsContainer);
    Engine::Templates::Register(SHROUD_TEMPLATE, BuildShroud);
    Engine::Templates::Register(UI_LOCKER_TEMPLATE, BuildLocker);
    Engine::Templates::Register(WHEEL_LOADER_TEMPLATE, BuildWheelLoader);
}

}  // namespace UI
