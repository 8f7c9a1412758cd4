#pragma once
// Counts whole seconds of session time and of gameplay time into the player data. Both
// counters run on scaled game time; gameplay time stands still while a dialog is displayed.
// The service has no operations of its own beyond the service interface.

namespace Core::Services {

class ITimeService {
public:
    virtual ~ITimeService() = default;
};

}  // namespace Core::Services
