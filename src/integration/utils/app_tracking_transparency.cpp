/*
 * Asks for tracking permission through a replaceable platform object: a real prompt where the SDK
 * has one, otherwise a dummy that answers NotDetermined. The prompt's text status comes back
 * through a receiver component, which is given the callback; the asynchronous form wraps the same
 * request in a future.
 */
#include "integration/utils/app_tracking_transparency.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "integration/utils/app_tracking_transparency_behaviour.h"
#include "sdk/tracking/tracking_prompt.h"

namespace Orbel::Client::Integration::Runtime::Utils {
namespace {

std::unique_ptr<IAppTrackingTransparency>& PlatformSlot()
{
    static std::unique_ptr<IAppTrackingTransparency> platform;
    return platform;
}

}  // namespace

void AppTrackingTransparencyDummy::RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool)
{
    // Answers before returning, so callers must be ready for the callback to run inside the
    // request.
    if (callback) callback(TrackingAuthorizationStatus::NotDetermined);
}

void AppTrackingTransparencyPrompt::RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow)
{
    Engine::GameObject* receiver = Engine::GameObject::Create("AppTrackingTransparency");
    receiver->DontDestroyOnLoad();
    auto* behaviour = receiver->AddComponent<AppTrackingTransparencyBehaviour>();
    // Set before the request below, so an immediate answer finds its callback.
    behaviour->SetCallback(std::move(callback));
    // The answer may come after the receiver is gone; the weak reference lets the lambda drop it
    // and not touch a dead component.
    Engine::WeakRef<AppTrackingTransparencyBehaviour> weak(behaviour);
    Sdk::Tracking::TrackingPrompt::RequestAuthorization(
        [weak](const std::string& status) {
            if (AppTrackingTransparencyBehaviour* b = weak.Get(); b && !b->IsDestroyed())
                b->OnTrackingAuthorizationStatusReceived(status);
        },
        forceShow);
}

IAppTrackingTransparency& AppTrackingTransparency::Platform()
{
    auto& slot = PlatformSlot();
    // Also true after SetPlatform(nullptr), which makes the next use choose again.
    if (!slot) {
        if (Sdk::Tracking::TrackingPrompt::HasPrompt())
            slot = std::make_unique<AppTrackingTransparencyPrompt>();
        else
            slot = std::make_unique<AppTrackingTransparencyDummy>();
    }
    return *slot;
}

void AppTrackingTransparency::SetPlatform(std::unique_ptr<IAppTrackingTransparency> platform)
{
    PlatformSlot() = std::move(platform);
}

void AppTrackingTransparency::RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow)
{
    Platform().RequestTrackingAuthorization(std::move(callback), forceShow);
}

std::shared_future<TrackingAuthorizationStatus> AppTrackingTransparency::RequestTrackingAuthorizationAsync(bool forceShow)
{
    struct Source {
        std::promise<TrackingAuthorizationStatus> promise;
        bool set = false;
    };
    // Held by shared_ptr so the lambda stays copyable, which a captured std::promise would
    // prevent.
    auto source = std::make_shared<Source>();
    std::shared_future<TrackingAuthorizationStatus> result = source->promise.get_future().share();
    RequestTrackingAuthorization(
        [source](TrackingAuthorizationStatus status) {
            // The first answer wins; a second set_value would throw std::future_error.
            if (source->set) return;
            source->set = true;
            source->promise.set_value(status);
        },
        forceShow);
    return result;
}

}  // namespace Orbel::Client::Integration::Runtime::Utils
