#pragma once
// Runs callbacks later: after a delay in real seconds (which keeps running while the game is
// paused or its time scale is 0), or at the next frame update.

#include "core/delegate.h"

namespace Core::Services {

using DelayedCallback = Core::Delegate<void()>;

class IDelayedCallService {
public:
    virtual ~IDelayedCallService() = default;
    // Runs `callback` once `delay` seconds of real time have passed. With `checkNull`, the call
    // is dropped if the callback's target object is gone by then.
    virtual void DelayedCall(float delay, const DelayedCallback& callback, bool checkNull) = 0;
    // Runs `callback` at the next frame update.
    virtual void DoInMainThread(const DelayedCallback& callback) = 0;
    // Removes every queued call to `callback` (same target object and method).
    virtual void RemoveDelayedCallsTo(const DelayedCallback& callback) = 0;
};

}  // namespace Core::Services
