#pragma once
// A JSON number read into an arithmetic field only when the field can hold it: finite (JSON
// has no infinity, but 1e300 overflows a float) and within the type's
// range (a whole number for integer fields beyond what they hold is refused, not wrapped).
// Readers keep the field's default when this answers nullopt, and log the file and the field.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace Engine::Json {

template <class T, class JsonType> std::optional<T> NumberAs(const JsonType& value)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (!value.is_number()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        const double number = value.template get<double>();
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(number);
    } else {
        if (value.is_number_unsigned()) {
            const auto number = value.template get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(number);
        }
        if (value.is_number_integer()) {
            const auto number = value.template get<std::int64_t>();
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min())
                || (number > 0
                    && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return std::nullopt;
            return static_cast<T>(number);
        }
        const double number = std::trunc(value.template get<double>());
        if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<T>::min())
            || number > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(number);
    }
}

}  // namespace Engine::Json
