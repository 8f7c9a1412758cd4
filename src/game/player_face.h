#pragma once
// The hero's expressions.

#include <cstdint>
#include <string_view>

enum class PlayerFace : std::int32_t {
    Default = 0,
    Cry = 1,
    Death = 2,
    Scare = 3,
    Happy = 4,
    Happy2 = 5,
    Stress = 6,
    Shuriken = 7,
    Attack = 8,
};

// "Happy2" for PlayerFace::Happy2; the number as text outside the list.
std::string_view EnumName(PlayerFace face);
