/*
 * Gives a SwipeDirection its name as text; None and a value outside the enum both come back as
 * "None".
 */
#include "engine/finger.h"

namespace Engine {

std::string_view SwipeDirectionName(SwipeDirection direction)
{
    switch (direction) {
    case SwipeDirection::Left:
        return "Left";
    case SwipeDirection::Right:
        return "Right";
    case SwipeDirection::Up:
        return "Up";
    case SwipeDirection::Down:
        return "Down";
    case SwipeDirection::None:
        break;
    }
    return "None";
}

}  // namespace Engine
