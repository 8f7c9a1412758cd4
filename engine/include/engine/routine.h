#pragma once
// Routines: C++20 coroutines that wait and resume once per frame, owned by the component that
// started them.
//
//   Engine::Routine Blink_co() {
//       co_await Engine::WaitForSeconds{0.5f};          // game time (stands still at scale 0)
//       co_await Engine::WaitForSecondsRealtime{0.5f};  // real time
//       co_await Engine::NextFrame{};
//       co_await Engine::WaitUntil([&] { return ready; });
//       co_await Other_co();                             // runs a nested routine to its end
//   }
//   StartCoroutine(Blink_co());
//
// A routine stops (its frame is destroyed, locals released) when its component is destroyed,
// when the component's object is deactivated, or through StopCoroutine. An exception escaping
// a routine is logged with the owner's object name and ends that routine only.
//
// Custom waits derive from WaitInstruction and answer KeepWaiting() once per frame.
//
// GCC 12 destroys temporaries of a co_await expression twice. A lambda that captures by copy
// something with a destructor (a shared_ptr, a string) must not be written inside the co_await:
// name the wait first (`Engine::WaitUntil done([op] { ... }); co_await std::move(done);`).
// Captures by reference or of plain values are safe.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

class WaitInstruction {
public:
    virtual ~WaitInstruction() = default;
    // Asked once per frame, in the routine phase; false lets the routine go on.
    virtual bool KeepWaiting() = 0;
};

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame { };
struct WaitForEndOfFrame { };

class WaitUntil final : public WaitInstruction {
public:
    explicit WaitUntil(std::function<bool()> done)
        : _done(std::move(done))
    {
    }
    bool KeepWaiting() override { return !_done(); }

private:
    std::function<bool()> _done;
};

class WaitWhile final : public WaitInstruction {
public:
    explicit WaitWhile(std::function<bool()> keepWaiting)
        : _keepWaiting(std::move(keepWaiting))
    {
    }
    bool KeepWaiting() override { return _keepWaiting(); }

private:
    std::function<bool()> _keepWaiting;
};

// Names one started routine; stays safe to use after the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for; filled by the awaiters, read by the scheduler.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, EndOfFrame, Instruction, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;
    std::shared_ptr<WaitInstruction> instruction;
    std::uint64_t child = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            RoutineWait next;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(next); }
            void await_resume() const noexcept { }
        };

        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(std::shared_ptr<WaitInstruction> w);
        template <class W>
        requires std::is_base_of_v<WaitInstruction, std::remove_cvref_t<W>> Awaiter await_transform(W&& w)
        {
            return await_transform(
                std::shared_ptr<WaitInstruction>(std::make_shared<std::remove_cvref_t<W>>(std::forward<W>(w))));
        }
        // Runs a nested routine (under the same owner) and resumes when it has ended.
        Awaiter await_transform(Routine&& nested);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h)
        : _handle(h)
    {
    }
    Routine(Routine&& other) noexcept
        : _handle(std::exchange(other._handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (_handle) _handle.destroy();
    }
    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

}  // namespace Engine
