#pragma once
// A callback that knows what it is bound to. Two delegates are equal when they bind the same
// method to the same target object, so a caller can unsubscribe or cancel with a fresh
// `Delegate::Bind(this, &T::Method)` instead of keeping the one it registered.
//
//   auto handler = Core::Delegate<void(int)>::Bind(this, &Counter::Add);
//   auto lambda = Core::Delegate<void()>::Function([] { ... });   // equal only to its copies
//
// A delegate bound to an engine object also knows when that object is gone (destroyed or
// freed), which the delayed calls use to drop calls to vanished listeners.

#include "engine/object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace Core {

template <class Signature> class Delegate;

template <class R, class... Args> class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // Binds `method` of `target`. The delegate does not keep the target alive.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static Delegate Bind(T* target, M method)
    {
        Delegate d;
        d._function = [target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); };
        d._target = MostDerived(target);
        static_assert(sizeof(M) <= sizeof(d._method), "member function pointer larger than expected");
        std::memcpy(d._method.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Engine::Object, T>)
            d._engineObject = target ? target->Id() : Engine::ObjectId{};
        return d;
    }

    // Wraps a free callable. It is equal only to its own copies. `target`, when given, is the
    // object the callable acts on (an engine object is then watched for destruction).
    template <class F> static Delegate Function(F&& function, const void* target = nullptr)
    {
        Delegate d;
        d._function = std::forward<F>(function);
        d._target = target;
        std::uint64_t serial = NextSerial();
        std::memcpy(d._method.data(), &serial, sizeof(serial));
        d._isFunction = true;
        return d;
    }
    template <class F> static Delegate Function(F&& function, const Engine::Object* target)
    {
        Delegate d = Function(std::forward<F>(function), static_cast<const void*>(target));
        if (target) d._engineObject = target->Id();
        return d;
    }

    R operator()(Args... args) const { return _function(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_function); }

    bool operator==(const Delegate& other) const
    {
        return _target == other._target && _isFunction == other._isFunction && _method == other._method;
    }

    // The bound object, or nullptr for a free callable without a target.
    const void* Target() const { return _target; }
    // True when there is no target, or the target is an engine object that was destroyed.
    bool IsTargetGone() const
    {
        if (!_target) return true;
        if (!_engineObject) return false;
        Engine::Object* o = Engine::Object::Resolve(_engineObject);
        return !o || o->IsDestroyed();
    }

    // True when the target is an engine object that has been freed: calling would be unsafe.
    bool IsTargetFreed() const { return _engineObject && !Engine::Object::Resolve(_engineObject); }

    std::size_t Hash() const
    {
        std::size_t h = std::hash<const void*>{}(_target);
        for (unsigned char b : _method) h = h * 131 + b;
        return h;
    }

private:
    template <class T> static const void* MostDerived(T* target)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return target ? dynamic_cast<const void*>(target) : nullptr;
        else
            return target;
    }
    static std::uint64_t NextSerial()
    {
        static std::atomic<std::uint64_t> serial{1};
        return serial++;
    }

    std::function<R(Args...)> _function;
    const void* _target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    bool _isFunction = false;
    Engine::ObjectId _engineObject;
};

}  // namespace Core
