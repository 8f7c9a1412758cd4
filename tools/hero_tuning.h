#pragma once
// The hero's tuning as the game reads it, for the tools that model the hero (the bot, the level
// checker): from the hero's template (assets/templates/Player.json), the bouncing platform's
// template and the game settings, so a tuning change there is what the tools check against.
// A value the assets leave out keeps the default the game's templates fall back on.

#include "engine/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string_view>

namespace HeroTuning {

struct Tuning {
    float gravity = 30;  // downward acceleration: -gravity x gravityScale
    float jumpHeight = 4.2f;
    float steeringSpeed = 9;  // horizontalSpeed
    float colliderWidth = 0.8f, colliderHeight = 1.0f;
    float pictureSize = 1.2f;     // the hero's picture, which the playfield's walls stop
    float jetpackHeight = 14;     // one flight's rise
    float jetpackSpeed = 12;      // the flight's upward speed
    float trampolineFactor = 2;   // the bouncing platform's jumpPowerMultiplier
    float takeOffDelay = 0.075f;  // the take-off squeeze: SqueezeTime + UnsqueezeTime
    float levelWidth = 8;

    // How far from the centre line the hero's centre can go: the walls stop its picture.
    float Reach() const { return (levelWidth - pictureSize) / 2; }
};

namespace Detail {

inline nlohmann::ordered_json Read(std::string_view asset)
{
    std::optional<nlohmann::ordered_json> json = Engine::Resources::LoadJson(asset);
    return json && json->is_object() ? *json : nlohmann::ordered_json::object();
}

inline void Number(const nlohmann::ordered_json& json, const char* key, float& value)
{
    auto it = json.find(key);
    if (it != json.end() && it->is_number() && std::isfinite(it->get<double>())) value = it->get<float>();
}

inline void Pair(const nlohmann::ordered_json& json, const char* key, float& first, float& second)
{
    auto it = json.find(key);
    if (it == json.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return;
    first = (*it)[0].get<float>();
    second = (*it)[1].get<float>();
}

}  // namespace Detail

// Reads the assets under the resources' root.
inline Tuning Read()
{
    Tuning t;
    const nlohmann::ordered_json player = Detail::Read("templates/Player.json");
    float gravity = -t.gravity, scale = 1;
    Detail::Number(player, "gravity", gravity);
    Detail::Number(player, "gravityScale", scale);
    if (gravity * scale < 0) t.gravity = -gravity * scale;
    Detail::Number(player, "jumpHeight", t.jumpHeight);
    Detail::Number(player, "horizontalSpeed", t.steeringSpeed);
    Detail::Pair(player, "colliderSize", t.colliderWidth, t.colliderHeight);
    Detail::Number(player, "pictureSize", t.pictureSize);
    Detail::Number(player, "jetpackHeight", t.jetpackHeight);
    Detail::Number(player, "jetpackSpeed", t.jetpackSpeed);
    Detail::Number(Detail::Read("templates/PlatformTrampoline.json"), "jumpPowerMultiplier", t.trampolineFactor);
    const nlohmann::ordered_json settings = Detail::Read("settings/game_settings.json");
    float squeeze = 0.05f, unsqueeze = 0.025f;
    Detail::Number(settings, "SqueezeTime", squeeze);
    Detail::Number(settings, "UnsqueezeTime", unsqueeze);
    t.takeOffDelay = squeeze + unsqueeze;
    float width = t.levelWidth;
    Detail::Number(settings, "levelWidth", width);
    if (width > 0) t.levelWidth = width;
    return t;
}

}  // namespace HeroTuning
