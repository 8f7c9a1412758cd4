#include "core/services/delayed_call_service.h"

#include "engine/log.h"
#include "engine/time.h"

namespace Core::Services {

void DelayedCallService::DelayedCall(float delay, const DelayedCallback& callback, bool checkNull)
{
    delayedCalls.push_back({checkNull, Engine::Time::RealtimeSinceStartup() + delay, callback, ++_queued});
    DalayedCallsCount = static_cast<std::int32_t>(delayedCalls.size());
}

void DelayedCallService::DoInMainThread(const DelayedCallback& callback)
{
    delayedCalls.push_back({false, 0.0f, callback, ++_queued});
    DalayedCallsCount = static_cast<std::int32_t>(delayedCalls.size());
}

void DelayedCallService::RemoveDelayedCallsTo(const DelayedCallback& callback)
{
    for (std::size_t i = 0; i < delayedCalls.size();) {
        if (delayedCalls[i].DelCallback == callback)
            delayedCalls.erase(delayedCalls.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void DelayedCallService::Update()
{
    // A callback may queue or remove calls during the walk, so the length is read again at every
    // step; what was queued after the walk began waits for the next frame.
    const std::uint64_t walkStart = _queued;
    std::size_t i = 0;
    for (; i < delayedCalls.size();) {
        if (delayedCalls[i].Queued > walkStart || delayedCalls[i].Delay > Engine::Time::RealtimeSinceStartup()) {
            ++i;
            continue;
        }
        DelayedCallback callback = std::move(delayedCalls[i].DelCallback);
        bool checkNull = delayedCalls[i].CheckNull;
        delayedCalls.erase(delayedCalls.begin() + static_cast<std::ptrdiff_t>(i));
        // A freed engine object cannot be called at all, so it is dropped even without the check.
        if (!callback || (checkNull && callback.IsTargetGone()) || callback.IsTargetFreed()) {
            Engine::Log::Write(Engine::LogLevel::Info,
                "sorry delaycall listener are unavalible at the moment, please send sms or call again later");
            continue;
        }
        callback();
    }
    DalayedCallsCount = static_cast<std::int32_t>(delayedCalls.size());
}

}  // namespace Core::Services
