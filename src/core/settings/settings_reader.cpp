/*
 * Turns a JSON settings asset into an object of the kind its "type" names. LoadAsset opens the
 * file and passes the object to ReadAsset, which picks the field table for that kind and has
 * ReadKind fill a default-constructed object from it. The tables are function-local statics, built
 * on first use and shared by later reads. Reading GameSettings can open further files, since its
 * table loads the database, the levels and the animation settings as their fields are read.
 * ReadAsset reports an unusable asset by throwing; LoadAsset catches that, logs it and returns
 * null.
 */
#include "core/settings/settings_reader.h"

#include "core/settings/application_settings.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/game_settings.h"
#include "core/settings/local_notification_settings.h"
#include "core/settings/sound_settings.h"
#include "core/settings/ui_system_settings.h"

#include "engine/log.h"

#include <optional>
#include <stdexcept>
#include <utility>

#ifndef SKYHOP_PLAYER_BUILD
// Must expand to a value, because ReadAsset tests it in an ordinary if statement; defining it as
// empty would not compile.
#define SKYHOP_PLAYER_BUILD 0
#endif

namespace Core::Settings {
namespace {

using Json = nlohmann::ordered_json;
using Engine::Json::Fields;
using Engine::Json::Parser;

// Falls back to a default object, not null, when the file does not load, so a non-empty path still
// gives GameSettings an AnimationSettings object. The reader made here is named after this path,
// so lines about a bad field point to the animation file rather than to the settings file that
// refers to it.
std::shared_ptr<AnimationSettings> LoadAnimation(std::string_view path)
{
    Engine::Json::Reader reader(SettingsReader::LOG_PREFIX, std::string(path));
    std::optional<Json> json = reader.LoadObject(path);
    if (!json) return std::make_shared<AnimationSettings>();
    return SettingsReader::ReadAnimationSettings(*json, reader);
}

// A reference to another asset by its path, loaded when the field is read: nothing for an
// empty path or an asset that does not load (its loader has said why).
template <class T, class Load> Parser<std::shared_ptr<T>> Reference(Load load)
{
    // Two kinds of empty result matter here. nullopt refuses the field because the JSON is not a
    // string; a null pointer is an accepted value meaning no asset. So 5 is refused and the field
    // keeps its default, while "" stores null.
    return {[load](const Json& json) -> std::optional<std::shared_ptr<T>> {
                if (!json.is_string()) return std::nullopt;
                const std::string path = json.get<std::string>();
                if (path.empty()) return std::shared_ptr<T>();
                return load(path);
            },
        "the path of an asset"};
}

// The quoted keys are the spelling used in the assets, separate from the member names. Renaming a
// member leaves assets readable, but changing a key makes existing assets look as if the field
// were missing, so it keeps its default.
const Fields<ApplicationSettings>& ApplicationFields()
{
    using S = ApplicationSettings;
    static const auto fields = Fields<S>()
                                   .Add("androidBundle", &S::androidBundle)
                                   .Add("androidLeaderBoardRatingName", &S::androidLeaderBoardRatingName)
                                   .Add("appLink", &S::appLink)
                                   .Add("appMetricApiKey", &S::appMetricApiKey)
                                   .Add("appVersion", &S::appVersion)
                                   .Add("appVersionCode", &S::appVersionCode)
                                   .Add("appVersionPun", &S::appVersionPun)
                                   .Add("deployHash", &S::deployHash)
                                   .Add("deployHashPrefix", &S::deployHashPrefix)
                                   .Add("deployVersion", &S::deployVersion)
                                   .Add("iosAppleId", &S::iosAppleId)
                                   .Add("privacyPolicyUrl", &S::privacyPolicyUrl)
                                   .Add("production", &S::production)
                                   .Add("supportEmail", &S::supportEmail);
    return fields;
}

const Fields<GameSettings>& GameFields()
{
    using S = GameSettings;
    // Built before the main table, which takes it as the reader for the nested x, y and z of
    // SqueezeScale.
    static const auto squeeze = Fields<Float3>().Add("x", &Float3::x).Add("y", &Float3::y).Add("z", &Float3::z);
    static const auto fields
        = Fields<S>()
              .Add("loader", &S::loader)
              .Add("ObjectsDatabase", &S::ObjectsDatabase,
                  Reference<LevelObjectsDatabase>([](const std::string& path) -> std::shared_ptr<LevelObjectsDatabase> {
                      // A database that fails to load becomes a null pointer, not a refusal, so
                      // ObjectsDatabase can be null even though a path was given.
                      if (auto loaded = LevelObjectsDatabase::Load(path))
                          return std::make_shared<LevelObjectsDatabase>(std::move(*loaded));
                      return nullptr;
                  }))
              .Add("Levels", &S::Levels,
                  Parser<std::vector<SavedLevel>>{[](const Json& json) -> std::optional<std::vector<SavedLevel>> {
                                                      auto paths
                                                          = Engine::Json::ValueOf<std::vector<std::string>>::Read(json);
                                                      if (!paths) return std::nullopt;
                                                      std::vector<SavedLevel> levels;
                                                      // A level that does not load is skipped and the rest
                                                      // close up: with three paths and a bad second one,
                                                      // the third level lands at index 1. Positions in
                                                      // Levels therefore need not match positions in the
                                                      // asset.
                                                      for (const std::string& path : *paths)
                                                          if (auto level = SavedLevel::Load(path))
                                                              levels.push_back(std::move(*level));
                                                      return levels;
                                                  },
                      "a list of level paths"})
              .Add("AnimationSettings", &S::AnimationSettings, Reference<AnimationSettings>(&LoadAnimation))
              .Add("levelWidth", &S::levelWidth)
              .Add("platformsGap", &S::platformsGap)
              .Add("SqueezeScale", &S::SqueezeScale, squeeze)
              .Add("SqueezeTime", &S::SqueezeTime)
              .Add("UnsqueezeTime", &S::UnsqueezeTime)
              .Add("SqueezeEase", &S::SqueezeEase)
              .Add("UnsqueezeEase", &S::UnsqueezeEase)
              .Add("BlockMovementWhileAnimation", &S::BlockMovementWhileAnimation);
    return fields;
}

const Fields<GameAudioSettings>& GameAudioFields()
{
    using S = GameAudioSettings;
    static const auto fields = Fields<S>()
                                   .Add("audioMixer", &S::audioMixer)
                                   .Add("master", &S::master)
                                   .Add("musicChannel", &S::musicChannel)
                                   .Add("soundChannel", &S::soundChannel)
                                   .Add("uiChannel", &S::uiChannel)
                                   .Add("battleChannel", &S::battleChannel);
    return fields;
}

const Fields<SoundSettings>& SoundFields()
{
    static const auto fields = Fields<SoundSettings>().Add("AudioClips", &SoundSettings::AudioClips);
    return fields;
}

const Fields<LocalNotificationSettings>& LocalNotificationFields()
{
    using I = LocalNotificationInfo;
    static const auto colour = Fields<Engine::Color>()
                                   .Add("r", &Engine::Color::r)
                                   .Add("g", &Engine::Color::g)
                                   .Add("b", &Engine::Color::b)
                                   .Add("a", &Engine::Color::a);
    // Depends on the colour table above, as the table below depends on this one, so the innermost
    // has to be built first.
    static const auto info
        = Fields<I>()
              .Add("type", &I::type,
                  Parser<LocalNotificationType>{[](const Json& json) {
                                                    // The string check comes first because get would
                                                    // throw on another JSON type instead of refusing
                                                    // just this field.
                                                    return json.is_string()
                                                        ? ParseLocalNotificationType(json.get<std::string>())
                                                        : std::nullopt;
                                                },
                      "the name of a local notification type"})
              .Add("title", &I::title)
              .Add("message", &I::message)
              .Add("color", &I::color, colour);
    static const auto fields = Fields<LocalNotificationSettings>().Add(
        "localNotifications", &LocalNotificationSettings::localNotifications, info);
    return fields;
}

const Fields<UiSystemSettingsAsset>& UiSystemFields()
{
    using S = UiSystemSettings;
    static const auto data = Fields<S>()
                                 .Add("shroudTemplate", &S::shroudTemplate)
                                 .Add("uiLockerTemplate", &S::uiLockerTemplate)
                                 .Add("wheelLoaderTemplate", &S::wheelLoaderTemplate)
                                 .Add("names", &S::names,
                                     Parser<std::vector<UI::ViewName>>{
                                         [](const Json& json) -> std::optional<std::vector<UI::ViewName>> {
                                             auto names = Engine::Json::ValueOf<std::vector<std::string>>::Read(json);
                                             if (!names) return std::nullopt;
                                             std::vector<UI::ViewName> views;
                                             for (const std::string& name : *names) {
                                                 auto view = UI::ParseViewName(name);
                                                 // One unknown name refuses the whole list, unlike
                                                 // Levels, where a bad entry is skipped. Names pair
                                                 // with templates by index, so dropping the second of
                                                 // three names would give the third name the second
                                                 // template.
                                                 if (!view) return std::nullopt;
                                                 views.push_back(*view);
                                             }
                                             return views;
                                         },
                                         "a list of view names"})
                                 .Add("templates", &S::templates);
    // The asset wraps the settings, so their fields sit one level down, under "data".
    static const auto fields = Fields<UiSystemSettingsAsset>().Add("data", &UiSystemSettingsAsset::data, data);
    return fields;
}

template <class S> std::unique_ptr<S> ReadKind(const Json& json, const Fields<S>& fields, Engine::Json::Reader& reader)
{
    // Starts from the member defaults, so fields absent from the JSON need no handling here.
    // ReadAsset has already checked that the JSON is an object.
    auto settings = std::make_unique<S>();
    fields.Read(json, *settings, reader);
    return settings;
}

}  // namespace

const Engine::Json::Fields<AnimationSettings>& SettingsReader::AnimationFields()
{
    using S = AnimationSettings;
    static const auto key = Fields<CurveKey>().Add("time", &CurveKey::time).Add("value", &CurveKey::value);
    static const auto fields = Fields<S>()
                                   .Add("_rotatorSpeed", &S::_rotatorSpeed)
                                   .Add("_lifterSpeed", &S::_lifterSpeed)
                                   .Add("_lifterHeight", &S::_lifterHeight)
                                   .Add("_lifterAnimationCurve", &S::_lifterAnimationCurve, key);
    return fields;
}

std::shared_ptr<AnimationSettings> SettingsReader::ReadAnimationSettings(
    const nlohmann::ordered_json& json, Engine::Json::Reader& reader)
{
    auto settings = std::make_shared<AnimationSettings>();
    // Input that is not an object is logged and still yields a default object, so the result is
    // not null. ReadAsset throws in the same case.
    if (json.is_object())
        AnimationFields().Read(json, *settings, reader);
    else
        reader.RefuseFile("not a JSON object");
    return settings;
}

std::shared_ptr<AnimationSettings> SettingsReader::ReadAnimationSettings(const nlohmann::ordered_json& json)
{
    // No path is known here, so a fixed label takes its place in the reader.
    Engine::Json::Reader reader(LOG_PREFIX, "animation settings");
    return ReadAnimationSettings(json, reader);
}

std::unique_ptr<Attributes::Injectable> SettingsReader::ReadAsset(
    const nlohmann::ordered_json& json, Engine::Json::Reader& reader)
{
    if (!json.is_object()) throw std::invalid_argument("not a JSON object");
    auto type = json.find("type");
    // The end check must come first, since dereferencing the end iterator is undefined.
    if (type == json.end() || !type->is_string()) throw std::invalid_argument("no \"type\" naming the settings kind");
    const std::string kind = type->get<std::string>();
    if (kind == "ApplicationSettings") {
        auto settings = ReadKind(json, ApplicationFields(), reader);
        // Runs after the fields are read, so it overrides the asset: "production": false still
        // ends up true in a player build.
        if (SKYHOP_PLAYER_BUILD) settings->production = true;  // the player build never shows developer tools
        return settings;
    }
    if (kind == "GameSettings") return ReadKind(json, GameFields(), reader);
    if (kind == "GameAudioSettings") return ReadKind(json, GameAudioFields(), reader);
    if (kind == "SoundSettings") return ReadKind(json, SoundFields(), reader);
    if (kind == "LocalNotificationSettings") return ReadKind(json, LocalNotificationFields(), reader);
    if (kind == "UiSystemSettingsAsset") {
        auto asset = ReadKind(json, UiSystemFields(), reader);
        // Checked after reading, when both lists are filled. Two names with one template throw;
        // one name with two templates passes, and the lookup ignores the extra. If the names were
        // refused, the list stays empty and the check passes.
        if (asset->data.templates.size() < asset->data.names.size())
            throw std::invalid_argument("fewer templates than view names");
        return asset;
    }
    // Kinds match exactly, including case, so "gamesettings" ends here.
    throw std::invalid_argument("unknown settings kind \"" + kind + "\"");
}

std::unique_ptr<Attributes::Injectable> SettingsReader::ReadAsset(const nlohmann::ordered_json& json)
{
    Engine::Json::Reader reader(LOG_PREFIX, "settings");
    return ReadAsset(json, reader);
}

std::unique_ptr<Attributes::Injectable> SettingsReader::LoadAsset(std::string_view path)
{
    Engine::Json::Reader reader(LOG_PREFIX, std::string(path));
    std::optional<Json> json = reader.LoadObject(path);
    if (!json) return nullptr;  // the reader has said which file and why
    try {
        return ReadAsset(*json, reader);
    } catch (const std::exception& e) {
        // Exceptions from the JSON library derive from std::exception as well, so they too end as
        // a logged refusal and a null result rather than reaching the caller.
        reader.RefuseFile(e.what());
        return nullptr;
    }
}

}  // namespace Core::Settings
