#pragma once
// The custom data of a hopping enemy: the points it jumps between, as
// {"Items":[{"x":-1.5,"y":12.0},{"x":1.5,"y":14.0}]}. A string without a list has no points.

#include "engine/math.h"

#include <nlohmann/json.hpp>

#include <cmath>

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

// Defined here so that the settings reader, which reads layouts, needs no game library.

inline std::optional<std::vector<Engine::Vector2>> JumpPoints::Parse(std::string_view text, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<std::vector<Engine::Vector2>> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not a JSON object");
    std::vector<Engine::Vector2> points;
    auto items = j.find("Items");
    if (items == j.end() || items->is_null()) return points;
    if (!items->is_array()) return fail("\"Items\" is not a list");
    for (const auto& item : *items) {
        if (!item.is_object()) return fail("a point is not an object");
        auto x = item.find("x");
        auto y = item.find("y");
        if (x == item.end() || y == item.end() || !x->is_number() || !y->is_number())
            return fail("a point has no numeric x and y");
        double px = x->get<double>();
        double py = y->get<double>();
        if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 3.4e38 || std::fabs(py) > 3.4e38)
            return fail("a point's coordinate is not finite");
        points.push_back({static_cast<float>(px), static_cast<float>(py)});
    }
    return points;
}

inline std::string JumpPoints::ToJson(const std::vector<Engine::Vector2>& points)
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const Engine::Vector2& p : points) items.push_back({{"x", p.x}, {"y", p.y}});
    nlohmann::ordered_json j;
    j["Items"] = std::move(items);
    return j.dump();
}
