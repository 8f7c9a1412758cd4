#pragma once

#include "core/services/i_delayed_call_service.h"

namespace Core::Services {

// One queued delayed call.
struct DelayedCallbackItem {
    bool CheckNull = false;  // skip the call when the callback's target is gone
    float Delay = 0;         // due time, in real seconds since start-up (not a duration)
    DelayedCallback DelCallback;
};

}  // namespace Core::Services
