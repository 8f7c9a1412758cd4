#pragma once
// The tweening library: the factory of tweens and sequences, and the runner that advances them.
//
// The runner is one hook in the frame's tween phase (after routines and delayed calls, before
// LateUpdate) of the current world. Each update advances every tween by the frame's game time
// (`Time::DeltaTime`) or, for UpdateType::Unscaled, by the frame's unscaled time. A tween made
// before the tween phase of a frame gets that frame's time; one made during the phase (in a
// tween callback) starts at the next update.
//
// The shortcuts on a Transform target the transform's object: destroying the object ends its
// tweens silently. For interface values (anchored position, size, opacity) use To with the
// element's own accessors and SetTarget(element).

#include "engine/color_target.h"
#include "engine/math.h"
#include "engine/sequence.h"
#include "engine/tween.h"

#include <cstddef>
#include <functional>

namespace Engine {

class Object;
class Transform;

// How a rotation tween reaches its target angle.
enum class RotateMode {
    Fast,       // the shortest way (at most half a turn)
    Beyond360,  // literally from the start angle to the target angle, whole turns included
};

// Options of the library, set once at start-up.
struct TweenOptions {
    Ease defaultEase = Ease::OutQuad;  // what Ease::Unset means
};

class Tweens {
public:
    // Prepares the library: stores the options and hooks the runner into the current world.
    // Safe to call again (options are replaced; the hook is never doubled). Making a tween also
    // hooks the runner, so tests need not call it.
    static void Init(const TweenOptions& options = {});
    static const TweenOptions& Options();

    // Generic tweens from the getter's value (read when the tween starts) to `end`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // An angle in degrees, reaching `end` as `mode` says.
    static Tween ToAngle(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
        RotateMode mode = RotateMode::Fast);

    // Transform shortcuts. Positions and rotation are world values unless named Local.
    static Tween Move(Transform& transform, Vector2 to, float duration);
    static Tween MoveX(Transform& transform, float to, float duration);
    static Tween MoveY(Transform& transform, float to, float duration);
    static Tween LocalMove(Transform& transform, Vector2 to, float duration);
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween Scale(Transform& transform, Vector2 to, float duration);
    static Tween Scale(Transform& transform, float uniform, float duration);
    static Tween Rotate(Transform& transform, float degrees, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, float degrees, float duration, RotateMode mode = RotateMode::Fast);
    // Shakes the local scale by `punch` and back to where it was: `vibrato` swings per second
    // (at least one out and one back), each back-swing `elasticity` (0..1) of the swing out.
    static Tween PunchScale(Transform& transform, Vector2 punch, float duration, int vibrato = 10, float elasticity = 1);
    // Moves the world position to `to` in `numJumps` hops of height `jumpPower`.
    static Tween Jump(Transform& transform, Vector2 to, float jumpPower, int numJumps, float duration);

    // Colour and transparency of anything drawn with a colour. When the target is an engine
    // object (a component), the tween ends with it.
    static Tween Fade(IColorTarget& target, float alpha, float duration);
    static Tween ColorTo(IColorTarget& target, Color to, float duration);

    // An empty sequence to fill (see sequence.h).
    static Sequence NewSequence();
    // Calls `callback` after `seconds`; a tween, so it can be killed, given a target or unscaled.
    static Tween DelayedCall(float seconds, std::function<void()> callback);

    // Kills every running tween whose target is `target`; returns how many.
    static std::size_t Kill(const Object* target, bool complete = false);
    static std::size_t KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    // Tweens running at the top level (a sequence counts once).
    static std::size_t ActiveCount();

    // Advances every tween now; the frame hook calls it. Public for tools that drive the library
    // by hand.
    static void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace Engine
