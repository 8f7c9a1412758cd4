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

#include "engine/input.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace Engine {

class Touch;

class InputRecorder {
public:
    static constexpr int HOOK_ORDER = Input::HOOK_ORDER + 20;

    InputRecorder(World& world, Input& input, Touch& touch);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The script of everything recorded up to the last recorded frame; keys still held are
    // written as held to that frame's end. Actions are in frame order.
    nlohmann::json Script() const;
    int lastFrame() const { return _lastFrame; }

    // Records the frame now (the hook calls it).
    void RecordFrame(int frame);

private:
    void Add(int frame, nlohmann::json action);

    World& _world;
    Input& _input;
    Touch& _touch;
    FrameHookId _hook;
    int _lastFrame = 0;
    nlohmann::json _actions = nlohmann::json::array();
    std::map<int, std::size_t> _heldKeys;  // key → index of its action in _actions
    std::map<int, Vector2> _fingerPoints;  // finger index → its last written reference point
};

}  // namespace Engine
