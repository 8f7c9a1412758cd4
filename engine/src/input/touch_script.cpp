/*
 * Reads a JSON list of timed input actions and plays it back as injected fingers, keys, wheel
 * turns and pad steps. Parse checks each entry through ReadAction and refuses the whole script at
 * the first bad one. At play time Apply, meant to be called once per frame, fires the actions that
 * have come due; Expand turns each into steps for single frames, kept sorted by frame, and Apply
 * then sends out those due by now. Points are written for a reference screen with y down and are
 * converted to the real screen when a step is sent.
 */
#include "engine/touch_script.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/touch.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace Engine {
namespace {

using Json = nlohmann::json;
using Kind = TouchScript::Action::Kind;

// Used when a swipe gives no frame count.
constexpr int DEFAULT_SWIPE_FRAMES = 6;
// A timed action fires in the first frame whose game time has reached its time; the margin keeps
// sums of 1/30 s steps from missing a time they land on.
constexpr double SECONDS_MARGIN = 1e-6;

// Thrown while reading one entry; the text becomes the reason in the error line.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Vector2 ReadPoint(const Json& value, std::string_view field)
{
    // The type checks come first, so the reads below cannot fail on the wrong type. Points outside
    // the reference screen are accepted.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        throw Damage(fmt::format("\"{}\" must be a point [x, y]", field));
    return {value[0].get<float>(), value[1].get<float>()};
}

int ReadCount(const Json& value, std::string_view field, int minimum)
{
    // The range is checked in the wider type before the value is narrowed to int.
    if (!value.is_number_integer() || value.get<long long>() < minimum || value.get<long long>() > TouchScript::MAX_COUNT)
        throw Damage(fmt::format("\"{}\" must be a whole number from {} to {}", field, minimum, TouchScript::MAX_COUNT));
    return value.get<int>();
}

// Checks and converts one entry, throwing Damage with the reason. Entries are read strictly, so a
// misspelt field stops the script instead of being ignored.
TouchScript::Action ReadAction(const Json& entry)
{
    if (!entry.is_object()) throw Damage("it is not an object");
    static const std::initializer_list<std::string_view> FIELDS = {"frame", "seconds", "tap", "down", "move", "up",
        "key", "swipe", "wheel", "pad", "button", "stick", "hold", "frames", "finger"};
    for (const auto& [name, value] : entry.items())
        if (std::find(FIELDS.begin(), FIELDS.end(), name) == FIELDS.end())
            throw Damage(fmt::format("unknown field \"{}\"", name));

    TouchScript::Action a;
    bool hasFrame = entry.contains("frame"), hasSeconds = entry.contains("seconds");
    // Equal flags mean that both are present or both are missing, and either is refused.
    if (hasFrame == hasSeconds) throw Damage("it needs exactly one of \"frame\" and \"seconds\"");
    // Apply treats a frame of 0 or more as timing by frame, and otherwise compares the seconds.
    if (hasFrame) a.frame = ReadCount(entry["frame"], "frame", 0);
    if (hasSeconds) {
        const Json& s = entry["seconds"];
        if (!s.is_number() || s.get<double>() < 0) throw Damage("\"seconds\" must be a number from 0");
        a.seconds = s.get<double>();
    }

    // Counting the kinds first lets the chain below stop at its first match, and leaves swipe as
    // the one remaining case.
    int kinds = 0;
    for (std::string_view k : {"tap", "down", "move", "up", "key", "swipe", "wheel", "pad", "button", "stick"})
        kinds += entry.contains(k) ? 1 : 0;
    if (kinds != 1)
        throw Damage("it needs exactly one of \"tap\", \"down\", \"move\", \"up\", \"key\", \"swipe\", \"wheel\", "
                     "\"pad\", \"button\" and \"stick\"");

    if (entry.contains("tap")) {
        a.kind = Kind::Tap;
        a.from = ReadPoint(entry["tap"], "tap");
    } else if (entry.contains("down")) {
        a.kind = Kind::Down;
        a.from = ReadPoint(entry["down"], "down");
    } else if (entry.contains("move")) {
        a.kind = Kind::Move;
        a.from = ReadPoint(entry["move"], "move");
    } else if (entry.contains("up")) {
        a.kind = Kind::Up;
        const Json& up = entry["up"];
        // "up": true lifts the finger at its last scripted point, which Expand looks up. False
        // falls through to ReadPoint and is refused.
        if (up.is_boolean() && up.get<bool>()) {
            a.hasPoint = false;
        } else {
            a.from = ReadPoint(up, "up");
            a.hasPoint = true;
        }
    } else if (entry.contains("key")) {
        a.kind = Kind::Key;
        const Json& key = entry["key"];
        if (!key.is_string()) throw Damage("\"key\" must be a key name");
        // Letter case does not matter here, unlike for pad button names, which must match exactly.
        a.key = KeyFromName(key.get<std::string>());
        if (a.key == Key::Unknown) throw Damage(fmt::format("unknown key \"{}\"", key.get<std::string>()));
    } else if (entry.contains("wheel")) {
        a.kind = Kind::Wheel;
        const Json& wheel = entry["wheel"];
        if (!wheel.is_number() || std::fabs(wheel.get<double>()) > 1000)
            throw Damage("\"wheel\" must be a number of steps");
        a.wheel = wheel.get<float>();
    } else if (entry.contains("pad")) {
        const Json& pad = entry["pad"];
        std::string what = pad.is_string() ? pad.get<std::string>() : "";
        if (what != "connect" && what != "disconnect") throw Damage("\"pad\" must be \"connect\" or \"disconnect\"");
        a.kind = what == "connect" ? Kind::PadConnect : Kind::PadDisconnect;
    } else if (entry.contains("button")) {
        a.kind = Kind::PadButton;
        const Json& button = entry["button"];
        auto named = button.is_string()
            ? std::find(TouchScript::PAD_BUTTONS.begin(), TouchScript::PAD_BUTTONS.end(), button.get<std::string>())
            : TouchScript::PAD_BUTTONS.end();
        if (named == TouchScript::PAD_BUTTONS.end())
            throw Damage(button.is_string() ? fmt::format("unknown pad button \"{}\"", button.get<std::string>())
                                            : std::string("\"button\" must be a pad button's name"));
        // Stored as a position in PAD_BUTTONS, the same table InputRecorder takes its button names
        // from.
        a.button = static_cast<int>(named - TouchScript::PAD_BUTTONS.begin());
    } else if (entry.contains("stick")) {
        a.kind = Kind::PadStick;
        const Json& stick = entry["stick"];
        if (!stick.is_number_integer() || stick.get<long long>() < TouchScript::STICK_MIN
            || stick.get<long long>() > TouchScript::STICK_MAX)
            throw Damage(fmt::format(
                "\"stick\" must be a whole number from {} to {}", TouchScript::STICK_MIN, TouchScript::STICK_MAX));
        a.stick = stick.get<int>();
    } else {
        a.kind = Kind::Swipe;
        const Json& swipe = entry["swipe"];
        if (!swipe.is_array() || swipe.size() != 2) throw Damage("\"swipe\" must be two points [[x, y], [x, y]]");
        a.from = ReadPoint(swipe[0], "swipe");
        a.to = ReadPoint(swipe[1], "swipe");
    }

    bool fingerKind = a.kind == Kind::Tap || a.kind == Kind::Down || a.kind == Kind::Move || a.kind == Kind::Up
        || a.kind == Kind::Swipe;
    if (entry.contains("hold")) {
        if (a.kind != Kind::Key && a.kind != Kind::PadButton)
            throw Damage("\"hold\" belongs to key and pad button actions");
        // A pad button may go down and up in one frame, so its hold may be 0; a key is held for at
        // least one.
        a.hold = ReadCount(entry["hold"], "hold", a.kind == Kind::PadButton ? 0 : 1);
    }
    if (entry.contains("frames")) {
        if (a.kind != Kind::Tap && a.kind != Kind::Move && a.kind != Kind::Swipe)
            throw Damage("\"frames\" belongs to tap, move and swipe actions");
        a.frames = ReadCount(entry["frames"], "frames", 1);
    }
    if (entry.contains("finger")) {
        if (!fingerKind) throw Damage("\"finger\" belongs to finger actions");
        a.finger = ReadCount(entry["finger"], "finger", 0);
    }
    return a;
}

}  // namespace

std::optional<TouchScript> TouchScript::Load(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are on disk, so the size check counts real file bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("[Touch] The touch script \"{}\" cannot be read", file.string());
        return std::nullopt;
    }
    // Read up to one byte past the cap: a longer file (or an endless one) is refused unread.
    std::string text(MAX_FILE_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to what was read. A length still over the cap shows that the file is too
    // long.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_FILE_BYTES) {
        Log::Error("[Touch] The touch script \"{}\" is larger than the {} MiB a script may be; playing without it",
            file.string(), MAX_FILE_BYTES / (1024 * 1024));
        return std::nullopt;
    }
    return Parse(text, file.string());
}

std::optional<TouchScript> TouchScript::Parse(std::string_view text, std::string_view name)
{
    // Logs the reason and yields the empty result, so each failure below is one return.
    auto fail = [&](const std::string& reason) {
        Log::Error("[Touch] The touch script \"{}\" is damaged ({})", name, reason);
        return std::nullopt;
    };
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        return fail(fmt::format("not JSON: {}", e.what()));
    }
    if (!root.is_array()) return fail("it must be a list of actions");

    TouchScript script;
    for (std::size_t i = 0; i < root.size(); ++i) {
        try {
            script._actions.push_back(ReadAction(root[i]));
        } catch (const Damage& e) {
            // Entries are counted from 1 in the message: a fault in root[2] is reported as action
            // 3.
            return fail(fmt::format("action {}: {}", i + 1, e.what()));
        } catch (const Json::exception& e) {
            return fail(fmt::format("action {}: {}", i + 1, e.what()));
        }
    }
    // One flag per action, at the same position; Apply relies on the two lists having equal
    // length.
    script._fired.assign(script._actions.size(), false);
    return script;
}

Vector2 TouchScript::ToScreenPoint(Vector2 reference, int screenWidth, int screenHeight)
{
    // Scales and turns y over: the reference origin, top left, lands at (0, screenHeight), as
    // screen points have y up.
    return {reference.x * static_cast<float>(screenWidth) / REFERENCE_WIDTH,
        (REFERENCE_HEIGHT - reference.y) * static_cast<float>(screenHeight) / REFERENCE_HEIGHT};
}

// Gives the point where the script last put this finger. A finger not used before starts at the
// centre of the reference screen, which is where a first move sets out from.
Vector2& TouchScript::LastPoint(int finger)
{
    for (auto& [index, point] : _lastPoint)
        if (index == finger) return point;
    _lastPoint.emplace_back(finger, Vector2{REFERENCE_WIDTH / 2, REFERENCE_HEIGHT / 2});
    return _lastPoint.back().second;
}

// Turns one action into steps counted from the frame in which it fired, which may be later than
// the frame it asked for.
void TouchScript::Expand(const Action& a, int frame)
{
    using S = Step::Kind;
    auto add = [&](S kind, int at, Vector2 point = {}) {
        _steps.push_back({.kind = kind, .frame = at, .finger = a.finger, .point = point, .key = a.key});
    };
    auto pad = [&](S kind, int at) {
        Step step;
        step.kind = kind;
        step.frame = at;
        step.button = a.button;
        step.stick = a.stick;
        _steps.push_back(step);
    };
    // This is a reference into the stored points, so writing to it below updates what the next
    // move or lift of this finger starts from.
    Vector2& last = LastPoint(a.finger);
    switch (a.kind) {
    case Kind::Tap:
        add(S::FingerDown, frame, a.from);
        // A tap fired in frame 10 with frames 3 lifts in frame 13; without a count it lifts in
        // frame 11.
        add(S::FingerUp, frame + std::max(a.frames, 1), a.from);
        last = a.from;
        break;
    case Kind::Down:
        add(S::FingerDown, frame, a.from);
        last = a.from;
        break;
    case Kind::Move: {
        int n = std::max(a.frames, 1);
        // Copied, because the interpolation needs the old point while last is about to change.
        Vector2 start = last;
        // The first part of the move falls in the firing frame itself: from x 0 to 90 over 3
        // frames starting at frame 10 gives 30 in frame 10, 60 in 11 and 90 in 12.
        for (int k = 1; k <= n; ++k)
            add(S::FingerMove, frame + k - 1,
                Vector2::Lerp(start, a.from, static_cast<float>(k) / static_cast<float>(n)));
        // Set to the target at once, so an action fired while the move is still playing takes the
        // end point as its start.
        last = a.from;
        break;
    }
    case Kind::Up: {
        Vector2 point = a.hasPoint ? a.from : last;
        add(S::FingerUp, frame, point);
        last = point;
        break;
    }
    case Kind::Key:
        add(S::KeyDown, frame);
        add(S::KeyUp, frame + a.hold);
        break;
    case Kind::Wheel:
        _steps.push_back(
            {.kind = S::Wheel, .frame = frame, .finger = 0, .point = {}, .key = Key::Unknown, .wheel = a.wheel});
        break;
    case Kind::PadConnect:
        pad(S::PadConnect, frame);
        break;
    case Kind::PadDisconnect:
        pad(S::PadDisconnect, frame);
        break;
    case Kind::PadButton:
        pad(S::PadButtonDown, frame);
        // With hold 0 both steps share a frame; the stable sort below keeps the press ahead of the
        // release.
        pad(S::PadButtonUp, frame + a.hold);
        break;
    case Kind::PadStick:
        pad(S::PadStick, frame);
        break;
    case Kind::Swipe: {
        int n = a.frames > 0 ? a.frames : DEFAULT_SWIPE_FRAMES;
        add(S::FingerDown, frame, a.from);
        // With the default of 6, a swipe fired in frame 20 goes down in 20, moves in 21 to 25 and
        // lifts in 26. The end point comes with the lift, so the loop stops one short.
        for (int k = 1; k < n; ++k)
            add(S::FingerMove, frame + k, Vector2::Lerp(a.from, a.to, static_cast<float>(k) / static_cast<float>(n)));
        add(S::FingerUp, frame + n, a.to);
        last = a.to;
        break;
    }
    }
    // Must be stable: steps of one frame keep the order they were added in, and Apply stops at the
    // first step that lies ahead.
    std::stable_sort(_steps.begin(), _steps.end(), [](const Step& x, const Step& y) { return x.frame < y.frame; });
}

// Fires due actions first and plays steps second, so an action's first step goes out in the same
// call that fires it.
void TouchScript::Apply(int frame, double gameSeconds, Input& input, Touch& touch, const PadSink& pads)
{
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_fired[i]) continue;
        const Action& a = _actions[i];
        // Late actions are not lost: one for frame 5 fires at the first call with frame 5 or
        // higher. By seconds, a time of 1.0 also fires at a summed 0.9999999.
        bool due = a.frame >= 0 ? frame >= a.frame : gameSeconds + SECONDS_MARGIN >= a.seconds;
        if (!due) continue;
        // Marked so that later calls, for which the action is still due, do not expand it again.
        _fired[i] = true;
        Expand(a, frame);
    }

    ScreenSize screen = input.GetScreen();
    std::size_t done = 0;
    for (; done < _steps.size() && _steps[done].frame <= frame; ++done) {
        const Step& s = _steps[done];
        // Converted when sent, with the current screen size, so a resize during playback moves the
        // later steps along.
        Vector2 p = ToScreenPoint(s.point, screen.width, screen.height);
        switch (s.kind) {
        case Step::Kind::FingerDown:
            touch.InjectFingerDown(s.finger, p);
            break;
        case Step::Kind::FingerMove:
            touch.InjectFingerMove(s.finger, p);
            break;
        case Step::Kind::FingerUp:
            touch.InjectFingerUp(s.finger, p);
            break;
        case Step::Kind::KeyDown:
            input.InjectKey(s.key, true);
            break;
        case Step::Kind::KeyUp:
            // Key steps go straight to Input, while finger steps pass through Touch and its queue.
            input.InjectKey(s.key, false);
            break;
        case Step::Kind::Wheel:
            input.InjectWheel(s.wheel);
            break;
        case Step::Kind::PadConnect:
        case Step::Kind::PadDisconnect:
        case Step::Kind::PadButtonDown:
        case Step::Kind::PadButtonUp:
        case Step::Kind::PadStick:
            // Without a sink the pad steps are dropped, but they still count as played.
            if (pads) pads(s);
            break;
        }
    }
    // Removes the steps played above; the sorted order makes them exactly the front of the list.
    _steps.erase(_steps.begin(), _steps.begin() + static_cast<std::ptrdiff_t>(done));
}

bool TouchScript::Finished() const
{
    // Both tests are needed: an action that has fired may have steps waiting, and an empty step
    // list may have actions still to come. An empty script is finished at once.
    return _steps.empty() && std::all_of(_fired.begin(), _fired.end(), [](bool b) { return b; });
}

std::size_t TouchScript::ActionCount() const { return _actions.size(); }

// Looks at the whole script, fired actions included, so the answer does not change during
// playback.
bool TouchScript::HasPadActions() const
{
    return std::any_of(_actions.begin(), _actions.end(), [](const Action& a) {
        return a.kind == Kind::PadConnect || a.kind == Kind::PadDisconnect || a.kind == Kind::PadButton
            || a.kind == Kind::PadStick;
    });
}

}  // namespace Engine
