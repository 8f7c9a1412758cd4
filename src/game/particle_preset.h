#pragma once
// Particle set-ups that designers tune, authored as assets: assets/effects/<name>.json holds
// the values of a particle system (emission, start values, colour and size over life, the
// sprite), read through the field reader. Code keeps what makes an effect what it is in the
// scene (a one-shot burst or a stream, its drawing layer); the file says how it looks.
//
//   {"maxParticles": 40, "startLifetime": 0.55, "startSpeed": 4.5, "gravity": [0, -9],
//    "colorOverLifetime": {"keys": [{"time": 0, "color": "#ffffff"}, {"time": 1, "color": "#ffffff00"}]},
//    "sprite": {"picture": "fx/star_sparkle"}}
//
// A file is read once per run: a refused field is one line naming the file and the field the
// first time, and keeps the value the particle system had.

#include "engine/field_reader.h"
#include "engine/particle_system.h"

#include <string>
#include <string_view>

class ParticlePreset {
public:
    // The asset of preset `name`: "effects/<name>.json".
    static std::string PathOf(std::string_view name);
    // Sets `particles` up from preset `name`; fields the file leaves out keep their values.
    static void Apply(std::string_view name, Engine::ParticleSystem& particles);
    // The preset's JSON as read (an empty object when the file is missing or damaged).
    static const Engine::Json::Value& Json(std::string_view name);
    // The fields a preset may set.
    static const Engine::Json::Fields<Engine::ParticleSystem>& Fields();
    // Forgets the presets read so far (tests that change them); values kept from them elsewhere
    // are read again when Generation() has moved on.
    static void Forget();
    static int Generation();

    static constexpr const char* LOG_PREFIX = "[Effects] ";
};
