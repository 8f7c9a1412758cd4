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

using Engine::Vector2;
using namespace UI::Build;

constexpr Engine::Color TEXT_SHADOW = Engine::Color(0.18f, 0.16f, 0.31f, 0.55f);
constexpr Engine::Color SOFT_NAVY = Engine::Color::Hex(0x6A6790);
constexpr Engine::Color WARNING_RED = Engine::Color::Hex(0xD8413A);
constexpr Engine::Color LINK_BLUE = Engine::Color::Hex(0x2F7BEA);
// The steering hint's centre above the bottom of the screen, in canvas units: its lowest picture
// stays above the hero and the first platform of every level start.
constexpr float SOFT_TUTOR_Y = 460;
// Between the centres of the pause dialog's round buttons: each caption gets a box of its own
// inside the card.
constexpr float PAUSE_ROW_SPACING = 150;

// The dialog's root: a full-screen node with its group (taking no taps until it has opened)
// and its view component.
template <class View>
View* DialogRoot(Engine::GameObject* parent, const char* name, bool pausing, Engine::GameObject*& node)
{
    Engine::RectTransform* root = Stretched(parent, name);
    node = &root->gameObject();
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    group->interactable = false;
    auto* view = node->AddComponent<View>();
    view->viewGroup = group;
    view->ViewType = UI::ViewType::Dialog;
    view->_pause = pausing;
    // Opening starts fast and settles softly; closing shrinks away quickly.
    view->inCurve = Engine::AnimationCurve({{0, 0, 0, 2.8f}, {1, 1, 0, 0}});
    view->inDuration = 0.3f;
    view->outDuration = 0.2f;
    return view;
}

Engine::GameObject* PanelOf(Engine::GameObject* node, Vector2 position, Vector2 size)
{
    return &Panel(node, "Panel", position, size)->gameObject();
}

// A round icon button with a caption under it.
// `spacing`: the distance between the centres of the row's buttons, so each caption has a box of
// its own that never reaches its neighbour's.
Engine::Button* CaptionedRoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, const std::string& stringId, Vector2 anchor, Vector2 position, float size, float spacing)
{
    Engine::Button* button = RoundButton(parent, name, color, icon, anchor, position, size);
    // One size for every caption of a row, wrapping onto a second line rather than shrinking.
    constexpr float CAPTION_GAP = 8;
    Engine::Label* caption = Text(parent, name + "Caption", stringId, anchor,
        {position.x, position.y - size * 0.5f - 30}, {spacing - CAPTION_GAP, 54}, 21, NAVY, true);
    caption->minFontSize = 13;
    caption->lineSpacing = 0.9f;
    return button;
}

// ------------------------------------------------------------------------------------------
// Game screen

Engine::Image* Pill(Engine::GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size)
{
    Engine::Image* pill = Picture(parent, name, "ui/hud_pill", anchor, position, size);
    pill->SetSliced("ui/hud_pill", 30);
    pill->raycastTarget = false;
    return pill;
}

// The steering hint's text: a finger's drag on a touch screen, else the mouse and the arrows.
const char* SteerHintId()
{
    return Engine::DeviceInfo::HasTouchScreen() ? "ids_steer_hint_touch" : "ids_steer_hint_keys";
}

Engine::GameObject* BuildGameScreen(Engine::GameObject* parent)
{
    Engine::RectTransform* root = Stretched(parent, "GameScreen");
    Engine::GameObject* node = &root->gameObject();
    Engine::RectTransform* safe = Stretched(node, "SafeArea");
    safe->gameObject().AddComponent<PinToSafeArea>();
    Engine::GameObject* hud = &safe->gameObject();
    auto* screen = node->AddComponent<GameScreen>();

    screen->pauseButton = RoundButton(hud, "Pause", RoundColor::Blue, "ui/icon_pause", {0, 1}, {62, -62}, 92);
    node->AddComponent<ViewKeys>()->backButton = screen->pauseButton;
    screen->levelsMenuButton = RoundButton(hud, "Levels", RoundColor::Green, "ui/icon_levels", {0, 1}, {162, -62}, 92);
    screen->climbButton = RoundButton(hud, "Climb", RoundColor::Yellow, "ui/icon_climb", {0, 1}, {262, -62}, 92);
    screen->developSettingsButton
        = RoundButton(hud, "DevelopSettings", RoundColor::Yellow, "ui/icon_settings", {0, 1}, {54, -160}, 72);

    Engine::Image* levelPill = Pill(hud, "LevelPill", {1, 1}, {-118, -44}, {200, 62});
    Engine::Label* level = Text(&levelPill->gameObject(), "Level", "", {0.5f, 0.5f}, {0, 1}, {176, 46}, 32, WHITE, true);
    level->shadowColor = TEXT_SHADOW;
    auto* levelText = level->gameObject().AddComponent<LocalizedItemFormatable>();
    levelText->StringId = "ids_level_x";
    screen->_levelCounter = levelText;

    Engine::Image* starPill = Pill(hud, "StarPill", {1, 1}, {-118, -112}, {150, 56});
    Picture(&starPill->gameObject(), "StarIcon", "ui/icon_star_filled", {0, 0.5f}, {34, 1}, {44, 44})->raycastTarget
        = false;
    Engine::Label* stars = Text(&starPill->gameObject(), "Stars", "", {0, 0.5f}, {96, 1}, {80, 42}, 32, WHITE, true);
    stars->shadowColor = TEXT_SHADOW;
    stars->SetText("0/3");
    screen->_riceStarCounter = stars;

    // The climb: a rail with a golden fill growing to the finish star at its right end.
    Engine::Image* frame = Picture(hud, "Progress", "ui/progress_frame", {0.5f, 1}, {4, -182}, {300, 32});
    frame->SetSliced("ui/progress_frame", 20);
    frame->pixelsPerUnit = 1.25f;
    frame->raycastTarget = false;
    Engine::RectTransform* fill = Node(&frame->gameObject(), "Fill", {0, 0.5f}, {}, {32, 32});
    fill->pivot = {0, 0.5f};
    fill->anchoredPosition = {0, 0};
    auto* fillImage = fill->gameObject().AddComponent<Engine::Image>();
    fillImage->SetSliced("ui/progress_fill", 20);
    fillImage->pixelsPerUnit = 1.25f;
    fillImage->raycastTarget = false;
    Picture(&frame->gameObject(), "Finish", "ui/progress_marker", {1, 0.5f}, {0, 0}, {48, 48})->raycastTarget = false;
    screen->_progressBar = fill;
    screen->_progressBarMin = 32;
    screen->_progressBarMax = 300;

    // The steering hint in the lower middle of the screen, clear above the hero and the first
    // platform at every level start; it says how this machine steers.
    Engine::RectTransform* tutor = Node(hud, "SoftTutor", {0.5f, 0}, {0, SOFT_TUTOR_Y}, {400, 220});
    Picture(&tutor->gameObject(), "Arrows", "ui/tutorial_arrows", {0.5f, 0.5f}, {0, 58}, {240, 64})->raycastTarget
        = false;
    Engine::Image* hand = Picture(&tutor->gameObject(), "Hand", "ui/tutorial_hand", {0.5f, 0.5f}, {0, -2}, {86, 100});
    hand->raycastTarget = false;
    // Room for two lines: the keyboard's hint says more than the finger's.
    Engine::Image* hintPill = Pill(&tutor->gameObject(), "HintPill", {0.5f, 0.5f}, {0, -100}, {400, 84});
    Engine::Label* hint
        = Text(&hintPill->gameObject(), "Hint", SteerHintId(), {0.5f, 0.5f}, {0, 1}, {370, 70}, 28, WHITE, true);
    hint->lineSpacing = 0.9f;
    hint->shadowColor = TEXT_SHADOW;
    screen->_softTutor = &tutor->gameObject();
    screen->_softTutorHand = hand->GetComponent<Engine::RectTransform>();
    return node;
}

// ------------------------------------------------------------------------------------------
// Levels menu

Engine::GameObject* BuildLevelsMenuItem(Engine::GameObject* parent)
{
    constexpr float SCALE = 104.0f / 128.0f;
    Engine::RectTransform* root = Node(parent, "LevelsMenuItem", {0.5f, 0.5f}, {}, {128 * SCALE, 144 * SCALE});
    Engine::GameObject* node = &root->gameObject();
    auto* tile = node->AddComponent<Engine::Image>();
    tile->picture = LevelsMenuItem::UNLOCKED_PICTURE;
    auto* button = node->AddComponent<Engine::Button>();
    button->targetGraphic = tile;
    button->pressedOffset = 4;
    auto* item = node->AddComponent<LevelsMenuItem>();
    item->_tile = tile;
    item->button = button;
    // The number sits in the tile's upper part (24..84 of 144), the stars in its slot (88..118).
    Engine::Label* number
        = Text(node, "Number", "", {0.5f, 0.5f}, {0, 18 * SCALE}, {96 * SCALE, 56 * SCALE}, 44, WHITE, true);
    number->shadowColor = TEXT_SHADOW;
    item->_levelNumberText = number;
    for (int i = 0; i < 3; ++i) {
        Engine::Image* slot = Picture(node, "Star" + std::to_string(i), "ui/tile_star_off", {0.5f, 0.5f},
            {(i - 1) * 30 * SCALE, -31 * SCALE}, {30 * SCALE, 30 * SCALE});
        slot->raycastTarget = false;
        Engine::Image* won
            = Picture(&slot->gameObject(), "Won", "ui/tile_star_on", {0.5f, 0.5f}, {}, {30 * SCALE, 30 * SCALE});
        won->raycastTarget = false;
        won->gameObject().SetActive(false);
        item->_stars.emplace_back(&won->gameObject());
    }
    // The locked look covers the whole tile, number and stars included.
    Engine::Image* lock = Picture(node, "Lock", "ui/level_tile_locked", {0.5f, 0.5f}, {}, {128 * SCALE, 144 * SCALE});
    lock->raycastTarget = false;
    item->_lockImage = &lock->gameObject();
    return node;
}

Engine::GameObject* BuildLevelsMenu(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<LevelsMenuDialog>(parent, "LevelsMenu", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, -10}, {500, 664});
    Header(panel, "ids_levels");
    Engine::Label* page = Text(panel, "Page", "", {0.5f, 1}, {0, -96}, {240, 40}, 28, SOFT_NAVY, true);
    auto* pageText = page->gameObject().AddComponent<LocalizedItemFormatable>();
    pageText->StringId = "ids_page_x";
    view->pageLabel = pageText;

    Engine::Image* inset = Picture(panel, "Tiles", "ui/panel_inset", {0.5f, 1}, {0, -330}, {452, 404});
    inset->SetSliced("ui/panel_inset", 32);
    inset->raycastTarget = false;
    Engine::RectTransform* grid = Stretched(&inset->gameObject(), "Grid");
    auto* layout = grid->gameObject().AddComponent<Engine::GridLayout>();
    layout->columns = 4;
    layout->cellSize = {104, 117};
    layout->spacing = {3, 10};
    layout->paddingTop = 14;
    view->_menuItemsParent = &grid->gameObject();
    view->_menuItemTemplate = LEVELS_MENU_ITEM_TEMPLATE;
    view->_maxPageItems = LEVELS_PER_PAGE;

    Engine::Button* prev = RoundButton(panel, "Previous", RoundColor::Blue, "ui/icon_arrow_left", {0, 0}, {78, 72}, 88);
    view->_prevButton = &prev->gameObject();
    view->nextButton = RoundButton(panel, "Next", RoundColor::Blue, "ui/icon_arrow_right", {1, 0}, {-78, 72}, 88);
    view->backButton = TextButton(panel, "Back", ButtonStyle::Secondary, "ids_back", {0.5f, 0}, {0, 72}, {200, 88});
    node->AddComponent<ViewKeys>()->backButton = view->backButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Victory

Engine::GameObject* BuildVictoryDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<VictoryDialog>(parent, "VictoryDialog", false, node);
    // A soft veil of its own: the dialog opens without a shroud, and fades in with the card.
    Engine::RectTransform* content = Stretched(node, "Content");
    auto* uiGroup = content->gameObject().AddComponent<Engine::CanvasGroup>();
    view->_uiGroup = uiGroup;
    Stretched(&content->gameObject(), "Veil")->gameObject().AddComponent<Engine::Image>()->color
        = Engine::Color(0.08f, 0.07f, 0.16f, 0.55f);

    Engine::Image* rays = Picture(&content->gameObject(), "Rays", "ui/victory_rays", {0.5f, 0.5f}, {0, 290}, {460, 460});
    rays->raycastTarget = false;
    view->_rays = rays->GetComponent<Engine::RectTransform>();

    Engine::GameObject* panel = PanelOf(&content->gameObject(), {0, -110}, {470, 500});
    Header(panel, "ids_level_complete", 420);
    Engine::Label* level = Text(panel, "Level", "", {0.5f, 1}, {0, -100}, {300, 50}, 36, SOFT_NAVY, true);
    auto* levelText = level->gameObject().AddComponent<LocalizedItemFormatable>();
    levelText->StringId = "ids_level_x";
    view->_levelCounter = levelText;

    // Three big star slots, the middle one raised, each with its won star over it.
    const Vector2 slots[3] = {{-124, -212}, {0, -196}, {124, -212}};
    const float sizes[3] = {112, 136, 112};
    for (int i = 0; i < 3; ++i) {
        Engine::Image* slot = Picture(panel, "StarSlot" + std::to_string(i), "ui/icon_star_large_empty", {0.5f, 1},
            slots[i], {sizes[i], sizes[i]});
        slot->raycastTarget = false;
        Engine::Image* won
            = Picture(&slot->gameObject(), "Won", "ui/icon_star_large_filled", {0.5f, 0.5f}, {}, {sizes[i], sizes[i]});
        won->raycastTarget = false;
        won->gameObject().SetActive(false);
        view->_wonStars.emplace_back(won->GetComponent<Engine::RectTransform>());
    }
    Engine::Image* counterPill = Pill(panel, "CounterPill", {0.5f, 1}, {0, -316}, {150, 54});
    Picture(&counterPill->gameObject(), "StarIcon", "ui/icon_star_filled", {0, 0.5f}, {32, 1}, {40, 40})->raycastTarget
        = false;
    Engine::Label* counter
        = Text(&counterPill->gameObject(), "Counter", "", {0, 0.5f}, {94, 1}, {80, 40}, 30, WHITE, true);
    counter->shadowColor = TEXT_SHADOW;
    view->_starCounter = counter;
    view->nextButton = TextButton(panel, "Next", ButtonStyle::Primary, "ids_next", {0.5f, 0}, {0, 80}, {270, 96});
    node->AddComponent<ViewKeys>()->enterButton = view->nextButton;

    // The hero flies from where it finished to its spot above the card, outside the fading group.
    view->_target = Node(node, "HeroTarget", {0.5f, 0.5f}, {0, 290}, {170, 170});
    Engine::Image* hero = Picture(node, "Hero", "hero/hero_happy", {0.5f, 0.5f}, {0, 290}, {170, 170});
    hero->raycastTarget = false;
    view->_player = hero->GetComponent<Engine::RectTransform>();
    return node;
}

// ------------------------------------------------------------------------------------------
// Lose

// The rewarded revive's button at `y` above the panel's bottom, with its video mark, and the
// hidden "no video right now" line over it.
Engine::Button* ReviveButton(Engine::GameObject* panel, const std::string& stringId, float y, Vector2 size,
    Engine::WeakRef<Engine::GameObject>& videoNotReady)
{
    Engine::Label* notReady
        = Text(panel, "VideoNotReady", "ids_video_not_ready", {0.5f, 0}, {0, y + 72}, {400, 40}, 22, WARNING_RED, true);
    notReady->gameObject().SetActive(false);
    videoNotReady = &notReady->gameObject();
    Engine::Button* watch = TextButton(panel, "Revive", ButtonStyle::Warning, stringId, {0.5f, 0}, {0, y}, size);
    // The caption leaves room for the video mark at the button's left, and is wide enough for
    // the longer languages on one line ("Смотреть видео").
    if (Engine::Transform* caption = watch->transform().Find("Caption")) {
        auto* rect = caption->gameObject().GetComponent<Engine::RectTransform>();
        rect->anchoredPosition = {38, 4};
        rect->sizeDelta = {236, 66};
    }
    Picture(&watch->gameObject(), "VideoIcon", "ui/icon_video", {0, 0.5f}, {56, 6}, {56, 56})->raycastTarget = false;
    return watch;
}

Engine::GameObject* BuildLoseDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    // Not pausing: the internet monitor and the ads' load retries go on while the revive is offered.
    auto* view = DialogRoot<LoseDialog>(parent, "LoseDialog", false, node);
    view->_timeToDecide = REVIVE_SECONDS;
    Engine::GameObject* panel = PanelOf(node, {0, -10}, {470, 660});

    Engine::GameObject* revive = &Stretched(panel, "RevivePanel")->gameObject();
    Header(revive, "ids_continue_question");
    Engine::RectTransform* ring = Node(revive, "Ring", {0.5f, 1}, {0, -220}, {200, 200});
    Picture(&ring->gameObject(), "Track", "ui/ring_track", {0.5f, 0.5f}, {}, {200, 200})->raycastTarget = false;
    Engine::Image* fill = Picture(&ring->gameObject(), "Fill", "ui/ring_fill", {0.5f, 0.5f}, {}, {200, 200});
    fill->type = Engine::ImageType::Filled;
    fill->fillMethod = Engine::FillMethod::Radial360;
    // The ring empties from its far end back towards the top, where the static cap stays.
    fill->fillClockwise = false;
    fill->raycastTarget = false;
    view->_circleTimer = fill;
    Engine::Image* staticCap
        = Picture(&ring->gameObject(), "StaticCorner", "ui/ring_cap", {0.5f, 0.5f}, {0, 84}, {24, 24});
    staticCap->raycastTarget = false;
    view->_staticCorner = &staticCap->gameObject();
    Engine::RectTransform* corner = Node(&ring->gameObject(), "DynamicCorner", {0.5f, 0.5f}, {}, {200, 200});
    Engine::Image* cap = Picture(&corner->gameObject(), "Cap", "ui/ring_cap", {0.5f, 0.5f}, {0, 84}, {24, 24});
    cap->raycastTarget = false;
    auto* marker = corner->gameObject().AddComponent<RingMarker>();
    marker->cap = cap->GetComponent<Engine::RectTransform>();
    view->_dynamicCorner = corner;
    view->_timerText = Text(&ring->gameObject(), "Seconds", "", {0.5f, 0.5f}, {0, 2}, {110, 84}, 70, NAVY, true);

    Text(revive, "Offer", "ids_revive_offer", {0.5f, 1}, {0, -372}, {400, 64}, 28);
    view->reviveButton = ReviveButton(revive, "ids_watch_video", 160, {340, 100}, view->videoNotReady);
    view->noThanksButton
        = TextButton(revive, "NoThanks", ButtonStyle::Secondary, "ids_no_thanks", {0.5f, 0}, {0, 62}, {260, 80});

    Engine::GameObject* restart = &Stretched(panel, "RestartPanel")->gameObject();
    Header(restart, "ids_game_over");
    Engine::Image* hero = Picture(restart, "Hero", "hero/body", {0.5f, 1}, {0, -230}, {170, 170});
    hero->raycastTarget = false;
    Picture(&hero->gameObject(), "Face", "hero/face_cry", {0.5f, 0.5f}, {}, {170, 170})->raycastTarget = false;
    Text(restart, "Message", "ids_try_again", {0.5f, 1}, {0, -372}, {400, 56}, 34, SOFT_NAVY, true);
    Engine::Button* again
        = TextButton(restart, "Restart", ButtonStyle::Primary, "ids_restart", {0.5f, 0}, {0, 96}, {300, 100});
    view->restartButton = again;
    node->AddComponent<ViewKeys>()->enterButton = again;  // pressed only while the restart panel shows
    restart->SetActive(false);
    view->_revivePanel = revive;
    view->_restartPanel = restart;
    return node;
}

// ------------------------------------------------------------------------------------------
// The climb

// A pill with a caption over a figure ("Height 12 m"), the figure's text formatted by its owner.
LocalizedItemFormatable* MetresPill(Engine::GameObject* parent, const std::string& name, const std::string& stringId,
    Vector2 anchor, Vector2 position, Vector2 size, float fontSize)
{
    Engine::Image* pill = Pill(parent, name + "Pill", anchor, position, size);
    Engine::Label* label
        = Text(&pill->gameObject(), name, "", {0.5f, 0.5f}, {0, 1}, {size.x - 24, size.y - 14}, fontSize, WHITE, true);
    label->shadowColor = TEXT_SHADOW;
    label->minFontSize = 16;
    auto* text = label->gameObject().AddComponent<LocalizedItemFormatable>();
    text->StringId = stringId;
    return text;
}

Engine::GameObject* BuildClimbScreen(Engine::GameObject* parent)
{
    Engine::RectTransform* root = Stretched(parent, "ClimbScreen");
    Engine::GameObject* node = &root->gameObject();
    Engine::RectTransform* safe = Stretched(node, "SafeArea");
    safe->gameObject().AddComponent<PinToSafeArea>();
    Engine::GameObject* hud = &safe->gameObject();
    auto* screen = node->AddComponent<ClimbScreen>();
    screen->heightText = MetresPill(hud, "Height", "ids_climb_height", {0.5f, 1}, {0, -50}, {300, 70}, 36);
    screen->bestText = MetresPill(hud, "Best", "ids_climb_best", {0.5f, 1}, {0, -118}, {240, 54}, 26);
    return node;
}

Engine::GameObject* BuildClimbResultDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<ClimbResultDialog>(parent, "ClimbResultDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, -10}, {470, 700});
    Header(panel, "ids_climb_over");

    // The new best: a turning burst behind the trophy, and its caption.
    Engine::RectTransform* badge = Node(panel, "NewBest", {0.5f, 1}, {0, -180}, {220, 200});
    Engine::Image* burst = Picture(&badge->gameObject(), "Burst", "fx/new_best_burst", {0.5f, 0.5f}, {0, 14}, {180, 180});
    burst->raycastTarget = false;
    view->newBestBurst = &burst->gameObject();
    Text(&badge->gameObject(), "Caption", "ids_climb_new_best", {0.5f, 0.5f}, {0, -78}, {300, 46}, 32, WARNING_RED, true)
        ->shadowColor
        = TEXT_SHADOW;
    view->newBest = &badge->gameObject();

    auto metres = [&](const std::string& name, const std::string& stringId, float y, float height, float size,
                      Engine::Color color) {
        Engine::Label* label = Text(panel, name, "", {0.5f, 1}, {0, y}, {400, height}, size, color, true);
        auto* text = label->gameObject().AddComponent<LocalizedItemFormatable>();
        text->StringId = stringId;
        return text;
    };
    view->heightText = metres("Height", "ids_climb_height", -316, 52, 42, NAVY);
    view->bestText = metres("Best", "ids_climb_best", -368, 44, 30, SOFT_NAVY);

    view->reviveButton = ReviveButton(panel, "ids_climb_revive", 222, {340, 96}, view->videoNotReady);
    view->retryButton
        = TextButton(panel, "Retry", ButtonStyle::Primary, "ids_climb_retry", {0.5f, 0}, {-110, 100}, {200, 96});
    view->levelsButton
        = TextButton(panel, "Levels", ButtonStyle::Secondary, "ids_levels", {0.5f, 0}, {110, 100}, {200, 96});
    return node;
}

// ------------------------------------------------------------------------------------------
// Pause and confirm

// A row of the options: its icon (`icon` + "_on" / "_off", following the switch), its name and
// its switch.
CustomToggle* OptionRow(Engine::GameObject* rows, int index, const std::string& icon, const std::string& stringId)
{
    const float y = -50 - index * 80.0f;
    Engine::Image* on = Picture(rows, stringId + "Icon", icon + "_on", {0, 1}, {52, y}, {56, 56});
    Engine::Image* off = Picture(rows, stringId + "IconOff", icon + "_off", {0, 1}, {52, y}, {56, 56});
    on->raycastTarget = off->raycastTarget = false;
    Text(rows, stringId + "Label", stringId, {0, 1}, {170, y}, {160, 48}, 30, NAVY, true)->align
        = Engine::TextAlign::Left;
    CustomToggle* toggle = Switch(rows, stringId + "Switch", {1, 1}, {-80, y});
    if (auto* sprite = toggle->GetComponent<ToggleSprite>()) {
        sprite->_onIcon = &on->gameObject();
        sprite->_offIcon = &off->gameObject();
        sprite->OnValueChanged(toggle->isOn());
    }
    return toggle;
}

Engine::GameObject* BuildPauseDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<PauseDialog>(parent, "PauseDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, 30}, {480, 690});
    Header(panel, "ids_paused");

    Engine::Image* rows = Picture(panel, "Options", "ui/panel_inset", {0.5f, 1}, {0, -210}, {420, 250});
    rows->SetSliced("ui/panel_inset", 32);
    rows->raycastTarget = false;
    view->soundToggle = OptionRow(&rows->gameObject(), 0, "ui/icon_sound", "ids_sound");
    view->musicToggle = OptionRow(&rows->gameObject(), 1, "ui/icon_music", "ids_music");
    view->vibrationToggle = OptionRow(&rows->gameObject(), 2, "ui/icon_vibration", "ids_vibration");
    BindToggle(view->soundToggle.Get(), view, &PauseDialog::OnSoundToggleChanged);
    BindToggle(view->musicToggle.Get(), view, &PauseDialog::OnMusicToggleChanged);
    BindToggle(view->vibrationToggle.Get(), view, &PauseDialog::OnVibrationToggleChanged);

    BindClick(CaptionedRoundButton(panel, "Restart", RoundColor::Red, "ui/icon_restart", "ids_restart_level", {0.5f, 1},
                  {-PAUSE_ROW_SPACING, -412}, 92, PAUSE_ROW_SPACING),
        view, &PauseDialog::OnRestartButtonClick);
    BindClick(CaptionedRoundButton(panel, "Leaderboard", RoundColor::Yellow, "ui/icon_leaderboard", "ids_leaderboard",
                  {0.5f, 1}, {0, -412}, 92, PAUSE_ROW_SPACING),
        view, &PauseDialog::OnLeaderboardButtonClick);
    BindClick(CaptionedRoundButton(panel, "Privacy", RoundColor::Blue, "ui/icon_privacy", "ids_privacy_policy",
                  {0.5f, 1}, {PAUSE_ROW_SPACING, -412}, 92, PAUSE_ROW_SPACING),
        view, &PauseDialog::OnPolicyButtonClick);
    // A link to the accessibility page, between the round buttons' captions and Resume.
    Engine::RectTransform* link = Node(panel, "Accessibility", {0.5f, 0}, {0, 157}, {300, 40});
    auto* linkHit = link->gameObject().AddComponent<Engine::Image>();
    linkHit->color = Engine::Color::Clear();
    auto* linkButton = link->gameObject().AddComponent<Engine::Button>();
    linkButton->targetGraphic = linkHit;
    Text(&link->gameObject(), "Caption", "ids_accessibility", {0.5f, 0.5f}, {}, {292, 36}, 24, LINK_BLUE, true);
    BindClick(linkButton, view, &PauseDialog::OnAccessibilityButtonClick);
    Engine::Button* resume
        = TextButton(panel, "Back", ButtonStyle::Primary, "ids_resume", {0.5f, 0}, {0, 80}, {300, 100});
    BindClick(resume, view, &PauseDialog::OnBackButtonClick);
    auto* keys = node->AddComponent<ViewKeys>();
    keys->backButton = resume;
    keys->enterButton = resume;

    // Development builds only: under the card.
    Engine::RectTransform* dev = Node(panel, "DeveloperButtons", {0.5f, 0}, {0, -64}, {480, 80});
    BindClick(TextButton(&dev->gameObject(), "MediationDebugger", ButtonStyle::Warning, "ids_mediation_debugger",
                  {0.5f, 0.5f}, {-118, 0}, {226, 76}),
        view, &PauseDialog::OnMediationDebuggerClick);
    BindClick(TextButton(&dev->gameObject(), "CompleteLevel", ButtonStyle::Warning, "ids_complete_level", {0.5f, 0.5f},
                  {118, 0}, {226, 76}),
        view, &PauseDialog::OnCheatCompleteLevelClick);
    view->developerButtons = &dev->gameObject();
    return node;
}

Engine::GameObject* BuildConfirmDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<ConfirmDialog>(parent, "ConfirmDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, 0}, {450, 430});
    Header(panel, "ids_confirm_restart_title", 420);
    Picture(panel, "Icon", "ui/icon_restart", {0.5f, 1}, {0, -126}, {72, 72})->raycastTarget = false;
    Text(panel, "Message", "ids_confirm_restart_message", {0.5f, 1}, {0, -222}, {380, 96}, 29);
    view->noButton = TextButton(panel, "No", ButtonStyle::Secondary, "ids_no", {0.5f, 0}, {-104, 74}, {190, 88});
    view->yesButton = TextButton(panel, "Yes", ButtonStyle::Danger, "ids_yes", {0.5f, 0}, {104, 74}, {190, 88});
    // Enter never answers yes.
    auto* keys = node->AddComponent<ViewKeys>();
    keys->backButton = view->noButton;
    keys->enterButton = view->noButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Rate us

Engine::GameObject* BuildRateUsDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<RateUsDialog>(parent, "RateUsDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, -10}, {480, 570});
    Header(panel, "ids_rate_us_title", 420);
    Picture(panel, "Hero", "hero/hero_happy", {0.5f, 1}, {0, -160}, {130, 130})->raycastTarget = false;
    Text(panel, "Message", "ids_rate_us_message", {0.5f, 1}, {0, -262}, {400, 56}, 28);

    for (int i = 0; i < 5; ++i) {
        Engine::Image* star = Picture(
            panel, "Star" + std::to_string(i), "ui/rate_star_off", {0.5f, 1}, {(i - 2) * 82.0f, -350}, {78, 78});
        auto* button = star->gameObject().AddComponent<Engine::Button>();
        button->targetGraphic = star;
        Engine::Image* lit = Picture(&star->gameObject(), "Lit", "ui/rate_star_on", {0.5f, 0.5f}, {}, {78, 78});
        lit->raycastTarget = false;
        lit->gameObject().SetActive(false);
        view->starButtons.emplace_back(button);
        view->stars.emplace_back(&lit->gameObject());
    }

    view->exitButton
        = TextButton(panel, "NotNow", ButtonStyle::Secondary, "ids_not_now", {0.5f, 0}, {-108, 80}, {200, 90});
    node->AddComponent<ViewKeys>()->backButton = view->exitButton;
    Engine::Button* rate = TextButton(panel, "Rate", ButtonStyle::Primary, "ids_rate", {0.5f, 0}, {108, 80}, {200, 90});
    view->buttonRate = &rate->gameObject();
    // The rate button's inactive look: the same face in grey, with nothing to press.
    Engine::RectTransform* disabled = Node(panel, "RateDisabled", {0.5f, 0}, {108, 80}, {200, 90});
    auto* face = disabled->gameObject().AddComponent<Engine::Image>();
    face->SetSliced(ButtonPicture(ButtonStyle::Disabled, false), 40);
    Engine::Label* caption
        = Text(&disabled->gameObject(), "Caption", "ids_rate", {0.5f, 0.5f}, {0, 4}, {156, 56}, 34, WHITE, true);
    caption->shadowColor = TEXT_SHADOW;
    view->buttonRateDisabled = &disabled->gameObject();
    return node;
}

// ------------------------------------------------------------------------------------------
// Developer settings

Engine::Slider* SliderRow(Engine::GameObject* panel, int index, const std::string& stringId, float value)
{
    const float y = -112 - index * 76.0f;
    Text(panel, stringId + "Label", stringId, {0, 1}, {146, y}, {236, 40}, 22, NAVY, true)->align
        = Engine::TextAlign::Left;
    Engine::Slider* slider = Slider(panel, stringId + "Slider", {1, 1}, {-122, y + 8}, 196);
    Engine::Label* readout = Text(panel, stringId + "Value", "", {1, 1}, {-122, y - 30}, {100, 22}, 18, SOFT_NAVY);
    auto* widget = slider->gameObject().AddComponent<CustomSlider>();
    widget->_text = readout;
    slider->onValueChanged.AddListener([w = Engine::WeakRef<CustomSlider>(widget)](float v) {
        if (w) w->OnValueChanged(v);
    });
    slider->SetValueWithoutNotify(value);
    widget->OnValueChanged(value);
    return slider;
}

Engine::GameObject* BuildDevelopSettingsDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<DevelopSettingsDialog>(parent, "DevelopSettingsDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, -14}, {490, 830});
    Header(panel, "ids_develop_settings", 420);
    view->_jumpHeight = SliderRow(panel, 0, "ids_dev_jump_height", 0.5f);
    view->_gravityScale = SliderRow(panel, 1, "ids_dev_gravity_scale", 0.5f);
    view->_enemiesSpeed = SliderRow(panel, 2, "ids_dev_enemies_speed", 0.5f);
    view->_jumpAnimationTime = SliderRow(panel, 3, "ids_dev_jump_animation_time", 0.5f);
    view->_trampolineMultiplier = SliderRow(panel, 4, "ids_dev_trampoline_multiplier", 0.5f);
    view->_inputSensitivity = SliderRow(panel, 5, "ids_dev_input_sensitivity", 0.5f);
    view->_shurikenDelay = SliderRow(panel, 6, "ids_dev_shuriken_delay", 0.5f);
    const float y = -112 - 7 * 76.0f;
    Text(panel, "InputTypeLabel", "ids_dev_input_type", {0, 1}, {146, y}, {236, 40}, 22, NAVY, true)->align
        = Engine::TextAlign::Left;
    view->_inputType = Switch(panel, "InputType", {1, 1}, {-122, y});
    view->closeButton = TextButton(panel, "Close", ButtonStyle::Secondary, "ids_close", {0.5f, 0}, {0, 72}, {220, 88});
    node->AddComponent<ViewKeys>()->backButton = view->closeButton;
    return node;
}

// ------------------------------------------------------------------------------------------
// Accessibility

// A row of the accessibility page: its label on the left, a value button on the right.
Engine::Button* ValueRow(Engine::GameObject* rows, int index, const std::string& stringId, Engine::Label*& value)
{
    const float y = -46 - index * 72.0f;
    Text(rows, stringId + "Label", stringId, {0, 1}, {150, y}, {250, 48}, 26, NAVY, true)->align
        = Engine::TextAlign::Left;
    Engine::Button* button
        = TextButton(rows, stringId + "Button", ButtonStyle::Secondary, "", {1, 1}, {-80, y}, {130, 64});
    value = button->gameObject().GetComponentInChildren<Engine::Label>();
    value->fontSize = 26;
    return button;
}

CustomToggle* SwitchRow(Engine::GameObject* rows, int index, const std::string& stringId)
{
    const float y = -46 - index * 72.0f;
    Text(rows, stringId + "Label", stringId, {0, 1}, {150, y}, {250, 48}, 26, NAVY, true)->align
        = Engine::TextAlign::Left;
    return Switch(rows, stringId + "Switch", {1, 1}, {-80, y});
}

Engine::GameObject* BuildAccessibilityDialog(Engine::GameObject* parent)
{
    Engine::GameObject* node = nullptr;
    auto* view = DialogRoot<AccessibilityDialog>(parent, "AccessibilityDialog", true, node);
    Engine::GameObject* panel = PanelOf(node, {0, 10}, {480, 690});
    Header(panel, "ids_accessibility", 420);
    Engine::Image* rows = Picture(panel, "Options", "ui/panel_inset", {0.5f, 1}, {0, -292}, {420, 450});
    rows->SetSliced("ui/panel_inset", 32);
    rows->raycastTarget = false;
    Engine::GameObject* r = &rows->gameObject();
    view->reducedMotionToggle = SwitchRow(r, 0, "ids_reduced_motion");
    Engine::Label* value = nullptr;
    view->textScaleButton = ValueRow(r, 1, "ids_text_size", value);
    view->textScaleValue = value;
    view->sensitivityButton = ValueRow(r, 2, "ids_steer_sensitivity", value);
    view->sensitivityValue = value;
    view->halfScreenToggle = SwitchRow(r, 3, "ids_half_screen_steering");
    view->ghostToggle = SwitchRow(r, 4, "ids_ghost");
    view->padRumbleToggle = SwitchRow(r, 5, "ids_pad_rumble");
    view->closeButton = TextButton(panel, "Close", ButtonStyle::Primary, "ids_close", {0.5f, 0}, {0, 80}, {300, 100});
    node->AddComponent<ViewKeys>()->backButton = view->closeButton;
    return node;
}

}  // namespace

void RegisterGameViewTemplates()
{
    Engine::Templates::Register(GAME_SCREEN_TEMPLATE, BuildGameScreen);
    Engine::Templates::Register(LEVELS_MENU_TEMPLATE, BuildLevelsMenu);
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
