#pragma once
// Game controllers (SDL's game-controller interface), with hot-plug.
//
// One pad is the active one at a time: the one connected last. A pad connected while another is
// in use takes over at once; when the active pad is pulled out the one connected before it (if
// any is still there) becomes active, and LostThisFrame() reads true for that frame, so that the
// game can stop a run nobody steers any more.
//
// The runtime's event listener hands each SDL controller event to HandleEvent, which only queues
// it. The FramePhase::Input hook (order Gamepads::HOOK_ORDER, before the Input's) applies the
// queue, so during the rest of the frame:
//   - ButtonHeld / ButtonPressed / ButtonReleased read the active pad's buttons as the Input's
//     Key* calls read keys;
//   - Steering() is the active pad's sideways wish, -1 (left) to 1 (right): the d-pad gives ±1
//     as the arrow keys do, otherwise the left stick's deflection past the dead zone, rescaled so
//     that a stick pushed all the way reads ±1.
// Two buttons speak through the Input, so that whatever answers the keyboard answers the pad:
//   - B presses and releases Key::Back (the key Escape and the phone's Back button press);
//   - A taps the centre of the screen: a finger (index GAMEPAD_FINGER) goes down and lifts within
//     the frame, which the touch library reports as a tap there.
// A focus handler (SetFocusHandler), when set and answering true, takes the d-pad presses and A
// instead (dialogs move a focus between their controls and press the focused one).
//
// A touch script's pad lines (touch_script.h) are played into the same state: the Gamepads made
// while a Touch is current take that Touch's script's pad steps (ApplyScripted) and apply each at
// once, after this frame's events and before the Input applies its queue, as a scripted pad with
// no device behind it. Recorded() is what an InputRecorder writes of the frame.
//
// Rumble(strength, seconds) shakes the active pad when it can; it does nothing without a pad.
//
// One Gamepads at a time, beside the Input it speaks through. Install makes the runtime's
// (starting SDL's game-controller subsystem); tests construct their own.

#include "engine/input.h"
#include "engine/input_recorder.h"
#include "engine/touch_script.h"
#include "engine/world.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace Engine {

class Runtime;

enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,
};

inline constexpr int GAMEPAD_BUTTON_COUNT = static_cast<int>(GamepadButton::Count);

// Which way a focus moves between a view's controls.
enum class FocusMove { Previous, Next, Up, Down, Left, Right, Press };

struct GamepadSettings {
    float deadZone = 0.2f;  // the share of the stick's travel that steers nothing
};

class Gamepads {
public:
    // Before the Input applies its queue, so that the keys and taps a pad makes land in the same
    // frame as the press.
    static constexpr int HOOK_ORDER = Input::HOOK_ORDER - 20;
    // The finger index of the taps A makes (apart from the script's and the bot's fingers).
    static constexpr int GAMEPAD_FINGER = 9;

    Gamepads(World& world, Input& input, GamepadSettings settings = {});
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    static Gamepads& Current();
    static bool HasCurrent();

    // Starts SDL's game-controller subsystem and makes the runtime's pads beside its Input (which
    // must be installed first). A machine where the subsystem cannot start logs one warning and
    // plays on without pads. Without `devices` no device is read (neither the subsystem nor the
    // runtime's events): only a touch script's pad lines play. Uninstall ends them; Run's
    // shutdown hooks call it.
    static Gamepads& Install(Runtime& runtime, bool devices = true);
    static void Uninstall();

    // Queues one SDL event for the next hook. Events of other kinds are ignored.
    void HandleEvent(const SDL_Event& event);
    // Applies the queued events (the hook calls it; exposed for tests driving no world).
    void BeginFrame();
    // Applies one of a touch script's pad steps now.
    void ApplyScripted(const TouchScript::Step& step);
    // The frame as applied so far, for the input recorder.
    InputRecorder::PadFrame Recorded() const;

    // Whether a pad is active, and its name ("" without one).
    bool Connected() const;
    std::string ActiveName() const;
    // The active pad was pulled out during this frame's events (and no other pad is connected,
    // or another became active).
    bool LostThisFrame() const;
    // A pad became active during this frame's events.
    bool ConnectedThisFrame() const;

    bool ButtonHeld(GamepadButton button) const;
    bool ButtonPressed(GamepadButton button) const;
    bool ButtonReleased(GamepadButton button) const;
    // The left stick's sideways deflection, -1 to 1 (dead zone applied).
    float StickX() const;
    float Steering() const;

    // The handler asked first for every d-pad press and for A; true takes it.
    void SetFocusHandler(std::function<bool(FocusMove)> handler);
    void ClearFocusHandler();

    void Rumble(float strength, float seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
