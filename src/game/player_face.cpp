/*
 * Names a face by using its numeric value as a table index.
 */
#include "game/player_face.h"

#include <array>
#include <string>

std::string_view EnumName(PlayerFace face)
{
    static constexpr std::array<std::string_view, 9> NAMES{
        "Default", "Cry", "Death", "Scare", "Happy", "Happy2", "Stress", "Shuriken", "Attack"};
    auto index = static_cast<std::size_t>(face);
    if (index < NAMES.size()) return NAMES[index];
    // Outlives the call, so the returned view holds until this thread's next out-of-table value.
    thread_local std::string number;
    number = std::to_string(static_cast<int>(face));
    return number;
}
