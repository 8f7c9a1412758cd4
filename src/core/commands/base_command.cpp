#include "core/commands/base_command.h"

#include "engine/type_name.h"

namespace Core {

void BaseCommand::DispatchComplete(bool success)
{
    if (_complete.empty()) return;
    // A copy: a listener may start the next command, which adds listeners of its own.
    auto listeners = _complete;
    for (auto& listener : listeners) listener(success);
}

std::string BaseCommand::ToString() const { return Engine::TypeNameOf(*this); }

}  // namespace Core
