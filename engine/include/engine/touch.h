#pragma once
// The touch library: fingers with their positions, ages and gestures for the current frame, and
// events to subscribe to.
//
// Its FramePhase::Input hook runs right after the Input's (HOOK_ORDER) and applies the frame's
// pointer reports in arrival order: real fingers of the touch screen, the mouse's left button
// (one finger, index Finger::MOUSE_INDEX, when `mouseAsFinger`), and fingers injected by code.
// Then, for the frame, it calls the subscribers in this order:
//   OnFingerDown    each finger that touched down;
//   OnFingerUpdate  each finger on the screen, including in its first frame, and a finger that
//                   touched down and lifted within one frame (so a quick tap is seen once);
//   OnFingerUp      each finger that lifted, followed by OnFingerTap when the lift was a tap
//                   and OnFingerSwipe when it was a swipe.
// A finger is listed by Fingers() from its touch-down frame to its lift frame, inclusive.
//
// Gestures, decided at the lift (distances in pixels of a 540 × 960 reference screen, scaled
// to the actual screen by PixelScale(); times in unscaled seconds):
//   - tap: at most `tapTimeLimit` old and never farther than `tapMoveLimit` from the start;
//   - swipe: at most `swipeTimeLimit` old and at least `swipeMinDistance` from the start; its
//     direction is the larger of the horizontal and vertical travel (vertical on a tie).
// A cancelled finger (focus lost) lifts without a gesture.
//
// Who owns a press: at each touch-down the press layers are asked, topmost first, whether they
// take the point; the first that does owns the finger (Finger::owner) until it lifts, wherever it
// moves. Overlays of the SDK stand-ins sit at OVERLAY_LAYER, the debug panel at PANEL_LAYER, the
// interface's hit tester (dialogs, shrouds, widgets, screen controls) at INTERFACE_LAYER; a press
// none of them takes belongs to the game world (Finger::ReachesWorld). Ownership is settled in
// the Input hook, before anything of the frame runs, so a layer that starts taking presses
// during a frame (an overlay that opens) owns only presses that begin after that frame.
//
// Positions are screen points: pixels, origin at the bottom-left corner, y up.
//
// One Touch at a time; it needs the Input it reads to outlive it. Input::Install makes the
// runtime's; tests construct their own.

#include "engine/finger.h"
#include "engine/input.h"
#include "engine/input_subscription.h"
#include "engine/touch_script.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

struct TouchSettings {
    float tapTimeLimit = 0.25f;      // seconds
    float tapMoveLimit = 12.0f;      // reference pixels
    float swipeTimeLimit = 0.5f;     // seconds
    float swipeMinDistance = 60.0f;  // reference pixels
    bool mouseAsFinger = true;
    // When above 0, distances scale by screenDpi / referenceDpi instead of by the screen's size.
    float screenDpi = 0;
    float referenceDpi = 240;
};

class Touch {
public:
    static constexpr int HOOK_ORDER = Input::HOOK_ORDER + 10;
    // The scripted source feeds its reports before the Input applies the frame's queue.
    static constexpr int SCRIPT_HOOK_ORDER = Input::HOOK_ORDER - 10;
    // Press layer orders, topmost highest.
    static constexpr int INTERFACE_LAYER = 0;
    static constexpr int PANEL_LAYER = 1000;
    static constexpr int OVERLAY_LAYER = 2000;

    // The finger is valid for the duration of the call only.
    using FingerHandler = std::function<void(const Finger&)>;

    Touch(World& world, Input& input, TouchSettings settings = {});
    ~Touch();
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;

    static Touch& Current();
    static bool HasCurrent();

    // This frame's fingers in touch-down order: those on the screen and those lifted this frame.
    // Valid until the next frame's hook (or SetEnabled).
    const std::vector<Finger>& Fingers() const;
    // The listed finger with that index, or null. Valid like Fingers().
    const Finger* FindFinger(int index) const;
    // How many fingers are on the screen now.
    int HeldCount() const;

    // Subscriptions end when the returned value is destroyed; keep it as long as you listen.
    [[nodiscard]] InputSubscription OnFingerDown(FingerHandler handler);
    [[nodiscard]] InputSubscription OnFingerUpdate(FingerHandler handler);
    [[nodiscard]] InputSubscription OnFingerUp(FingerHandler handler);
    [[nodiscard]] InputSubscription OnFingerTap(FingerHandler handler);
    [[nodiscard]] InputSubscription OnFingerSwipe(FingerHandler handler);
    // Swipes of one direction only.
    [[nodiscard]] InputSubscription OnFingerSwipe(SwipeDirection direction, FingerHandler handler);

    // Drive a finger from code, through the same path as a real one: queued, applied at the next
    // Input hook. Positions in screen points. A move or lift of a finger not down is ignored.
    void InjectFingerDown(int index, Vector2 position);
    void InjectFingerMove(int index, Vector2 position);
    void InjectFingerUp(int index, Vector2 position);

    // Switched off, the library lists no finger and calls nobody; fingers on the screen are
    // forgotten without events, and fingers already down when it is switched on again are not
    // followed until they touch down anew.
    void SetEnabled(bool enabled);
    bool Enabled() const;

    // The interface's pointer-hit test, the press layer at INTERFACE_LAYER (Finger::INTERFACE,
    // Finger::startedOverGui).
    void SetGuiHitTest(std::function<bool(Vector2 screenPoint)> test);
    // A press layer at `order`: `takes` is asked at each touch-down that no higher layer took.
    // The layer lives as long as the returned subscription; its id is what Finger::owner reads.
    struct PressLayer {
        int id = Finger::WORLD;
        InputSubscription subscription;
    };
    [[nodiscard]] PressLayer AddPressLayer(int order, std::function<bool(Vector2 screenPoint)> takes);
    // Whether this library has the layer (an owner made on another library must add it anew).
    bool HasPressLayer(int id) const;
    // The fingers of this frame that one layer owns (see Fingers()).
    std::vector<Finger> FingersOwnedBy(int owner) const;

    const TouchSettings& GetSettings() const;
    void SetSettings(const TouchSettings& settings);
    // Screen pixels per reference pixel for the gesture thresholds.
    float PixelScale() const;
    // The gesture rules on their own: what a lift `age` seconds old that travelled `delta` from
    // the start (farthest `maxTravel`) would count as.
    bool IsTap(float maxTravel, float age) const;
    SwipeDirection ClassifySwipe(Vector2 delta, float age) const;

    // Plays a scripted input file from now on (see TouchScript). A file that cannot be used logs
    // one error naming it and changes nothing; returns whether the script is playing.
    bool InstallScript(const std::filesystem::path& file);
    void InstallScript(TouchScript script);
    void RemoveScript();
    const TouchScript* Script() const;
    // Where the script's pad steps go (the gamepad module sets it); empty drops them.
    void SetPadSink(TouchScript::PadSink sink);

    // Applies the frame's reports and calls the subscribers (the hook calls it).
    void Update();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
