/*
 * Builds interface nodes from small pieces. The Node overload with explicit values creates a game
 * object under the parent, adds a RectTransform and places it; the other helpers go through it and
 * then add images, labels, buttons or toggles. The overloads that take a NodeLayout unpack it and
 * mostly pass its values to the explicit ones, so a change to those reaches both. Each helper but
 * ButtonPicture returns the component that a caller is likely to adjust next, and no state is kept
 * here between calls.
 */
#include "ui/interface_builder.h"

#include "ui/custom_toggle.h"
#include "ui/localized_item.h"
#include "ui/toggle_sprite.h"

namespace UI::Build {

using Engine::Vector2;

Engine::RectTransform* Node(
    Engine::GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size)
{
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->Place(anchor, position, size);
    return rect;
}

Engine::RectTransform* Stretched(Engine::GameObject* parent, const std::string& name, float inset)
{
    Engine::RectTransform* rect = Node(parent, name);
    rect->Stretch();
    // The inset comes off both sides, so an inset of 10 gives -20 on each axis. It is set after
    // Stretch, since the size then counts relative to the parent.
    rect->sizeDelta = {-2 * inset, -2 * inset};
    return rect;
}

Engine::Image* Picture(Engine::GameObject* parent, const std::string& name, const std::string& picture, Vector2 anchor,
    Vector2 position, Vector2 size)
{
    auto* image = Node(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::Image>();
    image->picture = picture;
    return image;
}

Engine::Image* Panel(Engine::GameObject* parent, const std::string& name, Vector2 position, Vector2 size)
{
    auto* image = Node(parent, name, {0.5f, 0.5f}, position, size)->GetGameObject().AddComponent<Engine::Image>();
    image->SetSliced("ui/panel", 56);
    return image;
}

Engine::Label* Header(Engine::GameObject* panel, const std::string& stringId, float width)
{
    NodeLayout layout;
    // Keeps the ribbon's proportions of 400 by 96: a width of 300 gives a height of 72.
    layout.size = {width, width * 96 / 400};
    return Header(panel, stringId, layout);
}

Engine::Label* Header(Engine::GameObject* panel, const std::string& stringId, const NodeLayout& layout)
{
    // The title's box follows the width alone: 248 by 60 at a width of 400. Its lift of 8 is the
    // distance from the ribbon's middle (48 of 96) to the middle of the face (40), and does not
    // scale with the ribbon.
    const float width = layout.size.x;
    Engine::Image* ribbon = Picture(panel, "Header", "ui/panel_header", {0.5f, 1}, {0, 8}, layout.size);
    ribbon->raycastTarget = false;
    // The face of the ribbon is its upper part (y 10..70 of 96).
    Engine::Label* title = Text(&ribbon->GetGameObject(), "Title", stringId, {0.5f, 0.5f}, {0, 8},
        {width * 0.62f, width * 0.15f}, 34, WHITE, true);
    title->shadowColor = Engine::Color(0.18f, 0.16f, 0.31f, 0.6f);
    return title;
}

Engine::Label* Text(Engine::GameObject* parent, const std::string& name, const std::string& stringId, Vector2 anchor,
    Vector2 position, Vector2 size, float fontSize, Engine::Color color, bool bold)
{
    Engine::RectTransform* rect = Node(parent, name, anchor, position, size);
    auto* label = rect->GetGameObject().AddComponent<Engine::Label>();
    label->fontSize = fontSize;
    label->minFontSize = 12;
    // A text too long for its box shrinks from fontSize towards minFontSize, which matters for
    // translations of different lengths.
    label->bestFit = true;
    label->color = color;
    label->weight = bold ? Engine::FontWeight::Bold : Engine::FontWeight::Regular;
    // With an empty id no LocalizedItem is added, and the caller has to set the text itself.
    if (!stringId.empty()) {
        auto* item = rect->GetGameObject().AddComponent<LocalizedItem>();
        item->StringId = stringId;
        // Outside a template build the item has already started, before it knew its id.
        if (item->HasStarted()) item->ApplyLocalizedString();
    }
    return label;
}

std::string ButtonPicture(ButtonStyle style, bool pressed)
{
    // Indexed by the enum's value, so the order here must match ButtonStyle: Danger is 2, and
    // pressed it gives "ui/button_danger_pressed". A new style needs a name at the same place.
    const char* names[] = {"primary", "secondary", "danger", "warning", "disabled"};
    return std::string("ui/button_") + names[static_cast<int>(style)] + (pressed ? "_pressed" : "_normal");
}

// Face and button share one node, and the caption is its child. The caption's box is 44 narrower
// and 34 lower than the button: 176 by 54 for the default 220 by 88. A button must therefore be
// larger than 44 by 34 to leave its caption any room.
Engine::Button* TextButton(Engine::GameObject* parent, const std::string& name, ButtonStyle style,
    const std::string& stringId, Vector2 anchor, Vector2 position, Vector2 size)
{
    Engine::RectTransform* rect = Node(parent, name, anchor, position, size);
    auto* face = rect->GetGameObject().AddComponent<Engine::Image>();
    face->SetSliced(ButtonPicture(style, false), 40);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->targetGraphic = face;
    button->normalPicture = ButtonPicture(style, false);
    button->pressedPicture = ButtonPicture(style, true);
    button->pressedOffset = 5;
    // The caption sits on the face, above the button's lip.
    Engine::Label* caption = Text(
        &rect->GetGameObject(), "Caption", stringId, {0.5f, 0.5f}, {0, 4}, {size.x - 44, size.y - 34}, 34, WHITE, true);
    caption->shadowColor = Engine::Color(0.18f, 0.16f, 0.31f, 0.55f);
    return button;
}

Engine::Button* RoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, Vector2 anchor, Vector2 position, float size)
{
    // Must keep the order of RoundColor, whose value is the index: Red is 2 and gives
    // "ui/button_round_red".
    const char* names[] = {"blue", "green", "red", "yellow"};
    std::string base = std::string("ui/button_round_") + names[static_cast<int>(color)];
    Engine::Image* face = Picture(parent, name, base + "_normal", anchor, position, {size, size});
    auto* button = face->GetGameObject().AddComponent<Engine::Button>();
    button->targetGraphic = face;
    button->normalPicture = base + "_normal";
    button->pressedPicture = base + "_pressed";
    button->pressedOffset = 4;
    // The icon takes 60% of the face and sits 5% of its size above the middle: at 104 it is 62.4
    // across and 5.2 up.
    Engine::Image* glyph
        = Picture(&face->GetGameObject(), "Icon", icon, {0.5f, 0.5f}, {0, size * 0.05f}, {size * 0.6f, size * 0.6f});
    // Taps pass through the icon to the face, which carries the button.
    glyph->raycastTarget = false;
    return button;
}

CustomToggle* Switch(Engine::GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position)
{
    Engine::RectTransform* rect = Node(parent, name, anchor, position, {120, 64});
    // The hit area: the whole track, drawn by the off and on pictures below it.
    auto* hit = rect->GetGameObject().AddComponent<Engine::Image>();
    hit->color = Engine::Color::Clear();
    Engine::Image* off = Picture(&rect->GetGameObject(), "Off", "ui/toggle_track_off", {0.5f, 0.5f}, {}, {120, 64});
    // The knob is placed from the track's left edge: centred at 32 when off and at 88 when on.
    // Being 56 wide it covers 4 to 60 or 60 to 116 of the 120, which leaves the same margin of 4
    // at either end.
    Picture(&off->GetGameObject(), "Knob", "ui/toggle_knob", {0, 0.5f}, {32, 0}, {56, 56})->raycastTarget = false;
    Engine::Image* on = Picture(&rect->GetGameObject(), "On", "ui/toggle_track_on", {0.5f, 0.5f}, {}, {120, 64});
    Picture(&on->GetGameObject(), "Knob", "ui/toggle_knob", {0, 0.5f}, {88, 0}, {56, 56})->raycastTarget = false;
    auto* sprite = rect->GetGameObject().AddComponent<ToggleSprite>();
    sprite->_off = &off->GetGameObject();
    sprite->_on = &on->GetGameObject();
    auto* toggle = rect->GetGameObject().AddComponent<CustomToggle>();
    toggle->targetGraphic = hit;
    // The listener holds the sprite weakly, so a change reported after the sprite is gone is
    // skipped and does not reach a destroyed object.
    Engine::WeakRef<ToggleSprite> weak = sprite;
    toggle->onValueChanged.AddListener([weak](bool on) {
        if (weak) weak->OnValueChanged(on);
    });
    // Sets the off look at once, because the listener runs only when the toggle reports a change.
    sprite->OnValueChanged(false);
    return toggle;
}

Engine::Slider* Slider(Engine::GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, float width)
{
    Engine::RectTransform* rect = Node(parent, name, anchor, position, {width, 56});
    // The touch area is 56 high, as tall as the knob and twice the track's 28, so the thin track
    // is easier to hit.
    auto* hit = rect->GetGameObject().AddComponent<Engine::Image>();
    hit->color = Engine::Color::Clear();
    Engine::Image* track = Picture(&rect->GetGameObject(), "Track", "ui/slider_track", {0.5f, 0.5f}, {}, {width, 28});
    track->SetSliced("ui/slider_track", 14);
    // Track, fill and knob all ignore touches, which leaves them to the clear image on the
    // slider's own node.
    track->raycastTarget = false;
    // The fill and the knob travel inside the track's span.
    Engine::RectTransform* area = Node(&rect->GetGameObject(), "Travel", {0.5f, 0.5f}, {}, {width - 28, 28});
    // The travel is 28 shorter than the track, so it begins 14 in from each end: 272 long for a
    // width of 300. The fill is hung on the travel's left edge.
    Engine::RectTransform* fill = Node(&area->GetGameObject(), "Fill", {0, 0}, {}, {28, 0});
    // Anchored to the bottom and top of the travel with a size of 0 in y, the fill takes the
    // travel's full height.
    fill->anchorMax = {0, 1};
    fill->pivot = {0, 0.5f};
    // With the pivot on its left side, the fill starts 14 before the travel, which is the track's
    // own left end. Its 28 units of width then reach from -14 to 14 around the travel's start.
    fill->anchoredPosition = {-14, 0};
    auto* fillImage = fill->GetGameObject().AddComponent<Engine::Image>();
    fillImage->SetSliced("ui/slider_fill", 14);
    fillImage->raycastTarget = false;
    Engine::Image* knob = Picture(&area->GetGameObject(), "Knob", "ui/slider_knob", {0, 0.5f}, {}, {56, 56});
    knob->raycastTarget = false;
    auto* slider = rect->GetGameObject().AddComponent<Engine::Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob->GetComponent<Engine::RectTransform>();
    return slider;
}

Engine::RectTransform* Node(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout)
{
    return Node(parent, name, layout.anchor, layout.position, layout.size);
}

Engine::Image* Picture(
    Engine::GameObject* parent, const std::string& name, const std::string& picture, const NodeLayout& layout)
{
    return Picture(parent, name, picture, layout.anchor, layout.position, layout.size);
}

Engine::Image* Panel(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout)
{
    // Goes to Node directly, since the Panel overload above fixes the anchor at the parent's
    // centre and would lose layout.anchor.
    auto* image = Node(parent, name, layout)->GetGameObject().AddComponent<Engine::Image>();
    image->SetSliced("ui/panel", 56);
    return image;
}

Engine::Label* Text(
    Engine::GameObject* parent, const std::string& name, const std::string& stringId, const NodeLayout& layout)
{
    // Creates the label with the default font and colour, then overwrites them from the layout.
    // Best fit stays on, so layout.minFontSize is the lower limit of the shrinking.
    Engine::Label* label = Text(parent, name, stringId, layout.anchor, layout.position, layout.size);
    label->fontSize = layout.fontSize;
    label->minFontSize = layout.minFontSize;
    label->lineSpacing = layout.lineSpacing;
    label->color = layout.color;
    label->weight = layout.bold ? Engine::FontWeight::Bold : Engine::FontWeight::Regular;
    label->shadowColor = layout.shadow;
    label->align = layout.align;
    return label;
}

Engine::Button* TextButton(Engine::GameObject* parent, const std::string& name, ButtonStyle style,
    const std::string& stringId, const NodeLayout& layout)
{
    // Only the placement is taken from the layout: the caption keeps its bold white 34 font
    // whatever the layout's font says.
    return TextButton(parent, name, style, stringId, layout.anchor, layout.position, layout.size);
}

Engine::Button* RoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, const NodeLayout& layout)
{
    // The face is square, so layout.size.y is not used.
    return RoundButton(parent, name, color, icon, layout.anchor, layout.position, layout.size.x);
}

CustomToggle* Switch(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout)
{
    // The layout's size is dropped because the knob's places are worked out for a track of 120 by
    // 64.
    return Switch(parent, name, layout.anchor, layout.position);
}

Engine::Slider* Slider(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout)
{
    // The height in the layout has no effect: touch area, track and knob keep their fixed heights.
    return Slider(parent, name, layout.anchor, layout.position, layout.size.x);
}

}  // namespace UI::Build
