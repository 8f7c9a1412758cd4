/*
 * Creates the analytics service on Awake and keeps its pointer for callers.
 */
#include "core/analytics/analytics_subsystem.h"

namespace Core::Subsystems {

void AnalyticsSubsystem::Awake() { _analyticsService = AddService<Services::AnalyticsService>(); }

}  // namespace Core::Subsystems
