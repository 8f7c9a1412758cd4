/*
 * Fixes the deadline at construction and tests it on every poll before the predicate.
 */
#include "core/instructions/wait_until_with_timeout.h"

#include "engine/time.h"

#include <stdexcept>

namespace Core::Instructions {

WaitUntilWithTimeout::WaitUntilWithTimeout(std::function<bool()> keepWaiting, float timeout, IOperationResult* result)
    : _keepWaiting(std::move(keepWaiting))
    , _deadline(Engine::Time::TimeAsDouble() + timeout)
    , _result(result)
{
    if (_result) _result->Reset();
}

bool WaitUntilWithTimeout::KeepWaiting()
{
    // From the deadline on the predicate is not asked, so a condition met only then still times
    // out. An empty predicate ends the wait early without an error.
    if (Engine::Time::TimeAsDouble() < _deadline) return _keepWaiting && _keepWaiting();
    if (_result) _result->SetError(std::make_exception_ptr(std::runtime_error("Operation timed out")));
    return false;
}

}  // namespace Core::Instructions
