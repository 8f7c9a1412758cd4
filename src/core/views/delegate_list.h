#pragma once
// A multicast callback of the interface (a view's closing events, a shroud's closed event):
// handlers are Core::Delegate values, called in the order they were added; removing takes out
// the handler equal to the one given (same method on the same object). Raising works on a copy,
// so a handler may add or remove handlers.

#include "core/delegate.h"

#include <algorithm>
#include <vector>

namespace UI {

template <class... Args> class DelegateList {
public:
    using Handler = Core::Delegate<void(Args...)>;

    void Add(const Handler& handler)
    {
        if (handler) _handlers.push_back(handler);
    }
    void Remove(const Handler& handler)
    {
        auto it = std::find(_handlers.begin(), _handlers.end(), handler);
        if (it != _handlers.end()) _handlers.erase(it);
    }
    void Invoke(Args... args) const
    {
        std::vector<Handler> snapshot = _handlers;
        for (const Handler& h : snapshot) h(args...);
    }
    std::size_t size() const { return _handlers.size(); }
    void Clear() { _handlers.clear(); }

private:
    std::vector<Handler> _handlers;
};

}  // namespace UI
