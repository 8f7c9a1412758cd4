#pragma once
// Keeps a routine waiting until an asynchronous scene load is done.

#include "engine/routine.h"
#include "engine/scene_manager.h"

#include <memory>

namespace Core::Instructions {

class WaitAsyncOperationIsDone final : public Engine::WaitInstruction {
public:
    explicit WaitAsyncOperationIsDone(std::shared_ptr<Engine::AsyncOperation> operation)
        : _operation(std::move(operation))
    {
    }
    bool KeepWaiting() override { return _operation && !_operation->IsDone(); }

private:
    std::shared_ptr<Engine::AsyncOperation> _operation;
};

}  // namespace Core::Instructions
