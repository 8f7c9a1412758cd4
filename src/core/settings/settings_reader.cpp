#include "core/settings/settings_reader.h"

#include "core/settings/application_settings.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/game_settings.h"
#include "core/settings/local_notification_settings.h"
#include "core/settings/sound_settings.h"
#include "core/settings/ui_system_settings.h"

#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/resources.h"

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#ifndef SKYHOP_PLAYER_BUILD
#define SKYHOP_PLAYER_BUILD 0
#endif

namespace Core::Settings {
namespace {

using Json = nlohmann::ordered_json;

// The file being read, for the lines about refused numbers.
std::string& CurrentFile()
{
    static std::string file;
    return file;
}

struct ReadingFile {
    std::string previous;
    explicit ReadingFile(std::string_view path)
        : previous(std::exchange(CurrentFile(), std::string(path)))
    {
    }
    ~ReadingFile() { CurrentFile() = std::move(previous); }
};

template <class T> void Read(const Json& j, const char* key, T& field)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (it->is_number()) {
            // A number the field cannot hold keeps the default; the rest of the file still counts.
            if (std::optional<T> number = Engine::Json::NumberAs<T>(*it))
                field = *number;
            else
                Engine::Log::Error("[Settings] {}: field \"{}\" is not a finite number in range ({}); the default is kept",
                    CurrentFile().empty() ? std::string("settings") : CurrentFile(), key, it->dump());
            return;
        }
    }
    try {
        field = it->get<T>();
    } catch (const std::exception&) {
        throw std::invalid_argument(std::string("field \"") + key + "\" has the wrong type");
    }
}

float ReadFloat(const Json& j, const char* key, float fallback)
{
    float value = fallback;
    Read(j, key, value);
    return value;
}

std::unique_ptr<ApplicationSettings> ReadApplication(const Json& j)
{
    auto s = std::make_unique<ApplicationSettings>();
    Read(j, "androidBundle", s->androidBundle);
    Read(j, "androidLeaderBoardRatingName", s->androidLeaderBoardRatingName);
    Read(j, "appLink", s->appLink);
    Read(j, "appMetricApiKey", s->appMetricApiKey);
    Read(j, "appVersion", s->appVersion);
    Read(j, "appVersionCode", s->appVersionCode);
    Read(j, "appVersionPun", s->appVersionPun);
    Read(j, "deployHash", s->deployHash);
    Read(j, "deployHashPrefix", s->deployHashPrefix);
    Read(j, "deployVersion", s->deployVersion);
    Read(j, "iosAppleId", s->iosAppleId);
    Read(j, "privacyPolicyUrl", s->privacyPolicyUrl);
    Read(j, "production", s->production);
    if (SKYHOP_PLAYER_BUILD) s->production = true;  // the player build never shows developer tools
    Read(j, "supportEmail", s->supportEmail);
    return s;
}

std::shared_ptr<AnimationSettings> ReadAnimation(std::string_view path);

std::unique_ptr<GameSettings> ReadGame(const Json& j)
{
    auto s = std::make_unique<GameSettings>();
    Read(j, "loader", s->loader);
    std::string database;
    Read(j, "ObjectsDatabase", database);
    if (!database.empty())
        if (auto loaded = LevelObjectsDatabase::Load(database))
            s->ObjectsDatabase = std::make_shared<LevelObjectsDatabase>(std::move(*loaded));
    std::vector<std::string> levels;
    Read(j, "Levels", levels);
    for (const std::string& path : levels)
        if (auto level = SavedLevel::Load(path)) s->Levels.push_back(std::move(*level));
    std::string animation;
    Read(j, "AnimationSettings", animation);
    if (!animation.empty()) s->AnimationSettings = ReadAnimation(animation);
    Read(j, "levelWidth", s->levelWidth);
    Read(j, "platformsGap", s->platformsGap);
    if (auto it = j.find("SqueezeScale"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) throw std::invalid_argument("field \"SqueezeScale\" has the wrong type");
        s->SqueezeScale = {ReadFloat(*it, "x", s->SqueezeScale.x), ReadFloat(*it, "y", s->SqueezeScale.y),
            ReadFloat(*it, "z", s->SqueezeScale.z)};
    }
    Read(j, "SqueezeTime", s->SqueezeTime);
    Read(j, "UnsqueezeTime", s->UnsqueezeTime);
    Read(j, "SqueezeEase", s->SqueezeEase);
    Read(j, "UnsqueezeEase", s->UnsqueezeEase);
    Read(j, "BlockMovementWhileAnimation", s->BlockMovementWhileAnimation);
    return s;
}

std::unique_ptr<GameAudioSettings> ReadGameAudio(const Json& j)
{
    auto s = std::make_unique<GameAudioSettings>();
    Read(j, "audioMixer", s->audioMixer);
    Read(j, "master", s->master);
    Read(j, "musicChannel", s->musicChannel);
    Read(j, "soundChannel", s->soundChannel);
    Read(j, "uiChannel", s->uiChannel);
    Read(j, "battleChannel", s->battleChannel);
    return s;
}

std::unique_ptr<SoundSettings> ReadSound(const Json& j)
{
    auto s = std::make_unique<SoundSettings>();
    Read(j, "AudioClips", s->AudioClips);
    return s;
}

std::unique_ptr<LocalNotificationSettings> ReadLocalNotifications(const Json& j)
{
    auto s = std::make_unique<LocalNotificationSettings>();
    auto list = j.find("localNotifications");
    if (list == j.end() || list->is_null()) return s;
    if (!list->is_array()) throw std::invalid_argument("field \"localNotifications\" has the wrong type");
    for (const Json& item : *list) {
        if (!item.is_object()) throw std::invalid_argument("a local notification is not an object");
        LocalNotificationInfo info;
        std::string type = "None";
        Read(item, "type", type);
        auto kind = ParseLocalNotificationType(type);
        if (!kind) throw std::invalid_argument("unknown local notification type \"" + type + "\"");
        info.type = *kind;
        Read(item, "title", info.title);
        Read(item, "message", info.message);
        if (auto c = item.find("color"); c != item.end() && !c->is_null()) {
            if (!c->is_object()) throw std::invalid_argument("field \"color\" has the wrong type");
            info.color = {ReadFloat(*c, "r", 1), ReadFloat(*c, "g", 1), ReadFloat(*c, "b", 1), ReadFloat(*c, "a", 1)};
        }
        s->localNotifications.push_back(std::move(info));
    }
    return s;
}

std::unique_ptr<UiSystemSettingsAsset> ReadUiSystemAsset(const Json& j)
{
    auto asset = std::make_unique<UiSystemSettingsAsset>();
    auto data = j.find("data");
    if (data == j.end() || data->is_null()) return asset;
    if (!data->is_object()) throw std::invalid_argument("field \"data\" has the wrong type");
    UiSystemSettings& s = asset->data;
    Read(*data, "shroudTemplate", s.shroudTemplate);
    Read(*data, "uiLockerTemplate", s.uiLockerTemplate);
    Read(*data, "wheelLoaderTemplate", s.wheelLoaderTemplate);
    std::vector<std::string> names;
    Read(*data, "names", names);
    for (const std::string& name : names) {
        auto view = UI::ParseViewName(name);
        if (!view) throw std::invalid_argument("unknown view name \"" + name + "\"");
        s.names.push_back(*view);
    }
    Read(*data, "templates", s.templates);
    if (s.templates.size() < s.names.size()) throw std::invalid_argument("fewer templates than view names");
    return asset;
}

std::shared_ptr<AnimationSettings> ReadAnimation(std::string_view path)
{
    std::optional<Json> json = Engine::Resources::LoadJson(path);
    if (!json) return nullptr;
    ReadingFile reading(path);
    try {
        return SettingsReader::ReadAnimationSettings(*json);
    } catch (const std::exception& e) {
        Engine::Log::Error("[Settings] {} is damaged ({}); the animation settings use their defaults", path, e.what());
        return std::make_shared<AnimationSettings>();
    }
}

}  // namespace

std::shared_ptr<AnimationSettings> SettingsReader::ReadAnimationSettings(const nlohmann::ordered_json& j)
{
    auto s = std::make_shared<AnimationSettings>();
    Read(j, "_rotatorSpeed", s->_rotatorSpeed);
    Read(j, "_lifterSpeed", s->_lifterSpeed);
    Read(j, "_lifterHeight", s->_lifterHeight);
    if (auto curve = j.find("_lifterAnimationCurve"); curve != j.end() && !curve->is_null()) {
        if (!curve->is_array()) throw std::invalid_argument("field \"_lifterAnimationCurve\" has the wrong type");
        for (const Json& key : *curve) {
            if (!key.is_object()) throw std::invalid_argument("a curve key is not an object");
            s->_lifterAnimationCurve.push_back({ReadFloat(key, "time", 0), ReadFloat(key, "value", 0)});
        }
    }
    return s;
}

std::unique_ptr<Attributes::Injectable> SettingsReader::ReadAsset(const nlohmann::ordered_json& json)
{
    if (!json.is_object()) throw std::invalid_argument("not a JSON object");
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) throw std::invalid_argument("no \"type\" naming the settings kind");
    const std::string kind = type->get<std::string>();
    if (kind == "ApplicationSettings") return ReadApplication(json);
    if (kind == "GameSettings") return ReadGame(json);
    if (kind == "GameAudioSettings") return ReadGameAudio(json);
    if (kind == "SoundSettings") return ReadSound(json);
    if (kind == "LocalNotificationSettings") return ReadLocalNotifications(json);
    if (kind == "UiSystemSettingsAsset") return ReadUiSystemAsset(json);
    throw std::invalid_argument("unknown settings kind \"" + kind + "\"");
}

std::unique_ptr<Attributes::Injectable> SettingsReader::LoadAsset(std::string_view path)
{
    std::optional<Json> json = Engine::Resources::LoadJson(path);
    if (!json) return nullptr;  // the loader has said which file and why
    ReadingFile reading(path);
    try {
        return ReadAsset(*json);
    } catch (const std::exception& e) {
        Engine::Log::Error("[Settings] {} is damaged ({}); its settings use their defaults", path, e.what());
        return nullptr;
    }
}

}  // namespace Core::Settings
