/*
 * Gives an object a slot and a generation when it is constructed, so that an ObjectId can later be
 * turned back into a pointer, or into null once the object is gone. Freed slots are reused, last
 * freed first, under a raised generation: after {3, 1} is destroyed, slot 3 comes back as {3, 2}
 * and Resolve({3, 1}) gives null.
 */
#include "engine/object.h"
#include "engine/check.h"

#include <cassert>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Registry& TheRegistry()
{
    // Built on first use, so an Object constructed during static initialisation already finds it
    // ready.
    static Registry registry;
    return registry;
}

}  // namespace

Object::Object()
{
    Registry& r = TheRegistry();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    _id = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object()
{
    Registry& r = TheRegistry();
    Slot& slot = r.slots[_id.index];
    // A slot that names another object is left alone rather than freed under it.
    ENGINE_CHECK(slot.object == this, "object registry slot does not name this object");
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 never names a live object
    r.free.push_back(_id.index);
    --r.live;
}

Object* Object::Resolve(ObjectId id)
{
    Registry& r = TheRegistry();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace Engine
