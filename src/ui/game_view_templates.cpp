/*
 * Builds the node trees of the game's screens and dialogs and ties each builder to its template
 * name. A builder reads places and sizes through a Layout, creates nodes under the given parent,
 * stores the parts its view component works with in that component's fields, and returns the root
 * node. Dialog builders begin with DialogRoot, which adds the canvas group and sets the opening
 * and closing animation. Rows that repeat are laid out once in the file and stepped by index.
 * RegisterGameViewTemplates has to run before any of these names is instantiated.
 */
#include "ui/game_view_templates.h"

#include "ui/accessibility_dialog.h"
#include "ui/climb_result_dialog.h"
#include "ui/climb_screen.h"
#include "ui/confirm_dialog.h"
#include "ui/custom_slider.h"
#include "ui/develop_settings_dialog.h"
#include "ui/game_screen.h"
#include "ui/interface_builder.h"
#include "ui/levels_menu_dialog.h"
#include "ui/levels_menu_item.h"
#include "ui/localized_item_formatable.h"
#include "ui/lose_dialog.h"
#include "ui/pause_dialog.h"
#include "ui/pin_to_safe_area.h"
#include "ui/rate_us_dialog.h"
#include "ui/victory_dialog.h"
#include "ui/view_bindings.h"
#include "ui/view_keys.h"

#include "engine/canvas_group.h"
#include "engine/device_info.h"
#include "engine/grid_layout.h"
#include "engine/templates.h"

namespace UI {
namespace {

using namespace UI::Build;

// Every number of a view's layout (where its nodes sit, how big they are, its fonts and their
// colours) comes from its file under assets/layouts/, named after the view's template; the
// builders below say which nodes a view has and what they do.

// The dialog's root: a full-screen node with its group (taking no taps until it has opened)
// and its view component.
template <class View>
View* DialogRoot(Engine::GameObject* parent, const char* name, bool pausing, Engine::GameObject*& node)
{
    Engine::RectTransform* root = Stretched(parent, name);
    // Handed back through the reference because a builder needs both: the plain node to hang
    // children on and return, and the typed view to fill in.
    node = &root->GetGameObject();
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    group->interactable = false;
    auto* view = node->AddComponent<View>();
    view->viewGroup = group;
    view->ViewType = UI::ViewType::Dialog;
    // Only the victory and lose dialogs pass false here; every other dialog built below passes
    // true.
    view->_pause = pausing;
    // Opening starts fast and settles softly; closing shrinks away quickly.
    view->inCurve = Engine::AnimationCurve({{0, 0, 0, 2.8f}, {1, 1, 0, 0}});
    view->inDuration = 0.3f;
    view->outDuration = 0.2f;
    return view;
}

// A view's layout file and the path of one of its parts ("Panel/"), so that builders name
// nodes as they are named in the tree below that part.
class Layout {
public:
    // Keeps only the address of the file that ViewLayout::Of returns, so that file must outlive
    // this object. A prefix given here has to end in a slash, as Under makes it, because lookups
    // join the path straight onto it.
    Layout(const char* templateName, std::string prefix = {})
        : _file(&ViewLayout::Of(templateName))
        , _prefix(std::move(prefix))
    {
    }
    // The node at `path` below this part; "" is the part itself.
    const NodeLayout& operator()(const std::string& path) const
    {
        // The trailing slash is cut off to name the part itself: with the prefix "Panel/", an
        // empty path looks up "Panel". Without a prefix it looks up "", the entry of the view's
        // own root.
        if (path.empty()) return _file->Node(_prefix.empty() ? "" : _prefix.substr(0, _prefix.size() - 1));
        // Prefixes nest: Under("Options/Row") taken from the part "Panel/" turns "Icon" into
        // "Panel/Options/Row/Icon".
        return _file->Node(_prefix + path);
    }
    // The part at `path` below this one.
    Layout Under(const std::string& path) const { return Layout(*_file, _prefix + path + "/"); }

private:
    // Used by Under: the narrower part shares the file already found, with no second lookup by
    // template name.
    Layout(ViewLayout& file, std::string prefix)
        : _file(&file)
        , _prefix(std::move(prefix))
    {
    }
    // Never null, since both constructors take the address of a reference.
    ViewLayout* _file;
    std::string _prefix;
};

// The position of copy `index` of a repeated node laid out for its first copy.
NodeLayout Repeated(const NodeLayout& first, const NodeLayout& row, int index)
{
    // Works on a copy, because the layout passed in is the first row's own entry and the other
    // rows still start from it.
    NodeLayout copy = first;
    // Only the position changes; size, font and colour stay those of the first copy. With a step
    // of -90 in y, index 2 shifts the copy by -180, and index 0 leaves it exactly where the file
    // puts it.
    copy.position += row.step * static_cast<float>(index);
    return copy;
}

// The backing plate for a reading or a hint. It takes no raycasts, so a touch that lands on it is
// left to whatever lies beneath, such as steering.
Engine::Image* Pill(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout)
{
    Engine::Image* pill = Picture(parent, name, "ui/hud_pill", layout);
    pill->SetSliced("ui/hud_pill", 30);
    pill->raycastTarget = false;
    return pill;
}

// ------------------------------------------------------------------------------------------
// Game screen

// The steering hint's text: a finger's drag on a touch screen, else the mouse and the arrows.
const char* SteerHintId()
{
    // Asked once, while the game screen is being built, so the hint keeps the wording chosen at
    // that moment even if the input devices change later.
    return Engine::DeviceInfo::HasTouchScreen() ? "ids_steer_hint_touch" : "ids_steer_hint_keys";
}

Engine::GameObject* BuildGameScreen(Engine::GameObject* parent)
{
    // Paths are relative to "SafeArea" from here on, so at("Pause") reads "SafeArea/Pause" in the
    // template's file.
    const Layout at = Layout(GAME_SCREEN_TEMPLATE).Under("SafeArea");
    Engine::RectTransform* root = Stretched(parent, "GameScreen");
    Engine::GameObject* node = &root->GetGameObject();
    Engine::RectTransform* safe = Stretched(node, "SafeArea");
    safe->GetGameObject().AddComponent<PinToSafeArea>();
    Engine::GameObject* hud = &safe->GetGameObject();
    // The component sits on the full-screen root, while everything the player sees hangs under the
    // safe-area node. GameScreenHost looks for GameScreen on the instantiated root itself, so it
    // has to stay on this node.
    auto* screen = node->AddComponent<GameScreen>();

    screen->pauseButton = RoundButton(hud, "Pause", RoundColor::Blue, "ui/icon_pause", at("Pause"));
    // The back key stands for the pause button here, so pressing it asks for a pause instead of
    // leaving the level. No enter button is set.
    node->AddComponent<ViewKeys>()->backButton = screen->pauseButton;
    screen->levelsMenuButton = RoundButton(hud, "Levels", RoundColor::Green, "ui/icon_levels", at("Levels"));
    screen->climbButton = RoundButton(hud, "Climb", RoundColor::Yellow, "ui/icon_climb", at("Climb"));
    // Made unconditionally: the builder does not look at the kind of build, so whether this button
    // shows is decided elsewhere, through this reference.
    screen->developSettingsButton
        = RoundButton(hud, "DevelopSettings", RoundColor::Yellow, "ui/icon_settings", at("DevelopSettings"));

    Engine::Image* levelPill = Pill(hud, "LevelPill", at("LevelPill"));
    Engine::Label* level = Text(&levelPill->GetGameObject(), "Level", "", at("LevelPill/Level"));
    // The label starts with no text because its string needs the level's number, which is supplied
    // later through _levelCounter.
    auto* levelText = level->GetGameObject().AddComponent<LocalizedItemFormatable>();
    levelText->StringId = "ids_level_x";
    screen->_levelCounter = levelText;

    Engine::Image* starPill = Pill(hud, "StarPill", at("StarPill"));
    Picture(&starPill->GetGameObject(), "StarIcon", "ui/icon_star_filled", at("StarPill/StarIcon"))->raycastTarget
        = false;
    Engine::Label* stars = Text(&starPill->GetGameObject(), "Stars", "", at("StarPill/Stars"));
    // A plain figure rather than a string id; it stands until the screen writes the run's own
    // count.
    stars->SetText("0/3");
    screen->_riceStarCounter = stars;

    // The climb: a rail with a golden fill growing from its left end (its narrowest) to the
    // whole rail, and the finish star at its right end.
    Engine::Image* frame = Picture(hud, "Progress", "ui/progress_frame", at("Progress"));
    frame->SetSliced("ui/progress_frame", 20);
    frame->pixelsPerUnit = 1.25f;
    frame->raycastTarget = false;
    Engine::RectTransform* fill = Node(&frame->GetGameObject(), "Fill", at("Progress/Fill"));
    // With the pivot in the middle of the left edge, a change of width moves only the right edge.
    // Position zero then puts the left edge right on the anchor; a centred pivot would make the
    // bar grow both ways.
    fill->pivot = {0, 0.5f};
    fill->anchoredPosition = {0, 0};
    auto* fillImage = fill->GetGameObject().AddComponent<Engine::Image>();
    fillImage->SetSliced("ui/progress_fill", 20);
    fillImage->pixelsPerUnit = 1.25f;
    fillImage->raycastTarget = false;
    Picture(&frame->GetGameObject(), "Finish", "ui/progress_marker", at("Progress/Finish"))->raycastTarget = false;
    screen->_progressBar = fill;
    // The two ends of the fill's width come from the layout file and replace the defaults of 0 and
    // 100 in the class. A rail resized in the file therefore needs no change in code.
    screen->_progressBarMin = at("Progress/Fill").size.x;
    screen->_progressBarMax = at("Progress").size.x;

    // The steering hint in the lower middle of the screen: its lowest picture stays clear above
    // the hero and the first platform at every level start. It says how this machine steers, and
    // its pill has room for two lines (the keyboard's hint says more than the finger's).
    Engine::RectTransform* tutor = Node(hud, "SoftTutor", at("SoftTutor"));
    Picture(&tutor->GetGameObject(), "Arrows", "ui/tutorial_arrows", at("SoftTutor/Arrows"))->raycastTarget = false;
    Engine::Image* hand = Picture(&tutor->GetGameObject(), "Hand", "ui/tutorial_hand", at("SoftTutor/Hand"));
    hand->raycastTarget = false;
    Engine::Image* hintPill = Pill(&tutor->GetGameObject(), "HintPill", at("SoftTutor/HintPill"));
    Text(&hintPill->GetGameObject(), "Hint", SteerHintId(), at("SoftTutor/HintPill/Hint"));
    // Arrows, hand and text all hang from this one node, so a single switch shows or hides the
    // whole hint. The hand is passed separately because it alone moves. The hint is left active
    // here.
    screen->_softTutor = &tutor->GetGameObject();
    screen->_softTutorHand = hand->GetComponent<Engine::RectTransform>();
    return node;
}

// ------------------------------------------------------------------------------------------
// Levels menu

Engine::GameObject* BuildLevelsMenuItem(Engine::GameObject* parent)
{
    const Layout at(LEVELS_MENU_ITEM_TEMPLATE);
    // The tile is the root of its own file, so no part is selected and "" is the tile itself. Its
    // size is needed again below for the lock.
    const NodeLayout& tileLayout = at("");
    Engine::RectTransform* root = Node(parent, "LevelsMenuItem", tileLayout);
    Engine::GameObject* node = &root->GetGameObject();
    auto* tile = node->AddComponent<Engine::Image>();
    // The tile starts with the unlocked picture while the lock over it is active too; the item
    // settles the final look once it knows its level.
    tile->picture = LevelsMenuItem::UNLOCKED_PICTURE;
    auto* button = node->AddComponent<Engine::Button>();
    // The tile's picture doubles as the button's graphic, so it is the one picture in this tree
    // whose raycasts are not switched off.
    button->targetGraphic = tile;
    button->pressedOffset = 4;
    auto* item = node->AddComponent<LevelsMenuItem>();
    item->_tile = tile;
    item->button = button;
    // The number sits in the tile's upper part, the stars in its slot; a won star covers its slot.
    Engine::Label* number = Text(node, "Number", "", at("Number"));
    item->_levelNumberText = number;
    for (int i = 0; i < 3; ++i) {
        // The names "Star0" to "Star2" must exist in the layout file. The stars are appended in
        // that order, so _stars[0] is the one laid out as "Star0".
        const std::string name = "Star" + std::to_string(i);
        const NodeLayout& slotLayout = at(name);
        Engine::Image* slot = Picture(node, name, "ui/tile_star_off", slotLayout);
        slot->raycastTarget = false;
        // A child of its slot, centred and of the slot's size, so it covers the slot wherever the
        // file moves it and needs no entry of its own.
        Engine::Image* won = Picture(&slot->GetGameObject(), "Won", "ui/tile_star_on", {0.5f, 0.5f}, {}, slotLayout.size);
        won->raycastTarget = false;
        won->GetGameObject().SetActive(false);
        item->_stars.emplace_back(&won->GetGameObject());
    }
    // The locked look covers the whole tile, number and stars included.
    Engine::Image* lock = Picture(node, "Lock", "ui/level_tile_locked", {0.5f, 0.5f}, {}, tileLayout.size);
    // Made last, so that it draws over the number and stars. It takes no raycasts, so a tap on a
    // locked tile still arrives at the tile's button, and what happens then is up to the item.
    lock->raycastTarget = false;
    item->_lockImage = &lock->GetGameObject();
    return node;
}

Engine::GameObject* BuildLevelsMenu(Engine::GameObject* parent)
{
    const Layout at = Layout(LEVELS_MENU_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<LevelsMenuDialog>(parent, "LevelsMenu", true, node);
    // `at` already points at "Panel", so the empty path is the panel's own entry and the names
    // below it are written without the prefix.
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_levels", at("Header"));
    Engine::Label* page = Text(panel, "Page", "", at("Page"));
    auto* pageText = page->GetGameObject().AddComponent<LocalizedItemFormatable>();
    pageText->StringId = "ids_page_x";
    view->pageLabel = pageText;

    Engine::Image* inset = Picture(panel, "Tiles", "ui/panel_inset", at("Tiles"));
    inset->SetSliced("ui/panel_inset", 32);
    inset->raycastTarget = false;
    // The grid is left empty: no tile is built with the menu. The tiles come later from the item
    // template, and the grid layout places them, so a tile needs no position of its own.
    Engine::RectTransform* grid = Stretched(&inset->GetGameObject(), "Grid");
    const NodeLayout& gridLayout = at("Tiles/Grid");
    auto* layout = grid->GetGameObject().AddComponent<Engine::GridLayout>();
    // The column count is fixed in code, while cell size, spacing and top padding come from the
    // file. A change here changes the number of rows, so check it against the inset's height: 12
    // tiles make 3 rows in 4 columns but 4 rows in 3.
    layout->columns = 4;
    layout->cellSize = gridLayout.cellSize;
    layout->spacing = gridLayout.spacing;
    layout->paddingTop = gridLayout.paddingTop;

    Engine::Button* prev = RoundButton(panel, "Previous", RoundColor::Blue, "ui/icon_arrow_left", at("Previous"));
    // The dialog receives the name of the item template, not a tile, so that name has to be
    // registered as well. The previous button goes in as a bare node, while the next one is stored
    // below as a button.
    view->SetReferences({.menuItemTemplate = LEVELS_MENU_ITEM_TEMPLATE,
        .menuItemsParent = &grid->GetGameObject(),
        .maxPageItems = LEVELS_PER_PAGE,
        .prevButton = &prev->GetGameObject()});
    view->nextButton = RoundButton(panel, "Next", RoundColor::Blue, "ui/icon_arrow_right", at("Next"));
    view->backButton = TextButton(panel, "Back", ButtonStyle::Secondary, "ids_back", at("Back"));
    node->AddComponent<ViewKeys>()->backButton = view->backButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Victory

Engine::GameObject* BuildVictoryDialog(Engine::GameObject* parent)
{
    // Three scopes of one file are in use: `dialog` for nodes on the root, `at` for those inside
    // Content, and `card` for those on the panel. Read each path through the scope of the node's
    // parent, or it names a different entry.
    const Layout dialog(VICTORY_DIALOG_TEMPLATE);
    const Layout at = dialog.Under("Content");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<VictoryDialog>(parent, "VictoryDialog", false, node);
    // A soft veil of its own: the dialog opens without a shroud, and fades in with the card.
    Engine::RectTransform* content = Stretched(node, "Content");
    // A second group beside the root's own. It covers Content alone, so fading it leaves the hero,
    // which hangs on the root, at full strength.
    auto* uiGroup = content->GetGameObject().AddComponent<Engine::CanvasGroup>();
    view->_uiGroup = uiGroup;
    // Made first inside Content, so the rays and the card draw over it. The node is stretched to
    // its parent, and only its colour is read from the file.
    Stretched(&content->GetGameObject(), "Veil")->GetGameObject().AddComponent<Engine::Image>()->color = at("Veil").color;

    Engine::Image* rays = Picture(&content->GetGameObject(), "Rays", "ui/victory_rays", at("Rays"));
    rays->raycastTarget = false;
    view->_rays = rays->GetComponent<Engine::RectTransform>();

    const Layout card = at.Under("Panel");
    Engine::GameObject* panel = &Panel(&content->GetGameObject(), "Panel", at("Panel"))->GetGameObject();
    Header(panel, "ids_level_complete", card("Header"));
    Engine::Label* level = Text(panel, "Level", "", card("Level"));
    auto* levelText = level->GetGameObject().AddComponent<LocalizedItemFormatable>();
    levelText->StringId = "ids_level_x";
    view->_levelCounter = levelText;

    // Three big star slots, each with its won star over it.
    for (int i = 0; i < 3; ++i) {
        // As on the menu's tiles, the won star takes its size from the slot, so "StarSlot0" to
        // "StarSlot2" are the only entries needed.
        const std::string name = "StarSlot" + std::to_string(i);
        const NodeLayout& slotLayout = card(name);
        Engine::Image* slot = Picture(panel, name, "ui/icon_star_large_empty", slotLayout);
        slot->raycastTarget = false;
        Engine::Image* won
            = Picture(&slot->GetGameObject(), "Won", "ui/icon_star_large_filled", {0.5f, 0.5f}, {}, slotLayout.size);
        won->raycastTarget = false;
        won->GetGameObject().SetActive(false);
        // Stored as rects in slot order, with their nodes switched off. Showing a star therefore
        // means activating its node as well as moving or scaling the rect.
        view->_wonStars.emplace_back(won->GetComponent<Engine::RectTransform>());
    }
    Engine::Image* counterPill = Pill(panel, "CounterPill", card("CounterPill"));
    Picture(&counterPill->GetGameObject(), "StarIcon", "ui/icon_star_filled", card("CounterPill/StarIcon"))->raycastTarget
        = false;
    view->_starCounter = Text(&counterPill->GetGameObject(), "Counter", "", card("CounterPill/Counter"));
    view->nextButton = TextButton(panel, "Next", ButtonStyle::Primary, "ids_next", card("Next"));
    // Enter goes on to the next level. No back button is given, so the back key has no button of
    // this dialog to press.
    node->AddComponent<ViewKeys>()->enterButton = view->nextButton;

    // The hero flies from where it finished to its spot above the card, outside the fading group.
    view->_target = Node(node, "HeroTarget", dialog("HeroTarget"));
    // Made after Content, so the hero draws over the card. The hero and its target share the root
    // as parent, which puts their positions in one space; moving either under another node would
    // break the flight's end point.
    Engine::Image* hero = Picture(node, "Hero", "hero/hero_happy", dialog("Hero"));
    hero->raycastTarget = false;
    view->_player = hero->GetComponent<Engine::RectTransform>();
    return node;
}

// ------------------------------------------------------------------------------------------
// Lose

// The rewarded revive's button with its video mark, and the hidden "no video right now" line
// over it. The caption leaves room for the video mark at the button's left, and is wide enough
// for the longer languages on one line ("Смотреть видео").
Engine::Button* ReviveButton(Engine::GameObject* panel, const std::string& stringId, const Layout& at,
    Engine::WeakRef<Engine::GameObject>& videoNotReady)
{
    // `at` has to be the part that holds both "VideoNotReady" and "Revive": the offer panel in the
    // lose dialog, the whole panel in the climb's result.
    Engine::Label* notReady = Text(panel, "VideoNotReady", "ids_video_not_ready", at("VideoNotReady"));
    notReady->GetGameObject().SetActive(false);
    // Writes straight into the caller's view field, since the return value is already taken by the
    // button.
    videoNotReady = &notReady->GetGameObject();
    Engine::Button* watch = TextButton(panel, "Revive", ButtonStyle::Warning, stringId, at("Revive"));
    // TextButton creates the caption itself, so it is found by name afterwards and given the place
    // that leaves room for the icon. If there is no child of that name, the button stays as
    // TextButton made it.
    if (Engine::Transform* caption = watch->GetTransform().Find("Caption")) {
        auto* rect = caption->GetGameObject().GetComponent<Engine::RectTransform>();
        const NodeLayout& captionLayout = at("Revive/Caption");
        rect->anchoredPosition = captionLayout.position;
        rect->sizeDelta = captionLayout.size;
    }
    Picture(&watch->GetGameObject(), "VideoIcon", "ui/icon_video", at("Revive/VideoIcon"))->raycastTarget = false;
    return watch;
}

Engine::GameObject* BuildLoseDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(LOSE_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    // Not pausing: the internet monitor and the ads' load retries go on while the revive is offered.
    auto* view = DialogRoot<LoseDialog>(parent, "LoseDialog", false, node);
    // The length of the revive offer, which the ring and the seconds label below count out.
    view->_timeToDecide = REVIVE_SECONDS;
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();

    const Layout offer = at.Under("RevivePanel");
    // The offer and the restart panel are both stretched over the same card, so only one of them
    // should be active at a time.
    Engine::GameObject* revive = &Stretched(panel, "RevivePanel")->GetGameObject();
    Header(revive, "ids_continue_question", offer("Header"));
    Engine::RectTransform* ring = Node(revive, "Ring", offer("Ring"));
    // The ring's parts draw in the order they are made: track, fill, fixed cap, moving cap, and
    // the seconds on top. Reordering them would let the fill cover its caps.
    Picture(&ring->GetGameObject(), "Track", "ui/ring_track", offer("Ring/Track"))->raycastTarget = false;
    Engine::Image* fill = Picture(&ring->GetGameObject(), "Fill", "ui/ring_fill", offer("Ring/Fill"));
    // A radial fill draws only a share of the picture, so a quarter of the time left can be shown
    // as a quarter of the ring without any extra art.
    fill->type = Engine::ImageType::Filled;
    fill->fillMethod = Engine::FillMethod::Radial360;
    // The ring empties from its far end back towards the top, where the static cap stays.
    fill->fillClockwise = false;
    fill->raycastTarget = false;
    view->_circleTimer = fill;
    Engine::Image* staticCap = Picture(&ring->GetGameObject(), "StaticCorner", "ui/ring_cap", offer("Ring/StaticCorner"));
    staticCap->raycastTarget = false;
    view->_staticCorner = &staticCap->GetGameObject();
    Engine::RectTransform* corner = Node(&ring->GetGameObject(), "DynamicCorner", offer("Ring/DynamicCorner"));
    Engine::Image* cap = Picture(&corner->GetGameObject(), "Cap", "ui/ring_cap", offer("Ring/DynamicCorner/Cap"));
    cap->raycastTarget = false;
    // The marker on the corner node is given the cap, and the view is given the corner. The cap
    // has to stay a child of the corner, so that turning the corner carries the cap round the
    // ring.
    auto* marker = corner->GetGameObject().AddComponent<RingMarker>();
    marker->cap = cap->GetComponent<Engine::RectTransform>();
    view->_dynamicCorner = corner;
    view->_timerText = Text(&ring->GetGameObject(), "Seconds", "", offer("Ring/Seconds"));

    Text(revive, "Offer", "ids_revive_offer", offer("Offer"));
    // Built under the offer panel and read from its part of the file, so the button and its hidden
    // line disappear together with the offer.
    view->reviveButton = ReviveButton(revive, "ids_watch_video", offer, view->videoNotReady);
    view->noThanksButton = TextButton(revive, "NoThanks", ButtonStyle::Secondary, "ids_no_thanks", offer("NoThanks"));

    const Layout again = at.Under("RestartPanel");
    Engine::GameObject* restart = &Stretched(panel, "RestartPanel")->GetGameObject();
    Header(restart, "ids_game_over", again("Header"));
    Engine::Image* hero = Picture(restart, "Hero", "hero/body", again("Hero"));
    hero->raycastTarget = false;
    Picture(&hero->GetGameObject(), "Face", "hero/face_cry", again("Hero/Face"))->raycastTarget = false;
    Text(restart, "Message", "ids_try_again", again("Message"));
    Engine::Button* restartButton = TextButton(restart, "Restart", ButtonStyle::Primary, "ids_restart", again("Restart"));
    view->restartButton = restartButton;
    node->AddComponent<ViewKeys>()->enterButton = restartButton;  // pressed only while the restart panel shows
    // As built, the offer shows and the restart panel waits. The view changes between them through
    // the two references below, so it needs both.
    restart->SetActive(false);
    view->_revivePanel = revive;
    view->_restartPanel = restart;
    return node;
}

// ------------------------------------------------------------------------------------------
// The climb

// A pill with a caption over a figure ("Height 12 m"), the figure's text formatted by its owner.
LocalizedItemFormatable* MetresPill(
    Engine::GameObject* parent, const std::string& name, const std::string& stringId, const Layout& at)
{
    // Every name is derived from `name`: "Height" makes a node "HeightPill" with a label "Height",
    // read from the entries "HeightPill" and "HeightPill/Height". Renaming one therefore means
    // renaming it in the layout file too.
    Engine::Image* pill = Pill(parent, name + "Pill", at(name + "Pill"));
    Engine::Label* label = Text(&pill->GetGameObject(), name, "", at(name + "Pill/" + name));
    auto* text = label->GetGameObject().AddComponent<LocalizedItemFormatable>();
    text->StringId = stringId;
    return text;
}

Engine::GameObject* BuildClimbScreen(Engine::GameObject* parent)
{
    const Layout at = Layout(CLIMB_SCREEN_TEMPLATE).Under("SafeArea");
    Engine::RectTransform* root = Stretched(parent, "ClimbScreen");
    Engine::GameObject* node = &root->GetGameObject();
    Engine::RectTransform* safe = Stretched(node, "SafeArea");
    safe->GetGameObject().AddComponent<PinToSafeArea>();
    Engine::GameObject* hud = &safe->GetGameObject();
    // Takes the place that GameScreen has on the level's HUD. This screen has two readings, no
    // buttons and no ViewKeys.
    auto* screen = node->AddComponent<ClimbScreen>();
    screen->heightText = MetresPill(hud, "Height", "ids_climb_height", at);
    screen->bestText = MetresPill(hud, "Best", "ids_climb_best", at);
    return node;
}

Engine::GameObject* BuildClimbResultDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(CLIMB_RESULT_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<ClimbResultDialog>(parent, "ClimbResultDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_climb_over", at("Header"));

    // The new best: a turning burst behind the trophy, and its caption.
    Engine::RectTransform* badge = Node(panel, "NewBest", at("NewBest"));
    // Made before the caption, so the text draws over the burst.
    Engine::Image* burst = Picture(&badge->GetGameObject(), "Burst", "fx/new_best_burst", at("NewBest/Burst"));
    burst->raycastTarget = false;
    view->newBestBurst = &burst->GetGameObject();
    Text(&badge->GetGameObject(), "Caption", "ids_climb_new_best", at("NewBest/Caption"));
    // The badge is left active here. Hiding it after a run that set no record is up to the view,
    // and that hides the burst and the caption with it.
    view->newBest = &badge->GetGameObject();

    // Like MetresPill but without the plate, so the entry is the bare name: "Height" reads
    // "Panel/Height". Capturing by reference is sound because the lambda is called only inside
    // this builder.
    auto metres = [&](const std::string& name, const std::string& stringId) {
        Engine::Label* label = Text(panel, name, "", at(name));
        auto* text = label->GetGameObject().AddComponent<LocalizedItemFormatable>();
        text->StringId = stringId;
        return text;
    };
    view->heightText = metres("Height", "ids_climb_height");
    view->bestText = metres("Best", "ids_climb_best");

    view->reviveButton = ReviveButton(panel, "ids_climb_revive", at, view->videoNotReady);
    // No ViewKeys is added to this dialog, so neither back nor enter is tied to one of its
    // buttons.
    view->retryButton = TextButton(panel, "Retry", ButtonStyle::Primary, "ids_climb_retry", at("Retry"));
    view->levelsButton = TextButton(panel, "Levels", ButtonStyle::Secondary, "ids_levels", at("Levels"));
    return node;
}

// ------------------------------------------------------------------------------------------
// Pause and confirm

// Row `index` of the options: its icon (`icon` + "_on" / "_off", following the switch), its name
// and its switch, laid out as the first row ("Row") and stepped down from it.
CustomToggle* OptionRow(
    Engine::GameObject* rows, const Layout& row, int index, const std::string& icon, const std::string& stringId)
{
    // The "Row" entry serves only for its step; "Icon", "Label" and "Switch" below it hold the
    // places of row 0.
    const NodeLayout& step = row("");
    const NodeLayout iconLayout = Repeated(row("Icon"), step, index);
    // Both looks of the icon are made on the same spot, and the switch's ToggleSprite is given the
    // pair to choose between.
    Engine::Image* on = Picture(rows, stringId + "Icon", icon + "_on", iconLayout);
    Engine::Image* off = Picture(rows, stringId + "IconOff", icon + "_off", iconLayout);
    on->raycastTarget = off->raycastTarget = false;
    Text(rows, stringId + "Label", stringId, Repeated(row("Label"), step, index));
    CustomToggle* toggle = Switch(rows, stringId + "Switch", Repeated(row("Switch"), step, index));
    if (auto* sprite = toggle->GetComponent<ToggleSprite>()) {
        sprite->_onIcon = &on->GetGameObject();
        sprite->_offIcon = &off->GetGameObject();
        // Called once by hand because no change has been reported yet. Without it both pictures
        // would lie on top of each other until the first flip of the switch.
        sprite->OnValueChanged(toggle->IsOn());
    }
    return toggle;
}

// A round button with its caption under it, in a box of its own that never reaches its
// neighbour's; every caption of a row has one size, wrapping onto a second line rather than
// shrinking.
Engine::Button* CaptionedRoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, const std::string& stringId, const Layout& at)
{
    // The caption's entry is the button's name with "Caption" added, such as "Restart" and
    // "RestartCaption". It is a sibling of the button, so its box is placed on the panel,
    // independent of the button's size.
    Engine::Button* button = RoundButton(parent, name, color, icon, at(name));
    Text(parent, name + "Caption", stringId, at(name + "Caption"));
    return button;
}

Engine::GameObject* BuildPauseDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(PAUSE_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<PauseDialog>(parent, "PauseDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_paused", at("Header"));

    Engine::Image* rows = Picture(panel, "Options", "ui/panel_inset", at("Options"));
    rows->SetSliced("ui/panel_inset", 32);
    rows->raycastTarget = false;
    const Layout row = at.Under("Options/Row");
    // All three rows come from the single "Options/Row" entry. A further option takes index 3, and
    // the "Options" box in the file has to be tall enough for it.
    view->soundToggle = OptionRow(&rows->GetGameObject(), row, 0, "ui/icon_sound", "ids_sound");
    view->musicToggle = OptionRow(&rows->GetGameObject(), row, 1, "ui/icon_music", "ids_music");
    view->vibrationToggle = OptionRow(&rows->GetGameObject(), row, 2, "ui/icon_vibration", "ids_vibration");
    // The toggles are both stored and bound: the fields let the view set their state, and the
    // bindings carry the player's changes to it.
    BindToggle(view->soundToggle.Get(), view, &PauseDialog::OnSoundToggleChanged);
    BindToggle(view->musicToggle.Get(), view, &PauseDialog::OnMusicToggleChanged);
    BindToggle(view->vibrationToggle.Get(), view, &PauseDialog::OnVibrationToggleChanged);

    // The three round buttons are bound but not stored, so the view holds no reference to them.
    // Hiding or disabling one later needs a field first.
    BindClick(CaptionedRoundButton(panel, "Restart", RoundColor::Red, "ui/icon_restart", "ids_restart_level", at), view,
        &PauseDialog::OnRestartButtonClick);
    BindClick(
        CaptionedRoundButton(panel, "Leaderboard", RoundColor::Yellow, "ui/icon_leaderboard", "ids_leaderboard", at),
        view, &PauseDialog::OnLeaderboardButtonClick);
    BindClick(CaptionedRoundButton(panel, "Privacy", RoundColor::Blue, "ui/icon_privacy", "ids_privacy_policy", at),
        view, &PauseDialog::OnPolicyButtonClick);
    // A link to the accessibility page, between the round buttons' captions and Resume.
    Engine::RectTransform* link = Node(panel, "Accessibility", at("Accessibility"));
    // A button needs a graphic to receive taps. This clear picture gives the link a hit area as
    // large as its layout box while only the caption is seen, so its raycasts must stay on.
    auto* linkHit = link->GetGameObject().AddComponent<Engine::Image>();
    linkHit->color = Engine::Color::Clear();
    auto* linkButton = link->GetGameObject().AddComponent<Engine::Button>();
    linkButton->targetGraphic = linkHit;
    Text(&link->GetGameObject(), "Caption", "ids_accessibility", at("Accessibility/Caption"));
    BindClick(linkButton, view, &PauseDialog::OnAccessibilityButtonClick);
    // Named "Back" after its layout entry although it reads as resume. It answers both the back
    // key and enter, so neither key can restart the level or leave for another page.
    Engine::Button* resume = TextButton(panel, "Back", ButtonStyle::Primary, "ids_resume", at("Back"));
    BindClick(resume, view, &PauseDialog::OnBackButtonClick);
    auto* keys = node->AddComponent<ViewKeys>();
    keys->backButton = resume;
    keys->enterButton = resume;

    // Development builds only: under the card.
    Engine::RectTransform* dev = Node(panel, "DeveloperButtons", at("DeveloperButtons"));
    BindClick(TextButton(&dev->GetGameObject(), "MediationDebugger", ButtonStyle::Warning, "ids_mediation_debugger",
                  at("DeveloperButtons/MediationDebugger")),
        view, &PauseDialog::OnMediationDebuggerClick);
    BindClick(TextButton(&dev->GetGameObject(), "CompleteLevel", ButtonStyle::Warning, "ids_complete_level",
                  at("DeveloperButtons/CompleteLevel")),
        view, &PauseDialog::OnCheatCompleteLevelClick);
    // Both developer buttons hang from one node, so the view can hide them with a single switch.
    // The builder makes them in every build and leaves them active.
    view->developerButtons = &dev->GetGameObject();
    return node;
}

Engine::GameObject* BuildConfirmDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(CONFIRM_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<ConfirmDialog>(parent, "ConfirmDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    // Title, icon and message are all fixed to restarting the level, so asking another question
    // with this dialog needs other strings and another picture.
    Header(panel, "ids_confirm_restart_title", at("Header"));
    Picture(panel, "Icon", "ui/icon_restart", at("Icon"))->raycastTarget = false;
    Text(panel, "Message", "ids_confirm_restart_message", at("Message"));
    view->noButton = TextButton(panel, "No", ButtonStyle::Secondary, "ids_no", at("No"));
    view->yesButton = TextButton(panel, "Yes", ButtonStyle::Danger, "ids_yes", at("Yes"));
    // Enter never answers yes.
    auto* keys = node->AddComponent<ViewKeys>();
    // Back and enter both give the answer that changes nothing, so a stray key press cannot throw
    // away the run. Yes has to be chosen on its own button.
    keys->backButton = view->noButton;
    keys->enterButton = view->noButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Rate us

Engine::GameObject* BuildRateUsDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(RATE_US_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<RateUsDialog>(parent, "RateUsDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_rate_us_title", at("Header"));
    Picture(panel, "Hero", "hero/hero_happy", at("Hero"))->raycastTarget = false;
    Text(panel, "Message", "ids_rate_us_message", at("Message"));

    // Five stars, each lit by a copy over it.
    for (int i = 0; i < 5; ++i) {
        // The two lists are filled in step, so one index finds a star's button in starButtons and
        // its lit copy in stars. "Star2" is index 2 in both, which is the third star.
        const std::string name = "Star" + std::to_string(i);
        const NodeLayout& starLayout = at(name);
        Engine::Image* star = Picture(panel, name, "ui/rate_star_off", starLayout);
        auto* button = star->GetGameObject().AddComponent<Engine::Button>();
        button->targetGraphic = star;
        Engine::Image* lit = Picture(&star->GetGameObject(), "Lit", "ui/rate_star_on", {0.5f, 0.5f}, {}, starLayout.size);
        // The star's own picture catches the taps for its button, so the lit copy above it must
        // not take raycasts.
        lit->raycastTarget = false;
        lit->GetGameObject().SetActive(false);
        view->starButtons.emplace_back(button);
        view->stars.emplace_back(&lit->GetGameObject());
    }

    view->exitButton = TextButton(panel, "NotNow", ButtonStyle::Secondary, "ids_not_now", at("NotNow"));
    node->AddComponent<ViewKeys>()->backButton = view->exitButton;
    Engine::Button* rate = TextButton(panel, "Rate", ButtonStyle::Primary, "ids_rate", at("Rate"));
    // Stored as a node, not a button, because it is swapped as a whole with the grey copy made
    // below.
    view->buttonRate = &rate->GetGameObject();
    // The rate button's inactive look, where the rate button is: the same face in grey, with
    // nothing to press.
    Engine::RectTransform* disabled = Node(panel, "RateDisabled", at("Rate"));
    auto* face = disabled->GetGameObject().AddComponent<Engine::Image>();
    face->SetSliced(ButtonPicture(ButtonStyle::Disabled, false), 40);
    // The grey box shares the "Rate" entry, so moving the button in the file moves both; only this
    // caption has an entry of its own. Both boxes are active as built, and the view picks which
    // one shows.
    Text(&disabled->GetGameObject(), "Caption", "ids_rate", at("RateDisabled/Caption"));
    view->buttonRateDisabled = &disabled->GetGameObject();
    return node;
}

// ------------------------------------------------------------------------------------------
// Developer settings

// Row `index` of the sliders: its name, its slider and its value under the slider.
Engine::Slider* SliderRow(
    Engine::GameObject* panel, const Layout& row, int index, const std::string& stringId, float value)
{
    // Only the step is taken from this entry; the label, the slider and the value are each laid
    // out for row 0 and shifted by the same amount.
    const NodeLayout& step = row("");
    Text(panel, stringId + "Label", stringId, Repeated(row("Label"), step, index));
    Engine::Slider* slider = Slider(panel, stringId + "Slider", Repeated(row("Slider"), step, index));
    Engine::Label* readout = Text(panel, stringId + "Value", "", Repeated(row("Value"), step, index));
    auto* widget = slider->GetGameObject().AddComponent<CustomSlider>();
    widget->_text = readout;
    // The listener holds a weak reference, so a change reported after the widget is gone does
    // nothing instead of reaching a dead object.
    slider->onValueChanged.AddListener([w = Engine::WeakRef<CustomSlider>(widget)](float v) {
        if (w) w->OnValueChanged(v);
    });
    // The value is set silently and then passed to the widget by hand. The readout is thus written
    // exactly once, even when the value equals the slider's default and no change would be
    // reported.
    slider->SetValueWithoutNotify(value);
    widget->OnValueChanged(value);
    return slider;
}

Engine::GameObject* BuildDevelopSettingsDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(DEVELOP_SETTINGS_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<DevelopSettingsDialog>(parent, "DevelopSettingsDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_develop_settings", at("Header"));
    const Layout row = at.Under("Row");
    // Designated initialisers must follow the order of the fields in References, so a new slider
    // goes in at its field's place and the indices after it move up by one. Each slider starts at
    // 0.5 here; the builder reads no settings.
    DevelopSettingsDialog::References sliders{.jumpHeight = SliderRow(panel, row, 0, "ids_dev_jump_height", 0.5f),
        .gravityScale = SliderRow(panel, row, 1, "ids_dev_gravity_scale", 0.5f),
        .enemiesSpeed = SliderRow(panel, row, 2, "ids_dev_enemies_speed", 0.5f),
        .jumpAnimationTime = SliderRow(panel, row, 3, "ids_dev_jump_animation_time", 0.5f),
        .trampolineMultiplier = SliderRow(panel, row, 4, "ids_dev_trampoline_multiplier", 0.5f),
        .inputSensitivity = SliderRow(panel, row, 5, "ids_dev_input_sensitivity", 0.5f),
        .shurikenDelay = SliderRow(panel, row, 6, "ids_dev_shuriken_delay", 0.5f)};
    // The last row: its name and a switch.
    Text(panel, "InputTypeLabel", "ids_dev_input_type", Repeated(row("Label"), row(""), 7));
    // The sliders take rows 0 to 6, which puts this one at 7; another slider means raising the
    // index both here and for the label. The switch has to be in the struct before SetReferences
    // receives it.
    sliders.inputType = Switch(panel, "InputType", Repeated(row("Switch"), row(""), 7));
    view->SetReferences(sliders);
    view->closeButton = TextButton(panel, "Close", ButtonStyle::Secondary, "ids_close", at("Close"));
    node->AddComponent<ViewKeys>()->backButton = view->closeButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Accessibility

// Row `index` of the accessibility page: its label on the left, a value button on the right.
Engine::Button* ValueRow(
    Engine::GameObject* rows, const Layout& row, int index, const std::string& stringId, Engine::Label*& value)
{
    const NodeLayout& step = row("");
    Text(rows, stringId + "Label", stringId, Repeated(row("Label"), step, index));
    // The string id is empty because the button shows the current value, which the view writes,
    // and not a fixed caption.
    Engine::Button* button
        = TextButton(rows, stringId + "Button", ButtonStyle::Secondary, "", Repeated(row("Button"), step, index));
    // TextButton makes the label inside the button, so it is fetched from the children and passed
    // back for the view to write to. The button must contain one, since the next line uses it
    // directly.
    value = button->GetGameObject().GetComponentInChildren<Engine::Label>();
    // The repeated layout covers only the button, so the caption's size is read from its own
    // entry. Every value row uses the same one and they match.
    value->fontSize = row("Button/Caption").fontSize;
    return button;
}

// A row with its label on the left and a switch on the right.
CustomToggle* SwitchRow(Engine::GameObject* rows, const Layout& row, int index, const std::string& stringId)
{
    // Unlike OptionRow there is no icon, so nothing has to be brought in line with the switch's
    // first state.
    const NodeLayout& step = row("");
    Text(rows, stringId + "Label", stringId, Repeated(row("Label"), step, index));
    return Switch(rows, stringId + "Switch", Repeated(row("Switch"), step, index));
}

Engine::GameObject* BuildAccessibilityDialog(Engine::GameObject* parent)
{
    const Layout at = Layout(ACCESSIBILITY_DIALOG_TEMPLATE).Under("Panel");
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<AccessibilityDialog>(parent, "AccessibilityDialog", true, node);
    Engine::GameObject* panel = &Panel(node, "Panel", at(""))->GetGameObject();
    Header(panel, "ids_accessibility", at("Header"));
    Engine::Image* rows = Picture(panel, "Options", "ui/panel_inset", at("Options"));
    rows->SetSliced("ui/panel_inset", 32);
    rows->raycastTarget = false;
    Engine::GameObject* r = &rows->GetGameObject();
    const Layout row = at.Under("Options/Row");
    // Switches and value buttons share one run of indices, 0 to 5 down the page, so mixed rows
    // keep an even spacing. Inserting a row means renumbering those below it.
    view->reducedMotionToggle = SwitchRow(r, row, 0, "ids_reduced_motion");
    Engine::Label* value = nullptr;
    view->textScaleButton = ValueRow(r, row, 1, "ids_text_size", value);
    // One pointer serves both value rows and the next ValueRow call overwrites it, so it has to be
    // stored before that call. Otherwise both fields would end up on the sensitivity label.
    view->textScaleValue = value;
    view->sensitivityButton = ValueRow(r, row, 2, "ids_steer_sensitivity", value);
    view->sensitivityValue = value;
    view->halfScreenToggle = SwitchRow(r, row, 3, "ids_half_screen_steering");
    view->ghostToggle = SwitchRow(r, row, 4, "ids_ghost");
    view->padRumbleToggle = SwitchRow(r, row, 5, "ids_pad_rumble");
    // No handler is bound in this builder, unlike the pause dialog's; the view receives its
    // controls as fields alone.
    view->closeButton = TextButton(panel, "Close", ButtonStyle::Primary, "ids_close", at("Close"));
    node->AddComponent<ViewKeys>()->backButton = view->closeButton;
    return node;
}

}  // namespace

// Only the builder functions are stored here. Nodes are made, and layouts looked up, when a name
// is instantiated, as GameScreenHost does with its templateName.
void RegisterGameViewTemplates()
{
    Engine::Templates::Register(GAME_SCREEN_TEMPLATE, BuildGameScreen);
    Engine::Templates::Register(LEVELS_MENU_TEMPLATE, BuildLevelsMenu);
    // Registered on its own although it is only a tile, because the levels menu is handed this
    // name and not a finished item.
    Engine::Templates::Register(LEVELS_MENU_ITEM_TEMPLATE, BuildLevelsMenuItem);
    Engine::Templates::Register(VICTORY_DIALOG_TEMPLATE, BuildVictoryDialog);
    Engine::Templates::Register(LOSE_DIALOG_TEMPLATE, BuildLoseDialog);
    Engine::Templates::Register(PAUSE_DIALOG_TEMPLATE, BuildPauseDialog);
    Engine::Templates::Register(CONFIRM_DIALOG_TEMPLATE, BuildConfirmDialog);
    Engine::Templates::Register(RATE_US_DIALOG_TEMPLATE, BuildRateUsDialog);
    Engine::Templates::Register(DEVELOP_SETTINGS_DIALOG_TEMPLATE, BuildDevelopSettingsDialog);
    Engine::Templates::Register(ACCESSIBILITY_DIALOG_TEMPLATE, BuildAccessibilityDialog);
    Engine::Templates::Register(CLIMB_SCREEN_TEMPLATE, BuildClimbScreen);
    Engine::Templates::Register(CLIMB_RESULT_DIALOG_TEMPLATE, BuildClimbResultDialog);
}

}  // namespace UI
