#pragma once
// A multicast event of the interface (a button's click, a toggle's or slider's new value):
// listeners are called in the order they were added. Invoking works on a copy of the list, so a
// listener may add or remove listeners (the change counts from the next Invoke).

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener)
    {
        int id = ++_nextId;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id)
    {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->first == id) {
                _listeners.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const
    {
        auto listeners = _listeners;
        for (auto& [id, listener] : listeners)
            if (listener) listener(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 0;
};

}  // namespace Engine
