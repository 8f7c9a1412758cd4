#pragma once

#include "core/services/i_delayed_call_service.h"

#include <cstdint>

namespace Core::Services {

// One queued delayed call.
struct DelayedCallbackItem {
    bool CheckNull = false;  // skip the call when the callback's target is gone
    float Delay = 0;         // due time, in real seconds since start-up (not a duration)
    DelayedCallback DelCallback;
    std::uint64_t Queued = 0;  // order of queueing: a walk runs only what was queued before it began
};

}  // namespace Core::Services
