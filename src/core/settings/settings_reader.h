#pragma once
// Reads settings assets from JSON: {"type":"<kind>", ...fields}, each kind's fields declared
// once and read by the engine's field reader: a missing field keeps its default, a refused one
// logs one line naming the file and the field and keeps its default. An asset that is not JSON,
// names no kind or an unknown one, is one line and its kind keeps its defaults.

#include "core/attributes/injectable.h"
#include "core/settings/animation_settings.h"

#include "engine/field_reader.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Core::Settings {

class SettingsReader {
public:
    // The asset at `path`, or nullptr after one error line naming the file.
    static std::unique_ptr<Attributes::Injectable> LoadAsset(std::string_view path);
    // The asset in `json`; refused fields are logged through `reader`. Throws std::exception
    // with the reason when `json` is not a settings asset (not an object, no kind, an unknown
    // kind, or fewer view templates than view names).
    static std::unique_ptr<Attributes::Injectable> ReadAsset(
        const nlohmann::ordered_json& json, Engine::Json::Reader& reader);
    static std::unique_ptr<Attributes::Injectable> ReadAsset(const nlohmann::ordered_json& json);
    // The motion parameters in `json` (referenced from GameSettings).
    static std::shared_ptr<AnimationSettings> ReadAnimationSettings(
        const nlohmann::ordered_json& json, Engine::Json::Reader& reader);
    static std::shared_ptr<AnimationSettings> ReadAnimationSettings(const nlohmann::ordered_json& json);

    // The line prefix of every settings file.
    static constexpr const char* LOG_PREFIX = "[Settings] ";

private:
    static const Engine::Json::Fields<AnimationSettings>& AnimationFields();
};

}  // namespace Core::Settings
