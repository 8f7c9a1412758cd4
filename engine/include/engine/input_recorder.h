#pragma once
// Writes down the input a run is given, as a touch script (touch_script.h) that plays it back:
// the keys that went down and up, the fingers that touched, moved and lifted, and the wheel,
// each stamped with its 1-based frame. Playing the script in a run that starts the same way
// gives the same frames, because a script's steps go through the same queue the recorded input
// came through and are applied in the same frame.
//
// It only watches: its FramePhase::Input hook runs after the touch library's (HOOK_ORDER) and
// reads what the Input and the Touch applied in the frame; nothing it does reaches the game.
// Finger positions are turned into the script's 540 × 960 reference points (top-left origin) of
// the screen they were seen on. The mouse's finger is written as finger 0, as the scripts and
// the bot press. A key pressed and released within one frame is written with a hold of 1, the
// shortest a script holds a key.
//
// A game controller is written in the script's pad lines when a pad source is set (the gamepad
// module's state is read each frame): its connection, its left stick's sideways axis as the
// device reported it (so that played back it reads the same to the bit), and its buttons, a
// button pressed and let go within one frame with a hold of 0. What the pad made through the Input
// (the taps of its finger, the key of its Back button) is left to its lines.

#include "engine/input.h"
#include "engine/touch_script.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Engine {

class Touch;

class InputRecorder {
public:
    static constexpr int HOOK_ORDER = Input::HOOK_ORDER + 20;

    // What the active game controller did in a frame, as the gamepad module applied it.
    struct PadFrame {
        bool active = false;     // a pad is active
        bool connected = false;  // a pad became the active one
        bool lost = false;       // the active pad was pulled out
        std::array<bool, TouchScript::PAD_BUTTONS.size()> pressed{}, released{}, held{};
        int stick = 0;  // the active pad's sideways axis as the device reports it
        // What the pad said through the Input, which its lines make again when played: the
        // finger of its taps, and the key a button pressed or let go this frame.
        int finger = -1;
        Key key = Key::Unknown;
        bool keyPressed = false, keyReleased = false;
    };

    InputRecorder(World& world, Input& input, Touch& touch);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The script of everything recorded up to the last recorded frame; keys still held are
    // written as held to that frame's end. Actions are in frame order.
    nlohmann::json Script() const;
    int LastFrame() const { return _lastFrame; }

    // Records the frame now (the hook calls it).
    void RecordFrame(int frame);
    // Reads the pads from now on (each frame, after they applied the frame's events).
    void SetPadSource(std::function<PadFrame()> source) { _padSource = std::move(source); }

private:
    void Add(int frame, nlohmann::json action);
    void RecordPad(int frame, const PadFrame& pad);

    World& _world;
    Input& _input;
    Touch& _touch;
    FrameHookId _hook;
    int _lastFrame = 0;
    nlohmann::json _actions = nlohmann::json::array();
    std::map<int, std::size_t> _heldKeys;  // key → index of its action in _actions
    std::map<int, Vector2> _fingerPoints;  // finger index → its last written reference point
    std::function<PadFrame()> _padSource;
    std::map<int, std::size_t> _heldButtons;  // pad button → index of its action in _actions
    std::optional<int> _padStick;             // the stick's last written axis, while a pad is active
};

}  // namespace Engine
