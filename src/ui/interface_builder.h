#pragma once
// Helpers that build interface nodes in the game's look, for the templates of views: plain
// nodes, pictures, dialog panels, labels (localized or not), buttons with their pressed looks,
// round icon buttons, toggles with on and off pictures, and sliders. Sizes and positions are
// canvas units of the 540 × 960 reference; pictures are the ones under assets/art/ui.

#include "ui/view_layout.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/rect_transform.h"
#include "engine/slider.h"

#include <string>

namespace UI {

class CustomToggle;
class LocalizedItem;

namespace Build {

// The game's colours for interface texts.
inline constexpr Engine::Color NAVY = Engine::Color::Hex(0x2E2A4F);
inline constexpr Engine::Color WHITE = Engine::Color::White();

// Button faces: "primary" (green), "secondary" (blue), "danger" (red), "warning" (orange),
// "disabled" (grey).
enum class ButtonStyle { Primary, Secondary, Danger, Warning, Disabled };
// Round icon buttons.
enum class RoundColor { Blue, Green, Red, Yellow };

Engine::RectTransform* Node(Engine::GameObject* parent, const std::string& name, Engine::Vector2 anchor = {0.5f, 0.5f},
    Engine::Vector2 position = {}, Engine::Vector2 size = {100, 100});
// A node filling its parent (insets in canvas units from each side).
Engine::RectTransform* Stretched(Engine::GameObject* parent, const std::string& name, float inset = 0);
Engine::Image* Picture(Engine::GameObject* parent, const std::string& name, const std::string& picture,
    Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size);
// The white dialog card, nine-sliced.
Engine::Image* Panel(Engine::GameObject* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size);
// The red title ribbon with its label (localized by `stringId`) at the top of a panel.
Engine::Label* Header(Engine::GameObject* panel, const std::string& stringId, float width = 400);
// A label; with a string id it is localized (a LocalizedItem beside it).
Engine::Label* Text(Engine::GameObject* parent, const std::string& name, const std::string& stringId,
    Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size, float fontSize = 32,
    Engine::Color color = NAVY, bool bold = false);
// A text button with a localized caption that shrinks to fit.
Engine::Button* TextButton(Engine::GameObject* parent, const std::string& name, ButtonStyle style,
    const std::string& stringId, Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size = {220, 88});
Engine::Button* RoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, Engine::Vector2 anchor, Engine::Vector2 position, float size = 104);
// An on/off switch: off and on tracks with the knob, kept in step by a ToggleSprite bound to
// the toggle's value changes.
CustomToggle* Switch(
    Engine::GameObject* parent, const std::string& name, Engine::Vector2 anchor, Engine::Vector2 position);
Engine::Slider* Slider(Engine::GameObject* parent, const std::string& name, Engine::Vector2 anchor,
    Engine::Vector2 position, float width = 300);

std::string ButtonPicture(ButtonStyle style, bool pressed);

// The same nodes placed by a view's layout file (see ui/view_layout.h): anchor, position and
// size from `layout`, and for labels its font. A round button is `layout.size.x` across, a
// slider `layout.size.x` wide; a switch keeps its track's size.
Engine::RectTransform* Node(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout);
Engine::Image* Picture(
    Engine::GameObject* parent, const std::string& name, const std::string& picture, const NodeLayout& layout);
Engine::Image* Panel(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout);
// The ribbon `layout.size` big; its title takes the ribbon's face.
Engine::Label* Header(Engine::GameObject* panel, const std::string& stringId, const NodeLayout& layout);
Engine::Label* Text(
    Engine::GameObject* parent, const std::string& name, const std::string& stringId, const NodeLayout& layout);
Engine::Button* TextButton(Engine::GameObject* parent, const std::string& name, ButtonStyle style,
    const std::string& stringId, const NodeLayout& layout);
Engine::Button* RoundButton(Engine::GameObject* parent, const std::string& name, RoundColor color,
    const std::string& icon, const NodeLayout& layout);
CustomToggle* Switch(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout);
Engine::Slider* Slider(Engine::GameObject* parent, const std::string& name, const NodeLayout& layout);

}  // namespace Build
}  // namespace UI
