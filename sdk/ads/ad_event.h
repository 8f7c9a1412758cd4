#pragma once
// An SDK event: handlers added with Add are called in order by Invoke; Remove takes the id Add
// returned. Handlers added or removed during an Invoke take effect at the next one.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Sdk::Ads {

template <class... Args> class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t Add(Handler handler)
    {
        std::uint64_t id = _nextId++;
        _handlers.emplace_back(id, std::move(handler));
        return id;
    }
    void Remove(std::uint64_t id)
    {
        std::erase_if(_handlers, [id](const auto& h) { return h.first == id; });
    }
    void Invoke(Args... args) const
    {
        auto snapshot = _handlers;
        for (const auto& [id, handler] : snapshot)
            if (handler) handler(args...);
    }
    std::size_t size() const { return _handlers.size(); }
    void Clear() { _handlers.clear(); }

private:
    std::uint64_t _nextId = 1;
    std::vector<std::pair<std::uint64_t, Handler>> _handlers;
};

}  // namespace Sdk::Ads
