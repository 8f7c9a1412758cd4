#pragma once
// The hero's tuning as the game reads it, for the tools that model the hero (the bot, the level
// checker): from the hero's template (assets/templates/Player.json), the bouncing platform's
// template and the game settings, so a tuning change there is what the tools check against.
// A value the assets leave out keeps the default the game's templates fall back on.

#include "engine/field_reader.h"
#include "engine/math.h"

#include <optional>
#include <string>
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

// What the hero's template file says beside the values Tuning takes as they stand.
struct PlayerFile {
    float gravity = -30;
    float gravityScale = 1;
    Engine::Vector2 colliderSize{0.8f, 1.0f};
};

// What the game settings say of the take-off and the playfield.
struct SettingsFile {
    float SqueezeTime = 0.05f;
    float UnsqueezeTime = 0.025f;
    float levelWidth = 0;
};

// Reads `asset` with the game's field reader, quietly: the game reports these files itself,
// and what it refuses keeps its default here as it does there.
template <class Record> void Read(std::string_view asset, const Engine::Json::Fields<Record>& fields, Record& record)
{
    Engine::Json::Reader reader("[HeroTuning] ", std::string(asset));
    reader.SetGathering(true);
    if (std::optional<Engine::Json::Value> json = reader.LoadObject(asset)) fields.Read(*json, record, reader);
}

}  // namespace Detail

// Reads the assets under the resources' root.
inline Tuning Read()
{
    using Engine::Json::Fields;
    Tuning t;
    static const auto hero = Fields<Tuning>()
                                 .Add("jumpHeight", &Tuning::jumpHeight)
                                 .Add("horizontalSpeed", &Tuning::steeringSpeed)
                                 .Add("pictureSize", &Tuning::pictureSize)
                                 .Add("jetpackHeight", &Tuning::jetpackHeight)
                                 .Add("jetpackSpeed", &Tuning::jetpackSpeed);
    static const auto body = Fields<Detail::PlayerFile>()
                                 .Add("gravity", &Detail::PlayerFile::gravity)
                                 .Add("gravityScale", &Detail::PlayerFile::gravityScale)
                                 .Add("colliderSize", &Detail::PlayerFile::colliderSize);
    static const auto trampoline = Fields<Tuning>().Add("jumpPowerMultiplier", &Tuning::trampolineFactor);
    static const auto settings = Fields<Detail::SettingsFile>()
                                     .Add("SqueezeTime", &Detail::SettingsFile::SqueezeTime)
                                     .Add("UnsqueezeTime", &Detail::SettingsFile::UnsqueezeTime)
                                     .Add("levelWidth", &Detail::SettingsFile::levelWidth);
    Detail::Read("templates/Player.json", hero, t);
    Detail::PlayerFile player;
    Detail::Read("templates/Player.json", body, player);
    if (player.gravity * player.gravityScale < 0) t.gravity = -player.gravity * player.gravityScale;
    t.colliderWidth = player.colliderSize.x;
    t.colliderHeight = player.colliderSize.y;
    Detail::Read("templates/PlatformTrampoline.json", trampoline, t);
    Detail::SettingsFile game;
    Detail::Read("settings/game_settings.json", settings, game);
    t.takeOffDelay = game.SqueezeTime + game.UnsqueezeTime;
    if (game.levelWidth > 0) t.levelWidth = game.levelWidth;
    return t;
}

}  // namespace HeroTuning
