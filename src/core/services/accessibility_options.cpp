/*
 * Moves the player's options between the preferences store and memory, and pushes two of them into
 * the engine. Read returns a corrected copy and leaves the engine alone, so a caller that only
 * reads must call Apply itself. Write stores the values as they are, saves, then applies.
 */
#include "core/services/accessibility_options.h"

#include "engine/label.h"
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>

namespace Core::Services {

using Data::AccessibilityKeys;

AccessibilityOptions AccessibilityOptions::Read(IPreferencesService& preferences)
{
    AccessibilityOptions o;
    o.reducedMotion = preferences.GetBool(AccessibilityKeys::REDUCED_MOTION, o.reducedMotion);
    // A stored 113 is 13 from 100 and 12 from 125, so it becomes 125; a stored 300 becomes 150.
    int scale = preferences.GetInt(AccessibilityKeys::TEXT_SCALE, o.textScale);
    // The offered scale nearest to what is stored (at most the largest offered).
    o.textScale = *std::min_element(TEXT_SCALES.begin(), TEXT_SCALES.end(),
        [scale](int a, int b) { return std::abs(a - scale) < std::abs(b - scale); });
    float sensitivity = preferences.GetFloat(AccessibilityKeys::STEER_SENSITIVITY, o.steerSensitivity);
    // A clamp would let NaN through, since comparisons with it are false, so non-finite values are
    // caught first; infinity gives 1.0, not 2.0.
    o.steerSensitivity = std::isfinite(sensitivity) ? std::clamp(sensitivity, MIN_SENSITIVITY, MAX_SENSITIVITY) : 1.0f;
    o.halfScreenSteering = preferences.GetBool(AccessibilityKeys::HALF_SCREEN_STEERING, o.halfScreenSteering);
    o.ghost = preferences.GetBool(AccessibilityKeys::GHOST, o.ghost);
    o.padRumble = preferences.GetBool(AccessibilityKeys::PAD_RUMBLE, o.padRumble);
    return o;
}

void AccessibilityOptions::Write(IPreferencesService& preferences) const
{
    preferences.SetBool(AccessibilityKeys::REDUCED_MOTION, reducedMotion);
    preferences.SetInt(AccessibilityKeys::TEXT_SCALE, textScale);
    preferences.SetFloat(AccessibilityKeys::STEER_SENSITIVITY, steerSensitivity);
    preferences.SetBool(AccessibilityKeys::HALF_SCREEN_STEERING, halfScreenSteering);
    preferences.SetBool(AccessibilityKeys::GHOST, ghost);
    preferences.SetBool(AccessibilityKeys::PAD_RUMBLE, padRumble);
    preferences.Save();
    Apply();
}

void AccessibilityOptions::Apply() const
{
    // 125 percent becomes a factor of 1.25.
    Engine::Label::SetTextScale(static_cast<float>(textScale) / 100.0f);
    // Reduced motion: a quarter of every burst and trail.
    Engine::ParticleSystem::SetDensity(reducedMotion ? 0.25f : 1.0f);
}

}  // namespace Core::Services
