#pragma once
// The base of everything that lives in the scene (objects and components), and the weak handle
// that refers to one across frames.
//
// Each object takes a slot (index + generation) in a registry when it is created. A `WeakRef`
// copies the slot; it resolves to the object until the object is freed at the end of the frame
// it was destroyed in, and to nullptr after that. Raw pointers are for the span of one call.

#include "engine/check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    // True once Destroy was called; the object is still reachable until the frame ends.
    bool IsDestroyed() const { return _destroyed; }

    // Resolves an id to the live object it names, or nullptr.
    static Object* Resolve(ObjectId id);
    static std::size_t LiveCount();

protected:
    friend class World;
    bool _destroyed = false;

private:
    ObjectId _id;
};

// A handle that does not keep its target alive and knows when it is gone.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) { }
    // Through Object: a derived class may have an Id of its own.
    WeakRef(const T* target)
        : _id(target ? static_cast<const Object*>(target)->Id() : ObjectId{})
    {
    }

    // A slot never changes type under one generation, so the static cast is safe.
    T* Get() const { return _id ? static_cast<T*>(Object::Resolve(_id)) : nullptr; }
    // Access through a handle whose target is gone fails in every build (logged, and thrown to
    // the guard around the component or routine) instead of reading freed memory.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not yet destroyed.
    bool IsAlive() const
    {
        T* t = Get();
        return t && !t->IsDestroyed();
    }
    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }
    bool operator==(const WeakRef& other) const { return _id == other._id; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* Checked() const
    {
        T* target = Get();
        ENGINE_CHECK_OR_THROW(target, "access through a weak reference whose target is gone");
        return target;
    }

    ObjectId _id;
};

}  // namespace Engine
