#pragma once
// How far the hero gets in one bounce, for checking authored layouts.
//
// The hero leaves a surface with the upward speed that reaches exactly its jump height under
// gravity, and is steered sideways at a bounded speed while it rises and falls. With h the jump
// height, m the surface's multiplier (2 on a trampoline, 1 elsewhere), g the downward
// acceleration (|world gravity y| x the body's gravity scale) and s the steering speed:
//
//   take-off speed          v     = sqrt(2 g h m)
//   highest point           H     = h m                      above the take-off
//   time back down to dy    t(dy) = (v + sqrt(v^2 - 2 g dy)) / g
//                                 = sqrt(2 h m / g) + sqrt(2 (h m - dy) / g)     for dy <= h m
//   sideways reach          r(dy) = s t(dy)
//
// dy is measured between the hero's centre standing on the surface it leaves and standing on
// the one it lands on. A layout is judged fair, not merely possible: a landing must be at least
// `verticalMargin` below the highest point, and only `steeringShare` of r(dy) is counted, the
// rest being left for the player's reaction. After a jetpack flight the hero keeps the flight's
// speed and coasts a further jetpackSpeed^2 / (2 g) before it falls.
//
// A fall ends the run once the hero is more than the bottom line below its best height; the
// bottom line is 0.859375 of the view's half-height and the view is 10.162109375 units wide, so
// the narrowest supported screen (3:4) gives the least room: 0.859375 x 5.0810546875 / 0.75.

namespace LevelCheck {

struct HeroReach {
    // The hero as the game has it: its template's gravity, jump, steering speed, collider and
    // jetpack flight, the bouncing platform's multiplier and the settings' playfield width.
    // The fields' own defaults below are a plain model for the checker's rule tests.
    static HeroReach FromGame();

    float jumpHeight = 4.0f;       // the hero's normal jump, world units
    float gravity = 30.0f;         // downward acceleration, units per second squared
    float horizontalSpeed = 8.0f;  // steering speed, units per second
    float heroWidth = 0.9f;        // the hero's collision box
    float heroHeight = 0.9f;
    float levelWidth = 8.0f;  // the playfield, centred on x = 0
    float bottomLine = 0.859375f * 5.0810546875f / 0.75f;
    float trampolineMultiplier = 2.0f;
    float jetpackHeight = 45.0f;  // one flight's rise
    float jetpackSpeed = 15.0f;   // the flight's upward speed
    float verticalMargin = 0.5f;
    float steeringShare = 0.75f;

    // v for a surface with `multiplier`.
    float TakeOffSpeed(float multiplier) const;
    // H: the hero's centre rises this far above where it stood.
    float MaxRise(float multiplier) const { return jumpHeight * multiplier; }
    // The highest landing a fair jump allows: H - verticalMargin.
    float FairRise(float multiplier) const { return MaxRise(multiplier) - verticalMargin; }
    // t(dy), with dy clamped to H (the time to the top for a landing at or above it).
    float TimeToComeDownTo(float rise, float multiplier) const;
    // steeringShare x r(dy).
    float SidewaysReach(float rise, float multiplier) const;
    // The lowest landing, relative to the take-off, that is not a fall off the screen.
    float LowestLanding(float multiplier) const { return MaxRise(multiplier) - bottomLine + verticalMargin; }
    // How far above the pickup a jetpack flight leaves the hero at its highest point.
    float JetpackPeak() const;
};

}  // namespace LevelCheck
