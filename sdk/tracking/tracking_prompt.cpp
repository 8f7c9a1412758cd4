/*
 * Counts and logs each authorization request and calls the answer, if one was given, before
 * returning; `forceShow` changes only the log line.
 */
#include "sdk/tracking/tracking_prompt.h"

#include "engine/log.h"

namespace Sdk::Tracking {
namespace {
int g_requests = 0;
}

void TrackingPrompt::RequestAuthorization(Answer answer, bool forceShow)
{
    ++g_requests;
    Engine::Log::Info(
        "[Tracking] No tracking prompt on this platform (force show: {}): NotDetermined", Engine::BoolText(forceShow));
    if (answer) answer("NotDetermined");
}

bool TrackingPrompt::HasPrompt() { return false; }
int TrackingPrompt::Requests() { return g_requests; }

}  // namespace Sdk::Tracking
