#pragma once
// A game controller made in code through SDL's virtual joysticks, for headless tests of the
// Gamepads: it is attached on construction and pulled out on Detach (or destruction), and its
// buttons and stick are set as a player's thumbs would. SDL's joystick and game-controller
// subsystems must be started (VirtualPad::Subsystems does that for a test's lifetime).

#include "engine/gamepad.h"
#include "engine/input.h"
#include "engine/world.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

class VirtualPad {
public:
    // Keeps SDL's event and game-controller subsystems up while it lives.
    struct Subsystems {
        Subsystems() { started = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0; }
        ~Subsystems()
        {
            if (started) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        }
        Subsystems(const Subsystems&) = delete;
        Subsystems& operator=(const Subsystems&) = delete;
        bool started = false;
    };

    // The rumble requests that reached the pad, low and high motor.
    std::vector<std::pair<Uint16, Uint16>> rumbles;

    explicit VirtualPad(const char* name)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
            return 0;
        };
        int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        _joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
        EXPECT_NE(_joystick, nullptr) << SDL_GetError();
        if (_joystick) _instance = SDL_JoystickInstanceID(_joystick);
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Detach()
    {
        if (!_joystick) return;
        SDL_JoystickClose(_joystick);
        _joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == _instance) SDL_JoystickDetachVirtual(i);
    }
    void Press(SDL_GameControllerButton button, bool down)
    {
        if (_joystick) SDL_JoystickSetVirtualButton(_joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // The left stick's sideways deflection, -1 to 1.
    void Stick(float x)
    {
        if (_joystick) SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
    }

    // Hands SDL's pending events to the pads and the input (what the runtime's pump does).
    static void Pump(Engine::Gamepads& pads, Engine::Input& input)
    {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            pads.HandleEvent(e);
            input.HandleEvent(e);
        }
    }

private:
    SDL_Joystick* _joystick = nullptr;
    SDL_JoystickID _instance = -1;
};

// A world's own Input and Gamepads with one virtual pad plugged in (SDL's subsystems kept up for
// its lifetime); Pump hands SDL's events over, and the pad is open after the first frame.
struct PluggedPad {
    explicit PluggedPad(Engine::World& world, const char* name = "Pad")
        : input(world)
        , pads(world, input)
        , pad(name)
    {
        Pump();
    }
    void Pump() { VirtualPad::Pump(pads, input); }

    VirtualPad::Subsystems sdl;
    Engine::Input input;
    Engine::Gamepads pads;
    VirtualPad pad;
};
