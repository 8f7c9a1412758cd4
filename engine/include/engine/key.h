#pragma once
// The keys the game and its tools read, independent of SDL's scancodes.
//
// `Back` and `Escape` are one key: the Android back button and the desktop's Escape key both
// press it, and asking for either name reads the same state.

#include <string_view>

namespace Engine {

enum class Key {
    Unknown,
    Left,
    Right,
    Up,
    Down,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
    Back = Escape,
};

inline constexpr int KEY_COUNT = static_cast<int>(Key::Count);

// The key an SDL scancode stands for; Key::Unknown for the ones the engine does not track.
Key KeyFromScancode(int scancode);
// "Left", "Escape", "A", "Num1", "F5", ... ; "Unknown" for Key::Unknown and out-of-range values.
std::string_view KeyName(Key key);
// The key of a name as KeyName gives it (case-insensitive; "Back", "Enter" and "Esc" are accepted
// too); Key::Unknown when the name means nothing.
Key KeyFromName(std::string_view name);

}  // namespace Engine
