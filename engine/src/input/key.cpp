/*
 * Maps SDL scancodes to the engine's Key values, and Key values to and from their text names. The
 * names sit in a table indexed by the Key value, which KeyName reads directly and KeyFromName
 * searches. InputRecorder writes these names and TouchScript reads them back, so a renamed entry
 * breaks scripts that use the old name.
 */
#include "engine/key.h"

#include <SDL_scancode.h>

#include <array>
#include <cctype>

namespace Engine {
namespace {

// The order must follow the Key enum, because a name's position is its key's value.
constexpr std::array<std::string_view, KEY_COUNT> NAMES = {
    "Unknown",
    "Left",
    "Right",
    "Up",
    "Down",
    "Escape",
    "Space",
    "Return",
    "Backspace",
    "Tab",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Num0",
    "Num1",
    "Num2",
    "Num3",
    "Num4",
    "Num5",
    "Num6",
    "Num7",
    "Num8",
    "Num9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};

// Relies on the letters, Num1 to Num9 and F1 to F12 each being an unbroken run in Key, in SDL's
// order: scancode C is 2 past A, which gives Key::C.
Key Offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The cast matters: std::tolower is undefined for a negative char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Key KeyFromScancode(int scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Offset(Key::A, scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Offset(Key::Num1, scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return Offset(Key::F1, scancode - SDL_SCANCODE_F1);
    switch (scancode) {
    // SDL puts 0 after 9, while the names here put Num0 before Num1, so 0 stays out of the range
    // above.
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_ESCAPE:
    // Android's back button arrives as this scancode and acts as Escape.
    case SDL_SCANCODE_AC_BACK:
        return Key::Escape;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    default:
        return Key::Unknown;
    }
}

std::string_view KeyName(Key key)
{
    int i = static_cast<int>(key);
    // A value outside the table reads as "Unknown".
    return i >= 0 && i < KEY_COUNT ? NAMES[static_cast<std::size_t>(i)] : NAMES[0];
}

Key KeyFromName(std::string_view name)
{
    // Short forms a script may use, in either case; KeyName does not give them back.
    if (SameText(name, "Back") || SameText(name, "Esc")) return Key::Escape;
    if (SameText(name, "Enter")) return Key::Return;
    // Starts at 1 to pass over "Unknown", which is also the result when nothing matches.
    for (int i = 1; i < KEY_COUNT; ++i)
        if (SameText(name, NAMES[static_cast<std::size_t>(i)])) return static_cast<Key>(i);
    return Key::Unknown;
}

}  // namespace Engine
