/*
 * Collects keyboard, mouse and finger events, real or injected, and turns them into state that
 * holds still for a whole frame. HandleEvent and the inject methods append to three queues, and
 * BeginFrame, an Input-phase hook of the World, plays them into the held, pressed and released
 * flags and the frame's pointer list. The left mouse button and real fingers share the pointer
 * queue. Install builds an Input and the Touch that reads it, and ties both to a Runtime; only one
 * Input may exist at a time.
 */
#include "engine/input.h"
#include "engine/check.h"

#include "engine/exit_codes.h"
#include "engine/log.h"
#include "engine/play_column.h"
#include "engine/runtime.h"
#include "engine/touch.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <set>

namespace Engine {
namespace {

Input* g_current = nullptr;
// Declared before the Input, but Uninstall sets the real order of destruction: Touch first, as it
// was built on the Input.
std::unique_ptr<Touch> g_installedTouch;
std::unique_ptr<Input> g_installedInput;
std::uint64_t g_installGeneration = 0;

constexpr int MOUSE_BUTTONS = 3;

// The runtime's play column, in the drawable's pixels.
ScreenSize ColumnOf(Runtime& runtime)
{
    Rect column = PlayColumn::Of({static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight())});
    // The column's offset goes along with its size, since both point conversions need the margins
    // to get from the window to the column.
    return {static_cast<int>(column.width), static_cast<int>(column.height), runtime.PixelDensity(), column.x, column.y};
}

// The enum's value is the index into the button bank, so it must stay below MOUSE_BUTTONS.
int ButtonSlot(MouseButton button) { return static_cast<int>(button); }

// Returns -1 for other buttons, such as the side ones, and HandleEvent ignores those.
int SlotOfSdlButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return ButtonSlot(MouseButton::Left);
    case SDL_BUTTON_MIDDLE:
        return ButtonSlot(MouseButton::Middle);
    case SDL_BUTTON_RIGHT:
        return ButtonSlot(MouseButton::Right);
    default:
        return -1;
    }
}

// With releaseAll set, BeginFrame ignores key and down.
struct KeyOp {
    Key key = Key::Unknown;
    bool down = false;
    bool releaseAll = false;
};

struct MouseOp {
    enum Kind { Move, Button, Wheel, ReleaseAll } kind = Move;
    Vector2 position;
    int slot = 0;
    bool down = false;
    float wheel = 0;
};

// Tracks held / went-down / went-up for a fixed set of switches.
template <std::size_t N> struct SwitchBank {
    // held lasts from frame to frame, while pressed and released are edges that BeginFrame clears.
    std::array<bool, N> held{}, pressed{}, released{};

    void BeginFrame()
    {
        pressed.fill(false);
        released.fill(false);
    }
    void Set(std::size_t i, bool down)
    {
        // Only a real change counts, so a second down raises no new press. Down then up within a
        // frame leaves held false and both edges true.
        if (down && !held[i]) held[i] = pressed[i] = true;
        if (!down && held[i]) held[i] = false, released[i] = true;
    }
    void ReleaseAll()
    {
        for (std::size_t i = 0; i < N; ++i) Set(i, false);
    }
};

}  // namespace

struct Input::Impl {
    World* world = nullptr;
    FrameHookId hook;
    InputSettings settings;

    std::vector<KeyOp> keyQueue;
    std::vector<MouseOp> mouseQueue;
    // Filled between frames, while pointerFrame is what readers see during one.
    std::vector<PointerEvent> pointerQueue;
    std::vector<PointerEvent> pointerFrame;
    std::set<SDL_FingerID> touchesDown;  // real fingers on the screen, as far as the queue knows
    bool mouseLeftQueued = false;        // the left button's state as far as the queue knows

    SwitchBank<KEY_COUNT> keys;
    std::array<bool, KEY_COUNT> taken{};  // this frame's presses already taken
    SwitchBank<MOUSE_BUTTONS> buttons;
    Vector2 mousePosition;
    float wheel = 0;

    ScreenSize Screen() const
    {
        // The source is asked on each call and wins over the fixed size, so a resized window is
        // picked up at once.
        if (settings.screenSource) return settings.screenSource();
        return settings.screen;
    }
    void QueueLeft(PointerPhase phase, Vector2 position)
    {
        pointerQueue.push_back({.source = PointerSource::Mouse, .id = 0, .phase = phase, .position = position});
    }
    // The matching up events may never arrive once the focus is gone, so everything held is let go
    // here. It goes through the queues to stay in order behind events already waiting.
    void LoseFocus()
    {
        keyQueue.push_back({.releaseAll = true});
        mouseQueue.push_back({.kind = MouseOp::ReleaseAll, .position = {}});
        if (mouseLeftQueued) QueueLeft(PointerPhase::Cancel, mousePosition);
        // With this off, a late button-up equals the known state and HandleEvent sends no Up after
        // the Cancel.
        mouseLeftQueued = false;
        // These cancels carry no real position, so a reader must go by the finger's id.
        for (SDL_FingerID id : touchesDown)
            pointerQueue.push_back({.source = PointerSource::Touch,
                .id = static_cast<std::int64_t>(id),
                .phase = PointerPhase::Cancel,
                .position = {}});
        // Emptied so that losing focus and then entering the background doesn't cancel the same
        // fingers twice.
        touchesDown.clear();
    }
};

Input::Input(World& world, InputSettings settings)
    : _impl(std::make_unique<Impl>())
{
    assert(!g_current && "one Input at a time");
    _impl->world = &world;
    _impl->settings = std::move(settings);
    // Read after the settings are moved in, as Screen() uses them. The mouse starts in the middle
    // of the screen until the first motion.
    ScreenSize s = _impl->Screen();
    _impl->mousePosition = {s.width / 2.0f, s.height / 2.0f};
    _impl->hook = world.AddHook(
        FramePhase::Input, [this] { BeginFrame(); }, HOOK_ORDER);
    g_current = this;
}

Input::~Input()
{
    // The World may already be gone or replaced, so its hook is removed only if it is still the
    // current one.
    if (World::HasCurrent() && &World::Current() == _impl->world) _impl->world->RemoveHook(_impl->hook);
    if (g_current == this) g_current = nullptr;
}

Input& Input::Current()
{
    ENGINE_CHECK_OR_THROW(g_current, "no Input exists");
    return *g_current;
}

bool Input::HasCurrent() { return g_current != nullptr; }

Input& Input::Install(Runtime& runtime)
{
    Uninstall();
    Runtime* owner = &runtime;
    InputSettings settings;
    settings.screen = ColumnOf(runtime);
    // The source may outlive the Runtime, so owner is only compared until it proves to be the
    // current one. Otherwise the size measured at install time is used.
    settings.screenSource = [owner, fallback = settings.screen] {
        if (!Runtime::HasCurrent() || &Runtime::Current() != owner) return fallback;
        return ColumnOf(*owner);
    };
    g_installedInput = std::make_unique<Input>(runtime.GetWorld(), std::move(settings));
    TouchSettings touchSettings;
#ifdef __ANDROID__
    float ddpi = 0;
    // If the query fails, the Touch keeps its default dpi.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) touchSettings.screenDpi = ddpi;
#endif
    // Made after the Input, which it takes by reference.
    g_installedTouch = std::make_unique<Touch>(runtime.GetWorld(), *g_installedInput, touchSettings);

    // The runtime keeps its listeners for good, so each one forwards only while the input it was
    // made for is the installed one; after an uninstall or a new install it hears nothing.
    static std::uint64_t installs = 0;
    // Counting starts at 1, so the 0 that Uninstall sets matches no listener.
    std::uint64_t mine = ++installs;
    g_installGeneration = mine;
    runtime.AddEventListener([mine](const SDL_Event& e) {
        if (g_installGeneration == mine && g_installedInput) g_installedInput->HandleEvent(e);
    });
    runtime.AddShutdownHook([] { Uninstall(); });

    const auto& script = runtime.GetOptions().touchScript;
    // A script that can't be installed asks the runtime to quit, but the Input is still returned
    // and usable.
    if (!script.empty() && !g_installedTouch->InstallScript(script)) runtime.Quit(ExitCode::BadInput);
    return *g_installedInput;
}

void Input::Uninstall()
{
    g_installGeneration = 0;
    g_installedTouch.reset();
    g_installedInput.reset();
}

void Input::HandleEvent(const SDL_Event& e)
{
    Impl& in = *_impl;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A repeat changes nothing for a key already held, but after LoseFocus has released that
        // key it would count as a new press.
        if (e.key.repeat) break;
        Key key = KeyFromScancode(e.key.keysym.scancode);
        if (key != Key::Unknown) in.keyQueue.push_back({.key = key, .down = e.type == SDL_KEYDOWN});
        break;
    }
    case SDL_MOUSEMOTION: {
        // SDL also makes mouse events out of touches. The finger events below cover those, so
        // taking both would count one touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vector2 p = WindowToScreenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        in.mouseQueue.push_back({.kind = MouseOp::Move, .position = p});
        // The pointer queue gets moves only during a left-button drag; plain hovering changes just
        // the mouse position.
        if (in.mouseLeftQueued) in.QueueLeft(PointerPhase::Move, p);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int slot = SlotOfSdlButton(e.button.button);
        if (slot < 0) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vector2 p = WindowToScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // The move goes first, so the position is up to date even if no motion event came before
        // the click.
        in.mouseQueue.push_back({.kind = MouseOp::Move, .position = p});
        in.mouseQueue.push_back({.kind = MouseOp::Button, .position = p, .slot = slot, .down = down});
        // Compared with the queued state and not buttons.held, which is only as new as the last
        // BeginFrame. That way Down and Up alternate even when several clicks fall within one
        // frame.
        if (slot == ButtonSlot(MouseButton::Left) && down != in.mouseLeftQueued) {
            in.mouseLeftQueued = down;
            in.QueueLeft(down ? PointerPhase::Down : PointerPhase::Up, p);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float steps = static_cast<float>(e.wheel.y);
        // Undoes the system's reversed scrolling, so the sign means the same with either setting.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        in.mouseQueue.push_back({.kind = MouseOp::Wheel, .position = {}, .slot = 0, .down = false, .wheel = steps});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse of the mouse check: touches that SDL makes from the mouse are already
        // handled as mouse events.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        SDL_FingerID id = e.tfinger.fingerId;
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
            : e.type == SDL_FINGERUP                  ? PointerPhase::Up
                                                      : PointerPhase::Move;
        if (phase == PointerPhase::Down) in.touchesDown.insert(id);
        if (phase == PointerPhase::Up) in.touchesDown.erase(id);
        in.pointerQueue.push_back({.source = PointerSource::Touch,
            .id = static_cast<std::int64_t>(id),
            .phase = phase,
            .position = NormalizedToScreenPoint(e.tfinger.x, e.tfinger.y)});
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.LoseFocus();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        in.LoseFocus();
        break;
    default:
        break;
    }
}

// Goes through the queue like a real key, so it shows only after the next BeginFrame.
void Input::InjectKey(Key key, bool down)
{
    // BeginFrame uses the key as an index without a check, so a value of KEY_COUNT or more is
    // turned away here.
    if (key == Key::Unknown || static_cast<int>(key) >= KEY_COUNT) {
        Log::Warning("[Input] Cannot inject the key {}", static_cast<int>(key));
        return;
    }
    _impl->keyQueue.push_back({.key = key, .down = down});
}

// Not entered in touchesDown or mouseLeftQueued, so LoseFocus won't cancel it; the caller has to
// end its own pointers.
void Input::QueuePointerEvent(const PointerEvent& event) { _impl->pointerQueue.push_back(event); }

void Input::InjectWheel(float steps)
{
    _impl->mouseQueue.push_back({.kind = MouseOp::Wheel, .position = {}, .slot = 0, .down = false, .wheel = steps});
}

// Lets one caller per frame claim a press. KeyPressed still answers true to the others, so only
// those who also ask through here are kept out. Its range check comes first and guards the index
// below.
bool Input::TakeKeyPress(Key key)
{
    if (!KeyPressed(key)) return false;
    bool& taken = _impl->taken[static_cast<std::size_t>(key)];
    if (taken) return false;
    taken = true;
    return true;
}

void Input::BeginFrame()
{
    Impl& in = *_impl;
    // Edges are cleared before the queue is played, because playing it raises the new ones.
    in.keys.BeginFrame();
    in.taken.fill(false);
    for (const KeyOp& op : in.keyQueue) {
        if (op.releaseAll)
            in.keys.ReleaseAll();
        else
            in.keys.Set(static_cast<std::size_t>(op.key), op.down);
    }
    in.keyQueue.clear();

    in.buttons.BeginFrame();
    in.wheel = 0;
    for (const MouseOp& op : in.mouseQueue) {
        switch (op.kind) {
        case MouseOp::Move:
            in.mousePosition = op.position;
            break;
        case MouseOp::Button:
            in.buttons.Set(static_cast<std::size_t>(op.slot), op.down);
            break;
        case MouseOp::Wheel:
            // Wheel steps add up: 1, 1 and -1 in a frame give 1. For the position, the last move
            // wins.
            in.wheel += op.wheel;
            break;
        case MouseOp::ReleaseAll:
            in.buttons.ReleaseAll();
            break;
        }
    }
    in.mouseQueue.clear();

    // The swap hands over the new events and gives the old list's memory back to the queue, which
    // is then cleared so that last frame's events don't return.
    in.pointerFrame.swap(in.pointerQueue);
    in.pointerQueue.clear();
}

bool Input::KeyHeld(Key key) const
{
    int i = static_cast<int>(key);
    // Index 0 doesn't count as a key, which is why AnyKeyHeld and AnyKeyPressed start at begin() +
    // 1.
    return i > 0 && i < KEY_COUNT && _impl->keys.held[static_cast<std::size_t>(i)];
}

bool Input::KeyPressed(Key key) const
{
    int i = static_cast<int>(key);
    return i > 0 && i < KEY_COUNT && _impl->keys.pressed[static_cast<std::size_t>(i)];
}

bool Input::KeyReleased(Key key) const
{
    int i = static_cast<int>(key);
    return i > 0 && i < KEY_COUNT && _impl->keys.released[static_cast<std::size_t>(i)];
}

bool Input::AnyKeyHeld() const
{
    const auto& held = _impl->keys.held;
    return std::any_of(held.begin() + 1, held.end(), [](bool b) { return b; });
}

bool Input::AnyKeyPressed() const
{
    const auto& pressed = _impl->keys.pressed;
    return std::any_of(pressed.begin() + 1, pressed.end(), [](bool b) { return b; });
}

Vector2 Input::MousePosition() const { return _impl->mousePosition; }
bool Input::MouseHeld(MouseButton button) const
{
    // Unlike the key queries this has no range check, so the button must be one that has a slot in
    // the bank.
    return _impl->buttons.held[static_cast<std::size_t>(ButtonSlot(button))];
}
bool Input::MousePressed(MouseButton button) const
{
    return _impl->buttons.pressed[static_cast<std::size_t>(ButtonSlot(button))];
}
bool Input::MouseReleased(MouseButton button) const
{
    return _impl->buttons.released[static_cast<std::size_t>(ButtonSlot(button))];
}
float Input::MouseWheel() const { return _impl->wheel; }

// The reference stays on the same list, but its contents change at the next BeginFrame. Copy what
// has to last longer.
const std::vector<PointerEvent>& Input::PointerEventsThisFrame() const { return _impl->pointerFrame; }

ScreenSize Input::GetScreen() const { return _impl->Screen(); }

void Input::SetScreen(ScreenSize screen)
{
    _impl->settings.screen = screen;
    // Screen() prefers a source over the fixed size, so without this the new size would be
    // ignored.
    _impl->settings.screenSource = nullptr;
}

void Input::SetScreenSource(std::function<ScreenSize()> source) { _impl->settings.screenSource = std::move(source); }

// Window points run down from the window's top; screen points run up from the column's bottom
// left. With density 2, left 100, top 50 and height 1000, the window point (100, 25) becomes x =
// 200 - 100 = 100 and y = 50 + 1000 - 50 = 1000, the column's top edge.
Vector2 Input::WindowToScreenPoint(float x, float y) const
{
    ScreenSize s = _impl->Screen();
    float density = s.pixelDensity > 0 ? s.pixelDensity : 1.0f;
    return {x * density - s.left, s.top + static_cast<float>(s.height) - y * density};
}

Vector2 Input::NormalizedToScreenPoint(float x, float y) const
{
    ScreenSize s = _impl->Screen();
    // Fingers arrive as fractions of the whole window, so its size is rebuilt from the column and
    // an equal margin on both sides. With width 1000 and left 100 that is 1200, and x = 0.5 gives
    // 600 - 100 = 500, the column's middle. A touch in the margin falls below 0 or beyond the
    // column's size and isn't clamped.
    float windowWidth = static_cast<float>(s.width) + 2 * s.left;
    float windowHeight = static_cast<float>(s.height) + 2 * s.top;
    return {x * windowWidth - s.left, (1.0f - y) * windowHeight - s.top};
}

}  // namespace Engine
