#pragma once
// The custom data of a hopping enemy: the points it jumps between, as
// {"Items":[{"x":-1.5,"y":12.0},{"x":1.5,"y":14.0}]}. A string without a list has no points.

#include "engine/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JumpPoints {
public:
    // The points of `text`, or nothing (with the reason in `error`) when it is not JSON, the
    // list is not an array of {x, y} objects, or a coordinate is not a finite number.
    static std::optional<std::vector<Engine::Vector2>> Parse(std::string_view text, std::string* error = nullptr);
    static std::string ToJson(const std::vector<Engine::Vector2>& points);
};
