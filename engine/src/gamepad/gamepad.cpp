/*
 * Turns game controller events, and the pad steps of a touch script, into button, stick and
 * connection state that holds for one frame. HandleEvent only queues; BeginFrame, run as an
 * Input-phase hook of the World, clears the last frame's edges and then plays the queue in order.
 * ApplyScripted changes the same pads at once, without the queue. The pad that connected last is
 * the active one, and its button changes alone raise presses and releases and reach the Input or
 * the focus handler. Install needs an existing Input, and only one Gamepads may exist at a time.
 */
#include "engine/gamepad.h"

#include "engine/check.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/touch.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// The constructor sets this and the destructor clears it, so it also covers an instance made
// without Install. g_installed owns only the one that Install made.
Gamepads* g_current = nullptr;
std::unique_ptr<Gamepads> g_installed;
std::uint64_t g_installGeneration = 0;
// True only after SDL_InitSubSystem succeeded, so that Uninstall quits the subsystem just once for
// each start.
bool g_subsystemStarted = false;

static_assert(TouchScript::PAD_BUTTONS.size() == GAMEPAD_BUTTON_COUNT, "a script names every pad button");

// The stick's axis as the device reports it, -1 to 1.
float AxisValue(int raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Returns -1 for a button that has no slot here; HandleEvent then drops the event.
int SlotOfSdlButton(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return static_cast<int>(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B:
        return static_cast<int>(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X:
        return static_cast<int>(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y:
        return static_cast<int>(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK:
        return static_cast<int>(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return static_cast<int>(GamepadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START:
        return static_cast<int>(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return static_cast<int>(GamepadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return static_cast<int>(GamepadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return static_cast<int>(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return static_cast<int>(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return static_cast<int>(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return static_cast<int>(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return static_cast<int>(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return static_cast<int>(GamepadButton::DpadRight);
    default:
        return -1;
    }
}

// One queued device event. Button uses slot and down, Axis uses raw, and Added and Removed need
// the id alone.
struct PadOp {
    enum Kind { Added, Removed, Button, Axis } kind = Button;
    int id = 0;  // the device index for Added, the instance id otherwise
    int slot = 0;
    bool down = false;
    int raw = 0;
};

// A connected pad, active or not. The raw stick value is kept beside the scaled one because
// Recorded hands out the integer while StickX shapes the float.
struct Pad {
    SDL_GameController* controller = nullptr;  // none for a scripted pad
    SDL_JoystickID instance = -1;
    std::array<bool, GAMEPAD_BUTTON_COUNT> held{};
    int leftRaw = 0;
    float leftX = 0;
};

}  // namespace

struct Gamepads::Impl {
    World* world = nullptr;
    Input* input = nullptr;
    FrameHookId hook;
    GamepadSettings settings;
    std::vector<PadOp> queue;
    std::vector<Pad> pads;  // in the order they connected; the last is the active one
    // Edges of the active pad for this frame. They live here and not in the Pad, so the releases
    // raised by a disconnect can still be read after the pad is erased.
    std::array<bool, GAMEPAD_BUTTON_COUNT> pressed{}, released{};
    bool lost = false;
    bool connected = false;
    std::function<bool(FocusMove)> focus;
    Touch* touch = nullptr;            // the Touch whose script plays into these pads
    // Counts down from -2: the first scripted pad is -2, the next -3. SDL's own ids start at 0 and
    // -1 means no instance, so Find can't confuse the two sorts.
    SDL_JoystickID nextScripted = -2;  // scripted pads' instance ids, apart from SDL's

    static const char* Name(const Pad& pad)
    {
        if (!pad.controller) return "Scripted pad";
        const char* name = SDL_GameControllerName(pad.controller);
        // SDL may have no name for a controller and return null, which must not reach the
        // std::string that ActiveName builds.
        return name ? name : "";
    }

    // Points into the vector, so Connect and Remove can leave it dangling. Ask again after either
    // one.
    Pad* Active() { return pads.empty() ? nullptr : &pads.back(); }
    const Pad* Active() const { return pads.empty() ? nullptr : &pads.back(); }

    Pad* Find(SDL_JoystickID instance)
    {
        for (Pad& p : pads)
            if (p.instance == instance) return &p;
        return nullptr;
    }

    // The active pad's buttons change: every held button of the one it replaces lets go first.
    void ReleaseHeld()
    {
        // Has to run while the old pad is still last in the list: SetButton raises releases only
        // for the active pad. Each release goes through Speak too, so a held B also lets go of
        // Key::Back.
        if (Pad* pad = Active())
            for (int i = 0; i < GAMEPAD_BUTTON_COUNT; ++i)
                if (pad->held[static_cast<std::size_t>(i)]) SetButton(*pad, i, false);
    }

    // Takes a device index, which can shift as pads come and go, and stores the pad under its
    // instance id, which stays the same while it is connected.
    void Add(int deviceIndex)
    {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Log::Warning("[Gamepads] Cannot open the game controller {}: {}", deviceIndex, SDL_GetError());
            return;
        }
        SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (Find(instance)) {  // already open (the subsystem reports the pads it starts with twice)
            // Opening a controller that is already open only raises SDL's reference count, so this
            // close gives back the extra reference and the listed pad keeps working.
            SDL_GameControllerClose(controller);
            return;
        }
        Connect({.controller = controller, .instance = instance});
    }

    void Connect(Pad pad)
    {
        // Before the push_back, since afterwards the new pad would be the active one and the old
        // pad's held buttons would never be released.
        ReleaseHeld();
        pads.push_back(pad);
        connected = true;
        Log::Info("[Gamepads] Connected \"{}\"", Name(pads.back()));
    }

    void Remove(SDL_JoystickID instance)
    {
        auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.instance == instance; });
        if (it == pads.end()) return;
        // Settled before the erase, which moves the later pads and changes which one is last.
        bool wasActive = &*it == Active();
        if (wasActive) ReleaseHeld();
        // The name comes from the controller, so it is read before the close.
        Log::Info("[Gamepads] Disconnected \"{}\"", Name(*it));
        if (it->controller) SDL_GameControllerClose(it->controller);
        pads.erase(it);
        // Set even if another pad is left to take over. That pad's buttons already down then read
        // as held, but no press is raised for them.
        if (wasActive) lost = true;
    }

    // Records the state for whichever pad it gets, but raises edges and calls Speak only for the
    // active one. A repeated state is ignored. A down and an up in the same frame leave held false
    // with both pressed and released true, so a quick tap isn't missed.
    void SetButton(Pad& pad, int slot, bool down)
    {
        auto i = static_cast<std::size_t>(slot);
        if (pad.held[i] == down) return;
        pad.held[i] = down;
        if (&pad != Active()) return;
        (down ? pressed : released)[i] = true;
        Speak(static_cast<GamepadButton>(slot), down);
    }

    // What a button of the active pad says through the Input and the focus handler.
    void Speak(GamepadButton button, bool down)
    {
        // False when no handler is set, so A then falls through to the tap below.
        auto ask = [this](FocusMove move) { return focus && focus(move); };
        switch (button) {
        case GamepadButton::B:
            input->InjectKey(Key::Back, down);
            break;
        case GamepadButton::A:
            // Only the press of A counts. If the handler answers true it has used the press;
            // otherwise A becomes a tap in the middle of the screen, at (540, 960) for a 1080 by
            // 1920 screen.
            if (!down || ask(FocusMove::Press)) break;
            {
                ScreenSize s = input->GetScreen();
                Vector2 centre{static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2};
                // Down and Up are queued together, so the tap is complete at once and the later
                // release of A has nothing to send.
                input->QueuePointerEvent({.source = PointerSource::Injected,
                    .id = GAMEPAD_FINGER,
                    .phase = PointerPhase::Down,
                    .position = centre});
                input->QueuePointerEvent({.source = PointerSource::Injected,
                    .id = GAMEPAD_FINGER,
                    .phase = PointerPhase::Up,
                    .position = centre});
            }
            break;
        case GamepadButton::DpadUp:
            // The D-pad has no fallback, so the handler's answer is ignored for all four
            // directions.
            if (down) ask(FocusMove::Up);
            break;
        case GamepadButton::DpadDown:
            if (down) ask(FocusMove::Down);
            break;
        case GamepadButton::DpadLeft:
            if (down) ask(FocusMove::Left);
            break;
        case GamepadButton::DpadRight:
            if (down) ask(FocusMove::Right);
            break;
        default:
            break;
        }
    }

    // Cuts out the dead zone and stretches the rest back to the full range, so the value starts
    // from 0 at the zone's edge without a jump. With a dead zone of 0.2, 0.2 gives 0, 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5 and -0.6 gives -0.5.
    float Shaped(float raw) const
    {
        // The cap at 0.95 keeps the divisor 1 - dz at 0.05 or more, whatever the settings say.
        float dz = std::clamp(settings.deadZone, 0.0f, 0.95f);
        float a = std::fabs(raw);
        if (a <= dz) return 0;
        return std::copysign(std::min(1.0f, (a - dz) / (1 - dz)), raw);
    }
};

// The World and Input are kept as plain pointers, so both must stay alive while the hook can run.
// The script's pad steps are hooked up only if a Touch already exists here; one made later isn't
// noticed.
Gamepads::Gamepads(World& world, Input& input, GamepadSettings settings)
    : _impl(std::make_unique<Impl>())
{
    assert(!g_current && "one Gamepads at a time");
    _impl->world = &world;
    _impl->input = &input;
    _impl->settings = settings;
    _impl->hook = world.AddHook(
        FramePhase::Input, [this] { BeginFrame(); }, HOOK_ORDER);
    g_current = this;
    if (Touch::HasCurrent()) {
        _impl->touch = &Touch::Current();
        _impl->touch->SetPadSink([this](const TouchScript::Step& step) { ApplyScripted(step); });
    }
}

Gamepads::~Gamepads()
{
    // The World may be gone or replaced by now, so the stored pointer is only compared with the
    // current one and used if they match. The Touch below gets the same check.
    if (World::HasCurrent() && &World::Current() == _impl->world) _impl->world->RemoveHook(_impl->hook);
    if (_impl->touch && Touch::HasCurrent() && &Touch::Current() == _impl->touch) _impl->touch->SetPadSink({});
    for (Pad& p : _impl->pads)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (g_current == this) g_current = nullptr;
}

Gamepads& Gamepads::Current()
{
    ENGINE_CHECK_OR_THROW(g_current, "no Gamepads exists");
    return *g_current;
}

bool Gamepads::HasCurrent() { return g_current != nullptr; }

Gamepads& Gamepads::Install(Runtime& runtime, bool devices)
{
    // The old instance must go first, because the constructor asserts that there is no current
    // one.
    Uninstall();
    // Without devices, SDL's controller subsystem isn't started and no listener is added, so pads
    // come from the script.
    if (!devices) {
        g_installed = std::make_unique<Gamepads>(runtime.GetWorld(), Input::Current());
        runtime.AddShutdownHook([] { Uninstall(); });
        return *g_installed;
    }
    // A failed start is only logged. The Gamepads is still made, so callers and scripted pads work
    // as usual.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        g_subsystemStarted = true;
    else
        Log::Warning("[Gamepads] No game controllers: {}", SDL_GetError());
    g_installed = std::make_unique<Gamepads>(runtime.GetWorld(), Input::Current());

    static std::uint64_t installs = 0;
    std::uint64_t mine = ++installs;
    g_installGeneration = mine;
    // Each listener remembers its own install number. After a second install, listener 1 compares
    // 1 with 2 and stays silent. Numbers start at 1, so the 0 that Uninstall sets matches none of
    // them.
    runtime.AddEventListener([mine](const SDL_Event& e) {
        if (g_installGeneration == mine && g_installed) g_installed->HandleEvent(e);
    });
    runtime.AddShutdownHook([] { Uninstall(); });
    return *g_installed;
}

void Gamepads::Uninstall()
{
    g_installGeneration = 0;
    // The destructor closes the controllers, so it must run before the subsystem is shut down.
    g_installed.reset();
    if (g_subsystemStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_subsystemStarted = false;
}

// Changes no pad state, so what callers read stays steady until BeginFrame plays the queue.
void Gamepads::HandleEvent(const SDL_Event& e)
{
    auto& q = _impl->queue;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        q.push_back({.kind = PadOp::Added, .id = e.cdevice.which});
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        q.push_back({.kind = PadOp::Removed, .id = e.cdevice.which});
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = SlotOfSdlButton(e.cbutton.button);
        if (slot >= 0)
            q.push_back(
                {.kind = PadOp::Button, .id = e.cbutton.which, .slot = slot, .down = e.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        // The left stick's horizontal axis is the only one kept; other axes are dropped here.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            q.push_back({.kind = PadOp::Axis, .id = e.caxis.which, .raw = e.caxis.value});
        break;
    default:
        break;
    }
}

void Gamepads::BeginFrame()
{
    Impl& in = *_impl;
    // Cleared before the queue is played, since playing it sets these again. Edges from an
    // ApplyScripted call made earlier in the frame are wiped too, so scripted steps show only if
    // they come after this.
    in.pressed.fill(false);
    in.released.fill(false);
    in.lost = false;
    in.connected = false;
    for (const PadOp& op : in.queue) {
        switch (op.kind) {
        case PadOp::Added:
            in.Add(op.id);
            break;
        case PadOp::Removed:
            in.Remove(op.id);
            break;
        case PadOp::Button:
            // Events from a pad that isn't in the list, such as one removed earlier in this queue,
            // find nothing and are dropped.
            if (Pad* pad = in.Find(op.id)) in.SetButton(*pad, op.slot, op.down);
            break;
        case PadOp::Axis:
            if (Pad* pad = in.Find(op.id)) {
                pad->leftRaw = op.raw;
                // Later motions overwrite earlier ones, so the frame sees the last position. A raw
                // -32768 comes out just below -1 and is clamped to -1.
                pad->leftX = AxisValue(op.raw);
            }
            break;
        }
    }
    in.queue.clear();
}

// Steps act on the active pad, which is a real one if that connected last. With no pad, all but
// PadConnect do nothing.
void Gamepads::ApplyScripted(const TouchScript::Step& step)
{
    Impl& in = *_impl;
    Pad* pad = in.Active();
    using S = TouchScript::Step::Kind;
    switch (step.kind) {
    case S::PadConnect:
        in.Connect({.controller = nullptr, .instance = in.nextScripted--});
        break;
    case S::PadDisconnect:
        if (pad) in.Remove(pad->instance);
        break;
    case S::PadButtonDown:
    case S::PadButtonUp:
        if (pad && step.button >= 0 && step.button < GAMEPAD_BUTTON_COUNT)
            in.SetButton(*pad, step.button, step.kind == S::PadButtonDown);
        break;
    case S::PadStick:
        if (pad) {
            pad->leftRaw = step.stick;
            pad->leftX = AxisValue(step.stick);
        }
        break;
    default:
        break;
    }
}

// A snapshot of this frame for the recorder. The stick is the raw value, before the dead zone, and
// the key fields repeat the edges of B because Speak turns that button into Key::Back.
InputRecorder::PadFrame Gamepads::Recorded() const
{
    const Impl& in = *_impl;
    InputRecorder::PadFrame f;
    const Pad* pad = in.Active();
    f.active = pad != nullptr;
    f.connected = in.connected;
    f.lost = in.lost;
    for (std::size_t i = 0; i < f.pressed.size(); ++i) {
        f.pressed[i] = in.pressed[i];
        f.released[i] = in.released[i];
        f.held[i] = pad && pad->held[i];
    }
    f.stick = pad ? pad->leftRaw : 0;
    f.finger = GAMEPAD_FINGER;
    f.key = Key::Back;
    f.keyPressed = in.pressed[static_cast<std::size_t>(GamepadButton::B)];
    f.keyReleased = in.released[static_cast<std::size_t>(GamepadButton::B)];
    return f;
}

bool Gamepads::Connected() const { return _impl->Active() != nullptr; }

std::string Gamepads::ActiveName() const
{
    const Pad* pad = _impl->Active();
    return pad ? Impl::Name(*pad) : "";
}

bool Gamepads::LostThisFrame() const { return _impl->lost; }
bool Gamepads::ConnectedThisFrame() const { return _impl->connected; }

// False without a pad or for a value outside the button range, so callers need no check of their
// own.
bool Gamepads::ButtonHeld(GamepadButton button) const
{
    int i = static_cast<int>(button);
    const Pad* pad = _impl->Active();
    return pad && i >= 0 && i < GAMEPAD_BUTTON_COUNT && pad->held[static_cast<std::size_t>(i)];
}

bool Gamepads::ButtonPressed(GamepadButton button) const
{
    int i = static_cast<int>(button);
    return i >= 0 && i < GAMEPAD_BUTTON_COUNT && _impl->pressed[static_cast<std::size_t>(i)];
}

bool Gamepads::ButtonReleased(GamepadButton button) const
{
    int i = static_cast<int>(button);
    return i >= 0 && i < GAMEPAD_BUTTON_COUNT && _impl->released[static_cast<std::size_t>(i)];
}

float Gamepads::StickX() const
{
    const Pad* pad = _impl->Active();
    return pad ? _impl->Shaped(pad->leftX) : 0;
}

// The D-pad wins over the stick: with left held and the stick at 0.8 the result is -1. With both
// or neither direction held, the stick decides.
float Gamepads::Steering() const
{
    bool left = ButtonHeld(GamepadButton::DpadLeft), right = ButtonHeld(GamepadButton::DpadRight);
    if (left != right) return left ? -1.0f : 1.0f;
    return StickX();
}

void Gamepads::SetFocusHandler(std::function<bool(FocusMove)> handler) { _impl->focus = std::move(handler); }
void Gamepads::ClearFocusHandler() { _impl->focus = nullptr; }

// Does nothing for a scripted pad, which has no controller. Strength 0.5 gives both motors 32767
// of 65535, and the time is cut to 10 seconds, or 10000 ms.
void Gamepads::Rumble(float strength, float seconds)
{
    Pad* pad = _impl->Active();
    if (!pad || !pad->controller || seconds <= 0) return;
    auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    auto ms = static_cast<Uint32>(std::min(seconds, 10.0f) * 1000);
    SDL_GameControllerRumble(pad->controller, level, level, ms);
}

}  // namespace Engine
