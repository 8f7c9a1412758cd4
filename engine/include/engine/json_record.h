#pragma once
// Plain records to and from JSON: public fields by name, in declaration order, no whitespace.
// The macro declares the record's fields once, for two readers:
//   - Engine::Json::FromString, for state the program wrote itself (the preference store's
//     records): missing fields keep their defaults; a field of the wrong type fails the whole
//     read, so a damaged stored record is never half taken;
//   - Engine::Json::FieldsOf<T>(), the record's table for the field reader of authored files
//     (engine/field_reader.h): a refused field is one line and keeps its default.
//
//   struct GameOptions { bool isSoundOn = true; bool isMusicOn = true; };
//   ENGINE_JSON_RECORD(GameOptions, isSoundOn, isMusicOn)
//   std::string text = Engine::Json::ToString(options);     // {"isSoundOn":true,"isMusicOn":true}
//   std::optional<GameOptions> back = Engine::Json::FromString<GameOptions>(text);

#include "engine/field_reader.h"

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
    }                                                                                                                  \
    inline const ::Engine::Json::Fields<Type>& EngineJsonFields(const Type*)                                           \
    {                                                                                                                  \
        using EngineJsonRecordType = Type;                                                                             \
        static const auto fields = ::Engine::Json::Fields<Type>()                                                      \
            NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FIELD, __VA_ARGS__));                                 \
        return fields;                                                                                                 \
    }

#define ENGINE_JSON_FIELD(member) .Add(#member, &EngineJsonRecordType::member)

namespace Engine::Json {

// The field table ENGINE_JSON_RECORD declared for T.
template <class T> const Fields<T>& FieldsOf() { return EngineJsonFields(static_cast<const T*>(nullptr)); }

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
