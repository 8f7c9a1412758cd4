/*
 * Turns the frame's pointer events into a list of fingers and tells subscribed handlers what each
 * finger did. Update runs as a hook in the world's input phase: it drops fingers lifted last
 * frame, resets the per-frame flags, applies the new events and then dispatches from a copy of the
 * list. A press is given an owner when it lands, which may be a press layer, the interface or the
 * world. Handlers and layers sit in a shared registry that subscriptions refer to weakly. A touch
 * script can be installed too; its hook feeds injected events into the same queue that Update
 * reads.
 */
#include "engine/touch.h"
#include "engine/check.h"

#include "engine/log.h"
#include "engine/time.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// Not owned: the constructor sets it and the destructor clears it.
Touch* g_current = nullptr;

// Count is no channel; it sizes the registry's array of lists.
enum class Channel { Down, Update, Up, Tap, Swipe, Count };

struct Handler {
    std::uint64_t id = 0;
    Touch::FingerHandler call;
    SwipeDirection only = SwipeDirection::None;  // None: every swipe
    // Cleared on unsubscribing, so that a Dispatch already under way on its copy of the list skips
    // this handler.
    bool alive = true;
};

struct Layer {
    int id = 0;
    int order = 0;
    // Returns true to claim a press at that point.
    std::function<bool(Vector2)> takes;
};

// Handlers live here, shared with the subscriptions so that one may end after the library has.
struct Registry {
    std::vector<std::shared_ptr<Handler>> lists[static_cast<int>(Channel::Count)];
    std::uint64_t nextId = 1;
    std::vector<Layer> layers;  // highest order first; equal orders in the order added

    std::vector<std::shared_ptr<Handler>>& List(Channel c) { return lists[static_cast<int>(c)]; }
};

// Which pointer a finger follows.
struct Source {
    PointerSource kind = PointerSource::Injected;
    std::int64_t id = 0;
    // Kind and id count together, so a mouse and an injected pointer with the same id remain two
    // fingers.
    bool operator==(const Source&) const = default;
};

}  // namespace

struct Touch::Impl {
    World* world = nullptr;
    Input* input = nullptr;
    TouchSettings settings;
    FrameHookId hook;
    FrameHookId scriptHook;
    // Stays true after RemoveScript, because the hook is kept for the next script.
    bool scriptHooked = false;
    TouchScript::PadSink padSink;
    std::unique_ptr<TouchScript> script;
    bool enabled = true;
    std::function<bool(Vector2)> guiHitTest;

    // A lifted finger remains here with up set until the next Update, so readers can still see the
    // lift.
    std::vector<Finger> fingers;
    std::vector<Source> sources;  // parallel to fingers
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();

    // The finger still on the screen that follows this pointer; -1 when none.
    int Find(const Source& source) const
    {
        // Lifted fingers are passed over, so a pointer that goes up and down again within one
        // frame gets a fresh entry.
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (!fingers[i].up && sources[i] == source) return static_cast<int>(i);
        return -1;
    }
    int FreeIndex() const
    {
        // Gives the lowest number no unlifted finger uses: with 0 and 1 down, lifting 0 makes 0
        // the next one handed out, even in the same frame.
        for (int index = 0;; ++index) {
            bool used = std::any_of(
                fingers.begin(), fingers.end(), [&](const Finger& f) { return !f.up && f.index == index; });
            if (!used) return index;
        }
    }
    void Apply(const PointerEvent& e, const Touch& touch);
    int OwnerAt(Vector2 point) const;
    void Dispatch(Channel channel, const Finger& finger);
    InputSubscription Subscribe(Channel channel, FingerHandler handler, SwipeDirection only = SwipeDirection::None);
};

// Applies one event to the finger that follows its pointer. Update calls it in queue order, after
// the per-frame flags were reset, so several events for one pointer add up within the frame.
void Touch::Impl::Apply(const PointerEvent& e, const Touch& touch)
{
    if (e.source == PointerSource::Mouse && !settings.mouseAsFinger) return;
    Source source{e.source, e.id};
    int at = Find(source);
    if (e.phase == PointerPhase::Down) {
        if (at >= 0) {
            // A second touch-down of a pointer already down: it only moved.
            PointerEvent move = e;
            // The finger was found above, so the nested call takes the move path and goes no
            // deeper.
            move.phase = PointerPhase::Move;
            Apply(move, touch);
            return;
        }
        Finger f;
        // Injected pointers keep the number the caller chose, so a script can name its fingers;
        // hardware touches get the lowest free one.
        f.index = e.source == PointerSource::Mouse ? Finger::MOUSE_INDEX
            : e.source == PointerSource::Injected  ? static_cast<int>(e.id)
                                                   : FreeIndex();
        f.screenPosition = f.startScreenPosition = f.lastScreenPosition = e.position;
        f.down = f.held = true;
        // Settled once, at the press. Later moves keep this owner even when they cross another
        // layer.
        f.owner = OwnerAt(e.position);
        f.startedOverGui = f.owner == Finger::INTERFACE;
        fingers.push_back(f);
        sources.push_back(source);
        return;
    }
    if (at < 0) return;  // a pointer that went down while switched off, or never did
    Finger& f = fingers[static_cast<std::size_t>(at)];
    // A cancel keeps the last known position, as its own is not used.
    if (e.phase != PointerPhase::Cancel) {
        f.screenPosition = e.position;
        // The farthest distance counts, not the final one: a finger that travels 80 pixels and
        // comes back has maxTravel 80, which can rule out a tap.
        f.maxTravel = std::max(f.maxTravel, Vector2::Distance(f.screenPosition, f.startScreenPosition));
    }
    if (e.phase == PointerPhase::Move) return;
    f.up = true;
    f.held = false;
    f.cancelled = e.phase == PointerPhase::Cancel;
    // A cancelled finger is neither tap nor swipe, but Update still sends it to the Up handlers.
    if (f.cancelled) return;
    f.tap = touch.IsTap(f.maxTravel, f.age);
    f.swipeScreenDelta = f.screenPosition - f.startScreenPosition;
    f.swipe = touch.ClassifySwipe(f.swipeScreenDelta, f.age);
}

// Asks the layers from the highest order down, with the interface's turn falling after the layers
// at or above INTERFACE_LAYER and before those below it. The first to accept owns the press; when
// none does, it goes to the world.
int Touch::Impl::OwnerAt(Vector2 point) const
{
    // A copy: a layer's test may add or end layers.
    std::vector<Layer> layers = registry->layers;
    // Keeps the hit test to one call per press, however many layers lie below the interface.
    bool interfaceAsked = false;
    auto askInterface = [&] {
        interfaceAsked = true;
        return guiHitTest && guiHitTest(point);
    };
    for (const Layer& layer : layers) {
        if (!interfaceAsked && layer.order < INTERFACE_LAYER && askInterface()) return Finger::INTERFACE;
        if (layer.takes && layer.takes(point)) return layer.id;
    }
    // Reached when no layer lies below the interface, so the loop had no occasion to ask it.
    if (!interfaceAsked && askInterface()) return Finger::INTERFACE;
    return Finger::WORLD;
}

void Touch::Impl::Dispatch(Channel channel, const Finger& finger)
{
    // A copy: handlers may subscribe or unsubscribe while they run.
    std::vector<std::shared_ptr<Handler>> handlers = registry->List(channel);
    for (const auto& h : handlers) {
        if (!h->alive) continue;
        if (channel == Channel::Swipe && h->only != SwipeDirection::None && h->only != finger.swipe) continue;
        // A standard exception from one handler is logged and the remaining handlers still run.
        try {
            h->call(finger);
        } catch (const std::exception& ex) {
            Log::Error("[Touch] A finger handler failed: {}", ex.what());
        }
    }
}

InputSubscription Touch::Impl::Subscribe(Channel channel, FingerHandler handler, SwipeDirection only)
{
    // An empty handler gets an empty subscription, so Dispatch never meets an uncallable one.
    if (!handler) return {};
    auto h = std::make_shared<Handler>();
    h->id = registry->nextId++;
    h->call = std::move(handler);
    h->only = only;
    registry->List(channel).push_back(h);
    // Held weakly, so a subscription neither keeps the registry alive nor touches it after the
    // library is gone.
    std::weak_ptr<Registry> weak = registry;
    return InputSubscription([weak, channel, id = h->id] {
        auto reg = weak.lock();
        if (!reg) return;
        auto& list = reg->List(channel);
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& x) { return x->id == id; });
        if (it == list.end()) return;
        (*it)->alive = false;
        list.erase(it);
    });
}

Touch::Touch(World& world, Input& input, TouchSettings settings)
    : _impl(std::make_unique<Impl>())
{
    assert(!g_current && "one Touch at a time");
    _impl->world = &world;
    _impl->input = &input;
    _impl->settings = settings;
    // The hook captures this, so the object must stay at one address while the hook is in place.
    _impl->hook = world.AddHook(
        FramePhase::Input, [this] { Update(); }, HOOK_ORDER);
    g_current = this;
}

Touch::~Touch()
{
    // Hooks are taken off just when this object's world is still the current one; otherwise the
    // stored pointer is not followed.
    if (World::HasCurrent() && &World::Current() == _impl->world) {
        _impl->world->RemoveHook(_impl->hook);
        if (_impl->scriptHooked) _impl->world->RemoveHook(_impl->scriptHook);
    }
    if (g_current == this) g_current = nullptr;
}

Touch& Touch::Current()
{
    ENGINE_CHECK_OR_THROW(g_current, "no Touch exists");
    return *g_current;
}

bool Touch::HasCurrent() { return g_current != nullptr; }

void Touch::Update()
{
    Impl& t = *_impl;
    // Fingers lifted last frame leave the list; the others start the frame where they were.
    for (std::size_t i = t.fingers.size(); i-- > 0;) {
        if (t.fingers[i].up) {
            t.fingers.erase(t.fingers.begin() + static_cast<std::ptrdiff_t>(i));
            t.sources.erase(t.sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Unscaled time, so a slowed or sped-up game does not change how long a tap or swipe may take.
    float dt = Time::UnscaledDeltaTime();
    for (Finger& f : t.fingers) {
        f.lastScreenPosition = f.screenPosition;
        f.screenDelta = {};
        f.age += dt;
        f.down = f.tap = false;
        f.swipe = SwipeDirection::None;
    }
    // While switched off, the frame's events are not applied and no handler runs.
    if (!t.enabled) return;

    for (const PointerEvent& e : t.input->PointerEventsThisFrame()) t.Apply(e, *this);
    // Taken after the events, so it covers several moves in one frame: from 10 to 14 to 19 gives
    // 9. For a new finger it counts from the point of the press.
    for (Finger& f : t.fingers) f.screenDelta = f.screenPosition - f.lastScreenPosition;

    // Handlers may switch the library off or inject more; they act on a copy of the frame.
    std::vector<Finger> frame = t.fingers;
    for (const Finger& f : frame)
        if (f.down) t.Dispatch(Channel::Down, f);
    // The test for down lets a finger that lands and lifts in one frame have one Update call
    // between its Down and its Up.
    for (const Finger& f : frame)
        if (f.held || f.down) t.Dispatch(Channel::Update, f);
    for (const Finger& f : frame) {
        if (!f.up) continue;
        t.Dispatch(Channel::Up, f);
        if (f.tap) t.Dispatch(Channel::Tap, f);
        if (f.swipe != SwipeDirection::None) t.Dispatch(Channel::Swipe, f);
    }
}

const std::vector<Finger>& Touch::Fingers() const { return _impl->fingers; }

// The pointer refers into the finger list, so it must not be kept past the next Update or a
// switch-off.
const Finger* Touch::FindFinger(int index) const
{
    // A finger on the screen wins over one with the same index that lifted this frame.
    const Finger* lifted = nullptr;
    for (const Finger& f : _impl->fingers) {
        if (f.index != index) continue;
        if (!f.up) return &f;
        lifted = &f;
    }
    return lifted;
}

int Touch::HeldCount() const
{
    return static_cast<int>(
        std::count_if(_impl->fingers.begin(), _impl->fingers.end(), [](const Finger& f) { return f.held; }));
}

InputSubscription Touch::OnFingerDown(FingerHandler handler)
{
    return _impl->Subscribe(Channel::Down, std::move(handler));
}
InputSubscription Touch::OnFingerUpdate(FingerHandler handler)
{
    return _impl->Subscribe(Channel::Update, std::move(handler));
}
InputSubscription Touch::OnFingerUp(FingerHandler handler) { return _impl->Subscribe(Channel::Up, std::move(handler)); }
InputSubscription Touch::OnFingerTap(FingerHandler handler)
{
    return _impl->Subscribe(Channel::Tap, std::move(handler));
}
InputSubscription Touch::OnFingerSwipe(FingerHandler handler)
{
    return _impl->Subscribe(Channel::Swipe, std::move(handler));
}

InputSubscription Touch::OnFingerSwipe(SwipeDirection direction, FingerHandler handler)
{
    // None means every swipe inside Handler, so passing it on would subscribe to all directions
    // instead of to none.
    if (direction == SwipeDirection::None) {
        Log::Warning("[Touch] A swipe handler for no direction never runs");
        return {};
    }
    return _impl->Subscribe(Channel::Swipe, std::move(handler), direction);
}

// Queued like a real touch, so the finger list changes when Update reads the event, not during
// this call.
void Touch::InjectFingerDown(int index, Vector2 position)
{
    _impl->input->QueuePointerEvent(
        {.source = PointerSource::Injected, .id = index, .phase = PointerPhase::Down, .position = position});
}

void Touch::InjectFingerMove(int index, Vector2 position)
{
    _impl->input->QueuePointerEvent(
        {.source = PointerSource::Injected, .id = index, .phase = PointerPhase::Move, .position = position});
}

void Touch::InjectFingerUp(int index, Vector2 position)
{
    _impl->input->QueuePointerEvent(
        {.source = PointerSource::Injected, .id = index, .phase = PointerPhase::Up, .position = position});
}

void Touch::SetEnabled(bool enabled)
{
    Impl& t = *_impl;
    if (t.enabled == enabled) return;
    t.enabled = enabled;
    // The fingers vanish without an Up call. A pointer held throughout is ignored after switching
    // on again until its next touch-down.
    if (!enabled) {
        t.fingers.clear();
        t.sources.clear();
    }
}

bool Touch::Enabled() const { return _impl->enabled; }

void Touch::SetGuiHitTest(std::function<bool(Vector2)> test) { _impl->guiHitTest = std::move(test); }

Touch::PressLayer Touch::AddPressLayer(int order, std::function<bool(Vector2)> takes)
{
    // Ids are unique over the run, so a layer of an earlier touch library is never taken for one
    // of this library's.
    static int nextLayerId = Finger::INTERFACE + 1;
    Registry& reg = *_impl->registry;
    Layer layer{nextLayerId++, order, std::move(takes)};
    // Inserting before the first lower order keeps the list sorted: with orders 10, 5 and 1, a new
    // 5 goes between the old 5 and the 1.
    auto at = std::find_if(reg.layers.begin(), reg.layers.end(), [&](const Layer& l) { return l.order < order; });
    reg.layers.insert(at, layer);
    std::weak_ptr<Registry> weak = _impl->registry;
    return {layer.id, InputSubscription([weak, id = layer.id] {
                if (auto r = weak.lock()) std::erase_if(r->layers, [&](const Layer& l) { return l.id == id; });
            })};
}

// A finger keeps its owner's id after the layer has ended; this tells whether that id still stands
// for one.
bool Touch::HasPressLayer(int id) const
{
    const auto& layers = _impl->registry->layers;
    return std::any_of(layers.begin(), layers.end(), [id](const Layer& l) { return l.id == id; });
}

// Returns copies, including fingers lifted this frame.
std::vector<Finger> Touch::FingersOwnedBy(int owner) const
{
    std::vector<Finger> owned;
    for (const Finger& f : _impl->fingers)
        if (f.owner == owner) owned.push_back(f);
    return owned;
}

const TouchSettings& Touch::GetSettings() const { return _impl->settings; }
void Touch::SetSettings(const TouchSettings& settings) { _impl->settings = settings; }

float Touch::PixelScale() const
{
    const TouchSettings& s = _impl->settings;
    // Density wins when both values are known: 320 over 160 gives 2.
    if (s.screenDpi > 0 && s.referenceDpi > 0) return s.screenDpi / s.referenceDpi;
    ScreenSize screen = _impl->input->GetScreen();
    // Otherwise the smaller ratio counts: a screen 2 times the reference width and 1.5 times its
    // height gives 1.5.
    float scale = std::min(static_cast<float>(screen.width) / TouchScript::REFERENCE_WIDTH,
        static_cast<float>(screen.height) / TouchScript::REFERENCE_HEIGHT);
    // A screen size of zero would shrink the distance limits to nothing, so 1 is used.
    return scale > 0 ? scale : 1.0f;
}

bool Touch::IsTap(float maxTravel, float age) const
{
    const TouchSettings& s = _impl->settings;
    // Both limits are inclusive. A move limit of 20 at scale 1.5 allows 30 pixels.
    return age <= s.tapTimeLimit && maxTravel <= s.tapMoveLimit * PixelScale();
}

SwipeDirection Touch::ClassifySwipe(Vector2 delta, float age) const
{
    const TouchSettings& s = _impl->settings;
    if (age > s.swipeTimeLimit) return SwipeDirection::None;
    if (delta.Length() < s.swipeMinDistance * PixelScale()) return SwipeDirection::None;
    // The longer axis decides, and a tie counts as vertical: (-300, 120) is Left, (100, 100) is
    // Up.
    if (std::fabs(delta.x) > std::fabs(delta.y)) return delta.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    return delta.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
}

bool Touch::InstallScript(const std::filesystem::path& file)
{
    std::optional<TouchScript> script = TouchScript::Load(file);
    // A script already installed keeps playing when the new one fails to load.
    if (!script) return false;
    InstallScript(std::move(*script));
    Log::Info("[Touch] Playing the touch script \"{}\" ({} actions)", file.string(), _impl->script->ActionCount());
    return true;
}

void Touch::InstallScript(TouchScript script)
{
    Impl& t = *_impl;
    t.script = std::make_unique<TouchScript>(std::move(script));
    // A replacement script reuses the first one's hook, so one script is applied once per frame.
    if (t.scriptHooked) return;
    t.scriptHooked = true;
    t.scriptHook = t.world->AddHook(
        FramePhase::Input,
        [this] {
            Impl& s = *_impl;
            if (s.script) s.script->Apply(s.world->FrameCount() + 1, Time::TimeAsDouble(), *s.input, *this, s.padSink);
        },
        SCRIPT_HOOK_ORDER);
}

// Steps still waiting, releases included, go with the script. The hook stays and finds nothing to
// apply.
void Touch::RemoveScript() { _impl->script.reset(); }

const TouchScript* Touch::Script() const { return _impl->script.get(); }

void Touch::SetPadSink(TouchScript::PadSink sink) { _impl->padSink = std::move(sink); }

}  // namespace Engine
