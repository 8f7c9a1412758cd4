#pragma once
// The tracking-authorization request the ads start-up waits for.
//
// The platform implementation is chosen when the class is first used: where the platform has a
// prompt, the request goes to it and the answer comes back through an
// AppTrackingTransparencyBehaviour; elsewhere (Android, the desktop) the callback is called at
// once, inside the request, with NotDetermined.

#include "integration/utils/tracking_authorization_status.h"

#include <future>
#include <memory>

namespace Orbel::Client::Integration::Runtime::Utils {

class IAppTrackingTransparency {
public:
    virtual ~IAppTrackingTransparency() = default;
    virtual void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow) = 0;
};

// Answers NotDetermined at once, synchronously.
class AppTrackingTransparencyDummy final : public IAppTrackingTransparency {
public:
    void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow) override;
};

// Asks the platform's prompt; its answer arrives by status name through a receiver object.
class AppTrackingTransparencyPrompt final : public IAppTrackingTransparency {
public:
    void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow) override;
};

class AppTrackingTransparency {
public:
    static void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow);
    // A result that completes with the first answer; later answers are ignored.
    static std::shared_future<TrackingAuthorizationStatus> RequestTrackingAuthorizationAsync(bool forceShow);

    // The implementation in use (chosen on first use), and a replacement for tests.
    static IAppTrackingTransparency& Platform();
    static void SetPlatform(std::unique_ptr<IAppTrackingTransparency> platform);
};

}  // namespace Orbel::Client::Integration::Runtime::Utils
