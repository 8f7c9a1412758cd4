#pragma once
// Keeps a routine waiting while `keepWaiting` answers true, for at most `timeout` seconds of
// game time (scaled: a zero time scale stops its clock). At the deadline the wait ends and the
// optional result's error becomes "Operation timed out". Note that the predicate is a
// condition to go on waiting, not a condition to stop.

#include "core/operation_result.h"

#include "engine/routine.h"

#include <functional>

namespace Core::Instructions {

class WaitUntilWithTimeout final : public Engine::WaitInstruction {
public:
    // `result`, when given, is reset now and must outlive the wait.
    WaitUntilWithTimeout(std::function<bool()> keepWaiting, float timeout, IOperationResult* result = nullptr);
    bool KeepWaiting() override;

private:
    std::function<bool()> _keepWaiting;
    double _deadline;
    IOperationResult* _result;
};

}  // namespace Core::Instructions
