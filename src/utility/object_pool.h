#pragma once
// A pool of objects copied from one template. `Get()` hands out the oldest returned object, or a
// new copy when none is waiting, and activates it; `Return()` deactivates it and queues it again.
//
// `Object` is a handle (a pointer or a weak handle of the scene model) compared with ==. The pool
// does not own the objects it hands out: whoever destroys one must not return it afterwards.
//
//   ObjectPool<GameObjectHandle> pool(bulletTemplate,
//       [](const GameObjectHandle& t) { return Instantiate(t); },
//       [](GameObjectHandle& o, bool active) { o->SetActive(active); });

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace Utility {

template <class Object> class ObjectPool {
public:
    using Instantiator = std::function<Object(const Object& templateObject)>;
    using Activator = std::function<void(Object& object, bool active)>;

    // Without an instantiator new objects are plain copies of the template; without an
    // activator activation does nothing.
    explicit ObjectPool(Object templateObject, Instantiator instantiate = {}, Activator setActive = {})
        : _template(std::move(templateObject))
        , _instantiate(std::move(instantiate))
        , _setActive(std::move(setActive))
    {
    }

    Object Get()
    {
        Object object = [&] {
            if (_inactive.empty()) return _instantiate ? _instantiate(_template) : Object(_template);
            Object oldest = std::move(_inactive.front());
            _inactive.pop_front();
            return oldest;
        }();
        if (_setActive) _setActive(object, true);
        _active.push_back(object);
        return object;
    }

    // An object returned twice is queued twice, and so is handed out twice.
    void Return(Object object)
    {
        if (_setActive) _setActive(object, false);
        auto found = std::find(_active.begin(), _active.end(), object);
        if (found != _active.end()) _active.erase(found);
        _inactive.push_back(std::move(object));
    }

    const Object& Template() const { return _template; }
    // Objects handed out and not returned, in the order they were handed out.
    const std::vector<Object>& Active() const { return _active; }
    // Objects waiting to be handed out, oldest first.
    const std::deque<Object>& Inactive() const { return _inactive; }

private:
    std::deque<Object> _inactive;
    std::vector<Object> _active;
    Object _template;
    Instantiator _instantiate;
    Activator _setActive;
};

}  // namespace Utility
