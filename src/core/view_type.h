#pragma once
// The layer a view lives on; the dialogs service keeps one root per layer.

#include <cstdint>

namespace UI {

enum class ViewType : std::int32_t {
    Screen = 0,  // always opened and closed without animation
    Widget = 1,
    Dialog = 2,  // gets a shroud unless the creation options say otherwise
    Loader = 3,
    Locker = 4,
};

}  // namespace UI
