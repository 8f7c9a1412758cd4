#pragma once
// A step of a command sequence: Execute does the work and DispatchComplete reports the outcome
// to the Complete listeners.

#include <functional>
#include <string>
#include <vector>

namespace Core {

class BaseCommand {
public:
    virtual ~BaseCommand() = default;

    // Listens to the command's completion (true on success).
    void AddCompleteListener(std::function<void(bool)> listener) { _complete.push_back(std::move(listener)); }
    bool HasCompleteListeners() const { return !_complete.empty(); }

    // Raises Complete when it has any listener.
    virtual void DispatchComplete(bool success);
    virtual void Execute() { }
    // The command's text form: its class name.
    virtual std::string ToString() const;

private:
    std::vector<std::function<void(bool)>> _complete;
};

}  // namespace Core
