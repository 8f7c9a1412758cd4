#pragma once
// Reads settings assets from JSON: {"type":"<kind>", ...fields}. Fields that are missing keep
// their defaults; a field of the wrong type makes the whole asset damaged.

#include "core/attributes/injectable.h"
#include "core/settings/animation_settings.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Core::Settings {

class SettingsReader {
public:
    // The asset at `path`, or nullptr after one error line naming the file.
    static std::unique_ptr<Attributes::Injectable> LoadAsset(std::string_view path);
    // The asset in `json`; throws std::exception with the reason when it is damaged.
    static std::unique_ptr<Attributes::Injectable> ReadAsset(const nlohmann::ordered_json& json);
    // The motion parameters in `json` (referenced from GameSettings); throws when damaged.
    static std::shared_ptr<AnimationSettings> ReadAnimationSettings(const nlohmann::ordered_json& json);
};

}  // namespace Core::Settings
