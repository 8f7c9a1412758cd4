#pragma once
// The player's ways of playing, each kept in the preferences under its own key:
//   "reduced_motion"       bool, false   dialogs fade instead of scaling, fewer particles
//   "text_scale"           int, 100      percent: 100, 125 or 150
//   "steer_sensitivity"    float, 1.0    drag and stick steering, 0.5 to 2.0 (1 = one-to-one)
//   "half_screen_steering" bool, false   holding the left or right half of the play area steers
//   "ghost"                bool, true    the ghost of the best run of the level
//   "pad_rumble"           bool, false   a game controller rumbles with the vibration pulses
// Read clamps what it finds to the offered values, so a hand-edited or damaged store never
// gives a setting the game does not offer.

#include "core/services/i_preferences_service.h"

#include <array>
#include <string_view>

namespace Data {

class AccessibilityKeys {
public:
    static constexpr std::string_view REDUCED_MOTION = "reduced_motion";
    static constexpr std::string_view TEXT_SCALE = "text_scale";
    static constexpr std::string_view STEER_SENSITIVITY = "steer_sensitivity";
    static constexpr std::string_view HALF_SCREEN_STEERING = "half_screen_steering";
    static constexpr std::string_view GHOST = "ghost";
    static constexpr std::string_view PAD_RUMBLE = "pad_rumble";
};

}  // namespace Data

namespace Core::Services {

struct AccessibilityOptions {
    static constexpr std::array<int, 3> TEXT_SCALES{100, 125, 150};
    static constexpr float MIN_SENSITIVITY = 0.5f;
    static constexpr float MAX_SENSITIVITY = 2.0f;

    bool reducedMotion = false;
    int textScale = 100;
    float steerSensitivity = 1.0f;
    bool halfScreenSteering = false;
    bool ghost = true;
    bool padRumble = false;

    static AccessibilityOptions Read(IPreferencesService& preferences);
    // Writes every option and applies the ones the engine keeps (the text scale).
    void Write(IPreferencesService& preferences) const;
    void Apply() const;
};

}  // namespace Core::Services
