/*
 * Turns the keyboard, finger, wheel and pad input of each frame into a JSON list of actions that
 * TouchScript can parse and play back. A hook in the world's input phase calls RecordFrame, which
 * appends entries for what changed and then hands the pad to RecordPad. A key or button is written
 * when it goes down, and its hold is filled in once the release is seen. Script returns a copy of
 * the list in which holds still open are closed off.
 */
#include "engine/input_recorder.h"

#include "engine/touch.h"
#include "engine/touch_script.h"

#include <cmath>

namespace Engine {
namespace {

using Json = nlohmann::json;

// Screen points (bottom-left origin, y up) of this screen as the script's reference points.
Vector2 ToReference(Vector2 point, const ScreenSize& screen)
{
    // A size of zero falls back to the reference size, so the division below has no zero divisor.
    float w = screen.width > 0 ? static_cast<float>(screen.width) : TouchScript::REFERENCE_WIDTH;
    float h = screen.height > 0 ? static_cast<float>(screen.height) : TouchScript::REFERENCE_HEIGHT;
    if (w == TouchScript::REFERENCE_WIDTH && h == TouchScript::REFERENCE_HEIGHT)
        return {point.x, TouchScript::REFERENCE_HEIGHT - point.y};
    // Undoes TouchScript::ToScreenPoint: on a screen twice the reference size, x 300 becomes 150.
    return {point.x * TouchScript::REFERENCE_WIDTH / w,
        TouchScript::REFERENCE_HEIGHT - point.y * TouchScript::REFERENCE_HEIGHT / h};
}

Json Point(Vector2 p) { return Json::array({p.x, p.y}); }

}  // namespace

InputRecorder::InputRecorder(World& world, Input& input, Touch& touch)
    : _world(world)
    , _input(input)
    , _touch(touch)
{
    // TouchScript::Apply is also given FrameCount() + 1, so an action recorded in frame 12 plays
    // in frame 12.
    _hook = world.AddHook(
        FramePhase::Input, [this] { RecordFrame(_world.FrameCount() + 1); }, HOOK_ORDER);
}

InputRecorder::~InputRecorder()
{
    if (World::HasCurrent() && &World::Current() == &_world) _world.RemoveHook(_hook);
}

void InputRecorder::Add(int frame, Json action)
{
    Json entry = {{"frame", frame}};
    entry.update(action);
    _actions.push_back(std::move(entry));
}

void InputRecorder::RecordFrame(int frame)
{
    _lastFrame = frame;
    PadFrame pad = _padSource ? _padSource() : PadFrame{};
    for (int i = 1; i < KEY_COUNT; ++i) {
        auto key = static_cast<Key>(i);
        bool pressed = _input.KeyPressed(key), released = _input.KeyReleased(key);
        // Key changes the pad reports as its own are left out, as RecordPad writes the pad's
        // buttons.
        if (key == pad.key) {
            pressed = pressed && !pad.keyPressed;
            released = released && !pad.keyReleased;
        }
        if (!pressed && !released) continue;
        auto held = _heldKeys.find(i);
        // The release comes before the press, so a key let go and pressed again in one frame
        // closes its old entry before opening a new one.
        if (released && held != _heldKeys.end()) {
            Json& action = _actions[held->second];
            // Pressed in frame 10 and released in frame 14 gives hold 4.
            action["hold"] = std::max(1, frame - action["frame"].get<int>());
            _heldKeys.erase(held);
        }
        if (!pressed) continue;
        Add(frame, {{"key", std::string(KeyName(key))}, {"hold", 1}});
        if (_input.KeyHeld(key)) _heldKeys[i] = _actions.size() - 1;
    }

    ScreenSize screen = _input.GetScreen();
    for (const Finger& f : _touch.Fingers()) {
        // The mouse is written as finger 0, since a script takes finger numbers from 0 up.
        int finger = f.IsMouse() ? 0 : f.index;
        if (finger < 0 || (!f.IsMouse() && f.index == pad.finger)) continue;
        Vector2 p = ToReference(f.screenPosition, screen);
        if (f.down) {
            Vector2 start = ToReference(f.startScreenPosition, screen);
            Add(frame, {{"down", Point(start)}, {"finger", finger}});
            _fingerPoints[finger] = start;
        }
        if (f.up) {
            Add(frame, {{"up", Point(p)}, {"finger", finger}});
            _fingerPoints.erase(finger);
            continue;
        }
        // A finger first met in mid-press starts from its present point, so no move is written for
        // it yet.
        Vector2& last = _fingerPoints.try_emplace(finger, p).first->second;
        if (last.x != p.x || last.y != p.y) {
            Add(frame, {{"move", Point(p)}, {"finger", finger}});
            last = p;
        }
    }

    // JSON has no form for infinity or NaN.
    if (float wheel = _input.MouseWheel(); wheel != 0 && std::isfinite(wheel)) Add(frame, {{"wheel", wheel}});
    if (_padSource) RecordPad(frame, pad);
}

void InputRecorder::RecordPad(int frame, const PadFrame& pad)
{
    if (pad.connected) {
        Add(frame, {{"pad", "connect"}});
        _padStick = 0;  // a pad comes in centred
    }
    for (std::size_t i = 0; i < pad.pressed.size(); ++i) {
        int button = static_cast<int>(i);
        auto held = _heldButtons.find(button);
        if (pad.released[i] && held != _heldButtons.end()) {
            Json& action = _actions[held->second];
            // A button may have hold 0, pressed and released in one frame; a key needs at least 1.
            action["hold"] = std::max(0, frame - action["frame"].get<int>());
            _heldButtons.erase(held);
        }
        if (!pad.pressed[i]) continue;
        Add(frame, {{"button", std::string(TouchScript::PAD_BUTTONS[i])}, {"hold", 0}});
        if (pad.held[i]) _heldButtons[button] = _actions.size() - 1;
    }
    // A pad that takes over from the one pulled out brings its own stick.
    if (pad.lost) {
        Add(frame, {{"pad", "disconnect"}});
        _padStick.reset();
    }
    // After a reset the empty value differs from every stick value, so the new pad's stick is
    // written even when centred.
    if (pad.active && _padStick != pad.stick) {
        Add(frame, {{"stick", pad.stick}});
        _padStick = pad.stick;
    }
}

Json InputRecorder::Script() const
{
    Json script = _actions;
    // Pressed in frame 50 with frame 59 the last recorded gives hold 10, a release just after the
    // recording. The recorder's own list stays open.
    for (const auto& [key, index] : _heldKeys)
        script[index]["hold"] = std::max(1, _lastFrame + 1 - script[index]["frame"].get<int>());
    for (const auto& [button, index] : _heldButtons)
        script[index]["hold"] = std::max(1, _lastFrame + 1 - script[index]["frame"].get<int>());
    return script;
}

}  // namespace Engine
