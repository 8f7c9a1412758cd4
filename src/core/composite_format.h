#pragma once
// Composite formatting with numbered placeholders, the form of the game's log lines:
// Core::Format("[{0}] {1}", name, message). "{{" and "}}" stand for braces, "{0,5}" right-aligns
// in five characters and "{0,-5}" left-aligns; a ":format" part is accepted and ignored.
// Booleans print as "True"/"False", enumerations with an `EnumName` overload by name.
// A placeholder whose index has no argument is a programming error: std::invalid_argument.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Core {

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& args);

template <class T> std::string ToText(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else if constexpr (requires { EnumName(value); })
        return std::string(EnumName(value));
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (requires { value.ToString(); })
        return std::string(value.ToString());
    else if constexpr (std::is_arithmetic_v<T>)
        return fmt::format("{}", value);
    else
        return fmt::format("{}", value);
}

template <class... Args> std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return CompositeFormat(format, {});
    } else {
        return CompositeFormat(format, std::vector<std::string>{ToText(args)...});
    }
}

}  // namespace Core
