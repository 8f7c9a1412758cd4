#pragma once
// Runs commands one after another on its own persistent scene object, which it destroys when
// the list is done or a command fails. Subclasses add their commands in their constructor;
// the sequence starts as soon as the component is set up.
//
//   Core::SequenceCommand::Create<StartupSequence>();

#include "core/commands/base_command.h"
#include "core/di_behaviour.h"

#include "engine/game_object.h"

#include <memory>
#include <vector>

namespace Core {

class SequenceCommand : public DIBehaviour {
public:
    // A new object named "SequenceCommand" carrying a T.
    template <class T> static T* Create() { return Engine::GameObject::Create("SequenceCommand")->AddComponent<T>(); }

    void AddCommand(std::unique_ptr<BaseCommand> command) { _commands.push_back(std::move(command)); }
    void Execute() { NextCommand(); }
    void NextCommand();
    void OnCommandComplete(bool success);
    void OnAppInitialized() override;

    std::size_t PendingCount() const { return _commands.size(); }

private:
    std::vector<std::unique_ptr<BaseCommand>> _commands;
    std::unique_ptr<BaseCommand> _current;                // kept alive until it completes
    std::vector<std::unique_ptr<BaseCommand>> _finished;  // freed with the sequence
};

}  // namespace Core
