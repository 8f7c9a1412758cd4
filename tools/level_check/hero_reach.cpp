/*
 * Works out one bounce from the hero's tuning: MaxRise gives the take-off speed and the flight
 * time, and the flight time gives the sideways reach.
 */
#include "tools/level_check/hero_reach.h"

#include "tools/hero_tuning.h"

#include <algorithm>
#include <cmath>

namespace LevelCheck {

// bottomLine, verticalMargin and steeringShare are not tuning and keep their defaults.
HeroReach HeroReach::FromGame()
{
    const HeroTuning::Tuning t = HeroTuning::Read();
    HeroReach reach;
    reach.jumpHeight = t.jumpHeight;
    reach.gravity = t.gravity;
    reach.horizontalSpeed = t.steeringSpeed;
    reach.heroWidth = t.colliderWidth;
    reach.heroHeight = t.colliderHeight;
    reach.levelWidth = t.levelWidth;
    reach.trampolineMultiplier = t.trampolineFactor;
    reach.jetpackHeight = t.jetpackHeight;
    reach.jetpackSpeed = t.jetpackSpeed;
    return reach;
}

float HeroReach::TakeOffSpeed(float multiplier) const { return std::sqrt(2.0f * gravity * MaxRise(multiplier)); }

float HeroReach::TimeToComeDownTo(float rise, float multiplier) const
{
    float top = MaxRise(multiplier);
    float up = std::sqrt(2.0f * top / gravity);
    // The clamp keeps the root real above the top. With the defaults, rise 0 and multiplier 1, up
    // and down are sqrt(8 / 30) = 0.52 each.
    float down = std::sqrt(2.0f * std::max(0.0f, top - rise) / gravity);
    return up + down;
}

float HeroReach::SidewaysReach(float rise, float multiplier) const
{
    return steeringShare * horizontalSpeed * TimeToComeDownTo(rise, multiplier);
}

float HeroReach::JetpackPeak() const { return jetpackHeight + jetpackSpeed * jetpackSpeed / (2.0f * gravity); }

}  // namespace LevelCheck
