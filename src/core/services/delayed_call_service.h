#pragma once
// The delayed-call queue. Due calls run in the order they were queued, each once, from the
// service's per-frame update. `DalayedCallsCount` (spelled as callers know it) is the queue
// length as last counted: adding updates it at once, removing only at the next update.
// A walk runs only the calls queued before it began; what its callbacks queue runs at the next
// frame's walk at the earliest, so a call that queues itself runs once a frame, not for ever.

#include "core/attributes/injection_alias.h"
#include "core/services/delayed_callback_item.h"
#include "core/services/service.h"

#include <vector>

namespace Core::Services {

class DelayedCallService final : public Service, public IDelayedCallService {
    CORE_INJECTION_ALIAS(IDelayedCallService)

public:
    void DelayedCall(float delay, const DelayedCallback& callback, bool checkNull) override;
    void DoInMainThread(const DelayedCallback& callback) override;
    void RemoveDelayedCallsTo(const DelayedCallback& callback) override;

    void Update() override;

    std::int32_t DalayedCallsCount = 0;

private:
    std::vector<DelayedCallbackItem> delayedCalls;
    std::uint64_t _queued = 0;
};

}  // namespace Core::Services
