#pragma once
// Plain records to and from JSON: public fields by name, in declaration order, no whitespace.
// Missing fields keep their defaults; fields of the wrong type make the whole read fail.
//
//   struct GameOptions { bool isSoundOn = true; bool isMusicOn = true; };
//   ENGINE_JSON_RECORD(GameOptions, isSoundOn, isMusicOn)
//   std::string text = Engine::Json::ToString(options);     // {"isSoundOn":true,"isMusicOn":true}
//   std::optional<GameOptions> back = Engine::Json::FromString<GameOptions>(text);

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#define ENGINE_JSON_RECORD(Type, ...)                                                                                  \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t)                          \
    {                                                                                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                       \
    }                                                                                                                  \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t)                        \
    {                                                                                                                  \
        const Type nlohmann_json_default_obj{};                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))                        \
    }

namespace Engine::Json {

template <class T> std::string ToString(const T& record)
{
    nlohmann::ordered_json j = record;
    return j.dump();
}

// The record, or nullopt when the text is not JSON or a field has the wrong type. `error`
// receives a short reason.
template <class T> std::optional<T> FromString(std::string_view text, std::string* error = nullptr)
{
    try {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
        if (!j.is_object() && !j.is_array()) {
            if (error) *error = "not an object";
            return std::nullopt;
        }
        return j.get<T>();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Engine::Json
