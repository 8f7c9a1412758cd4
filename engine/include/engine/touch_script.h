#pragma once
// Scripted input for the harness (--touch-script FILE): timed finger and key actions played
// through the same injection path as a player's input, so a script replays identically.
//
// The file is a JSON list of actions. Each has exactly one time, "frame" (the 1-based frame
// number, as in frame screenshots: the first frame is 1) or "seconds" (the first frame whose
// game time has reached it), and exactly one of:
//   {"frame":30, "tap":[270,480]}                  down now, up the next frame ("frames": n holds n)
//   {"frame":40, "down":[100,200]}                 a finger touches down
//   {"frame":45, "move":[300,200]}                 it moves there ("frames": n spreads the move)
//   {"frame":50, "up":true}                        it lifts where it is (or "up":[x,y])
//   {"frame":60, "key":"Right", "hold":15}         a key held for 15 frames (default 1)
//   {"frame":70, "wheel":-1}                       the mouse wheel turns (steps, + away from you)
//   {"frame":80, "swipe":[[400,500],[100,500]], "frames":6}
//                                                  down at the first point, moved evenly over 6
//                                                  frames, lifted at the second point
// Finger actions take "finger": n for the finger's index (default 0). Coordinates are pixels of
// a 540 × 960 reference screen with the origin at the TOP-left corner, y down, as people read a
// screenshot; they are scaled to the actual screen and turned into screen points (bottom-left
// origin, y up) when played. Follow-up steps (the lift of a tap, a key's release, a swipe's
// moves) count frames from the frame the action fired.
//
// A file that is missing or damaged (bad JSON, an unknown field or key name, a missing time, a
// malformed point) is refused whole, with one error line naming the file.

#include "engine/key.h"
#include "engine/math.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Input;
class Touch;

class TouchScript {
public:
    static constexpr float REFERENCE_WIDTH = 540;
    static constexpr float REFERENCE_HEIGHT = 960;
    // The largest frame, hold or step count an action may name, and the largest file read:
    // beyond them a script is refused with a message naming the cap.
    static constexpr long long MAX_COUNT = 1'000'000;
    static constexpr std::size_t MAX_FILE_BYTES = 4 * 1024 * 1024;

    // The pad buttons' names, in the gamepad module's order of its buttons.
    static constexpr std::array<std::string_view, 15> PAD_BUTTONS = {"A", "B", "X", "Y", "Back", "Guide", "Start",
        "LeftStick", "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    static constexpr int STICK_MIN = -32768;
    static constexpr int STICK_MAX = 32767;

    struct Step;
    // Where the pad steps go as they fall due (the gamepad module answers them); without one they
    // are dropped.
    using PadSink = std::function<void(const Step&)>;

    static std::optional<TouchScript> Load(const std::filesystem::path& file);
    // Reads a script from text; `name` is used in the error line.
    static std::optional<TouchScript> Parse(std::string_view text, std::string_view name);

    // Injects into `input` and `touch` what falls due in `frame` at game time `gameSeconds`, and
    // hands the pad steps to `pads`.
    void Apply(int frame, double gameSeconds, Input& input, Touch& touch, const PadSink& pads = {});
    // All actions fired and all their steps played.
    bool Finished() const;
    std::size_t ActionCount() const;
    // Some action is a pad's (a run playing it needs the gamepad module, device or not).
    bool HasPadActions() const;

    // A reference point (top-left origin, 540 × 960) in screen points of a screen of this size.
    static Vector2 ToScreenPoint(Vector2 reference, int screenWidth, int screenHeight);

    // One entry of the file.
    struct Action {
        enum class Kind { Tap, Down, Move, Up, Key, Swipe, Wheel, PadConnect, PadDisconnect, PadButton, PadStick };
        Kind kind = Kind::Tap;
        int frame = -1;  // -1: timed by `seconds`
        double seconds = -1;
        int finger = 0;
        Vector2 from, to;       // reference points; `to` only for swipes
        bool hasPoint = false;  // "up" with a point
        int frames = 0;         // 0: the action's default
        Key key = Key::Unknown;
        int hold = 1;
        float wheel = 0;
        int button = 0;  // index into PAD_BUTTONS
        int stick = 0;
    };
    // One injection an action expands into, due at an absolute frame.
    struct Step {
        enum class Kind {
            FingerDown,
            FingerMove,
            FingerUp,
            KeyDown,
            KeyUp,
            Wheel,
            PadConnect,
            PadDisconnect,
            PadButtonDown,
            PadButtonUp,
            PadStick,
        };
        Kind kind = Kind::FingerDown;
        int frame = 0;
        int finger = 0;
        Vector2 point;  // reference point
        Key key = Key::Unknown;
        float wheel = 0;
        int button = 0;
        int stick = 0;
    };
    // The actions as read, in file order.
    const std::vector<Action>& Actions() const { return _actions; }

private:
    void Expand(const Action& action, int frame);
    Vector2& LastPoint(int finger);

    std::vector<Action> _actions;
    std::vector<bool> _fired;
    std::vector<Step> _steps;                         // follow-up steps of fired actions, ordered by frame, then firing
    std::vector<std::pair<int, Vector2>> _lastPoint;  // per finger, the script's last point
};

}  // namespace Engine
