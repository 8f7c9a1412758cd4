#pragma once
// Keyboard and mouse state for the frame, and the gathering point of every raw pointer report.
//
// The runtime's event listener hands each SDL event to HandleEvent, which only queues it. The
// FramePhase::Input hook (order Input::HOOK_ORDER, before the touch library's) then applies the
// queue in arrival order, so during the rest of the frame:
//   - KeyHeld(k)      the key is down now;
//   - KeyPressed(k)   it went down during the events of this frame;
//   - KeyReleased(k)  it went up during the events of this frame.
// A key pressed and released within one frame reads pressed and released but not held.
// Key repeats are ignored. Losing the window's focus releases every key and button.
//
// Positions are screen points: pixels of the drawable, origin at the bottom-left corner, y up,
// the convention of Camera's screen points. SDL's mouse coordinates (window points, y down) are
// converted with the screen's size and pixel density.
//
// Mouse events that SDL synthesises from touches are ignored (the touch library sees the real
// fingers), as are the touch events it synthesises from the mouse.
//
// One Input at a time. Install makes the runtime's together with its Touch; tests construct
// their own on a world.

#include "engine/key.h"
#include "engine/math.h"
#include "engine/pointer_event.h"
#include "engine/world.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

union SDL_Event;

namespace Engine {

class Runtime;

enum class MouseButton { Left, Middle, Right };

// The play column's size in pixels, how many pixels make a window point, and where the column
// sits in the drawable (pixels from its left and top edges; the column is centred, so the
// drawable is width + 2 × left by height + 2 × top).
struct ScreenSize {
    int width = 540;
    int height = 960;
    float pixelDensity = 1;
    float left = 0;
    float top = 0;
};

struct InputSettings {
    ScreenSize screen;                         // used until SetScreenSource gives a live one
    std::function<ScreenSize()> screenSource;  // read whenever a position is converted
};

class Input {
public:
    static constexpr int HOOK_ORDER = -1000;

    explicit Input(World& world, InputSettings settings = {});
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& Current();
    static bool HasCurrent();

    // Makes the runtime's input and touch library: screen size from the runtime, every SDL event
    // the pump sees, and the scripted source when --touch-script was given (a damaged script logs
    // one error and the run goes on without it). Uninstall ends both; Run's shutdown hooks call
    // it, and code that drives the runtime with Step must call it before the runtime ends.
    static Input& Install(Runtime& runtime);
    static void Uninstall();

    // Queues one SDL event for the next Input hook. Events the input does not read are ignored.
    void HandleEvent(const SDL_Event& event);
    // Queues a key going down or up, exactly as if it came from the keyboard.
    void InjectKey(Key key, bool down);
    // Queues wheel steps (positive away from the user), as if the mouse's wheel turned.
    void InjectWheel(float steps);
    // Queues a raw pointer report for the touch library (real or injected fingers).
    void QueuePointerEvent(const PointerEvent& event);

    bool KeyHeld(Key key) const;
    bool KeyPressed(Key key) const;
    // The frame's press of a key goes to one taker: true for the first caller in a frame in
    // which the key went down, false for every later one. Overlays take their keys in Update,
    // the game's views in LateUpdate, so what is on top answers first.
    bool TakeKeyPress(Key key);
    bool KeyReleased(Key key) const;
    bool AnyKeyHeld() const;
    bool AnyKeyPressed() const;

    // The mouse's last known position in screen points.
    Vector2 MousePosition() const;
    bool MouseHeld(MouseButton button) const;
    bool MousePressed(MouseButton button) const;
    bool MouseReleased(MouseButton button) const;
    // Wheel steps this frame, positive away from the user.
    float MouseWheel() const;

    // The pointer reports applied in this frame's Input hook, in arrival order. Valid until the
    // next frame's hook.
    const std::vector<PointerEvent>& PointerEventsThisFrame() const;

    ScreenSize GetScreen() const;
    void SetScreen(ScreenSize screen);
    void SetScreenSource(std::function<ScreenSize()> source);
    // Converts SDL window coordinates (points, y down) into screen points (pixels, y up).
    Vector2 WindowToScreenPoint(float x, float y) const;
    // Converts SDL touch coordinates (0..1 over the window, y down) into screen points.
    Vector2 NormalizedToScreenPoint(float x, float y) const;

    // Applies the queued events (the Input hook calls it; exposed for tests driving no world).
    void BeginFrame();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
