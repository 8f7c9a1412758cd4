#pragma once
// A subscription to an input event: a move-only value that unsubscribes when destroyed or
// reset. It may outlive the library it came from; ending it then does nothing.

#include <functional>

namespace Engine {

class InputSubscription {
public:
    InputSubscription() = default;
    // `cancel` runs once, when the subscription ends.
    explicit InputSubscription(std::function<void()> cancel)
        : _cancel(std::move(cancel))
    {
    }
    ~InputSubscription() { Reset(); }
    InputSubscription(const InputSubscription&) = delete;
    InputSubscription& operator=(const InputSubscription&) = delete;
    InputSubscription(InputSubscription&& other) noexcept
        : _cancel(std::move(other._cancel))
    {
        other._cancel = nullptr;
    }
    InputSubscription& operator=(InputSubscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _cancel = std::move(other._cancel);
            other._cancel = nullptr;
        }
        return *this;
    }

    // Unsubscribes now.
    void Reset()
    {
        if (!_cancel) return;
        auto cancel = std::move(_cancel);
        _cancel = nullptr;
        cancel();
    }
    bool Active() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

}  // namespace Engine
