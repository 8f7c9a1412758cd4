#pragma once
// The framework's analytics subsystem: holds Core::Services::AnalyticsService. App does not
// create it in this game; it is there for a configuration that wants the fan-out.

#include "core/analytics/framework_analytics_service.h"
#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class AnalyticsSubsystem final : public Subsystem {
public:
    void Awake() override;
    Services::AnalyticsService* GetAnalyticsService() const { return _analyticsService; }

private:
    Services::AnalyticsService* _analyticsService = nullptr;
};

}  // namespace Core::Subsystems
