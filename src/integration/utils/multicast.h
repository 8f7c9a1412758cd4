#pragma once
// A multicast callback with value semantics: a list of handlers called in the order they were
// added. Callers that subscribe read the current value, append their handler and store the
// result, so earlier subscribers stay:
//
//   ads.SetOnVideoAdsStarted(ads.OnVideoAdsStarted() + [](auto&&... args) { ... });
//
// An empty multicast is "unset": invoking it does nothing.

#include <functional>
#include <utility>
#include <vector>

namespace Orbel::Client::Integration::Runtime::Utils {

template <class... Args> class Multicast {
public:
    using Handler = std::function<void(Args...)>;

    Multicast() = default;
    Multicast(Handler handler)
    {
        if (handler) _handlers.push_back(std::move(handler));
    }

    Multicast operator+(Handler handler) const
    {
        Multicast combined = *this;
        if (handler) combined._handlers.push_back(std::move(handler));
        return combined;
    }
    Multicast& operator+=(Handler handler)
    {
        if (handler) _handlers.push_back(std::move(handler));
        return *this;
    }

    // Calls every handler in order. Handlers added or removed during the call take effect at the
    // next one.
    void operator()(Args... args) const
    {
        if (_handlers.empty()) return;
        std::vector<Handler> snapshot = _handlers;
        for (const Handler& h : snapshot) h(args...);
    }
    explicit operator bool() const { return !_handlers.empty(); }
    std::size_t size() const { return _handlers.size(); }

private:
    std::vector<Handler> _handlers;
};

}  // namespace Orbel::Client::Integration::Runtime::Utils
