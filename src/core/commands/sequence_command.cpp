/*
 * Each command's completion starts the next one, so the list advances through callbacks rather
 * than a loop. An empty list or a failed command ends the run by destroying the game object.
 */
#include "core/commands/sequence_command.h"

#include "engine/log.h"

namespace Core {

void SequenceCommand::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    GetGameObject().DontDestroyOnLoad();
    NextCommand();
}

void SequenceCommand::NextCommand()
{
    if (_commands.empty()) {
        _commands.clear();
        Engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    std::unique_ptr<BaseCommand> command = std::move(_commands.front());
    Engine::Log::Info("Next command => {}", command->ToString());
    _commands.erase(_commands.begin());
    BaseCommand* raw = command.get();
    // The previous command may still be on the call stack (it completed synchronously).
    if (_current) _finished.push_back(std::move(_current));
    _current = std::move(command);
    // The listener goes on before Execute because a command may complete inside that call; added
    // later, it would miss the result and the sequence would stall.
    raw->AddCompleteListener([this](bool success) { OnCommandComplete(success); });
    raw->Execute();
}

void SequenceCommand::OnCommandComplete(bool success)
{
    if (success) {
        NextCommand();
        return;
    }
    _commands.clear();
    Engine::GameObject::Destroy(&GetGameObject());
}

}  // namespace Core
