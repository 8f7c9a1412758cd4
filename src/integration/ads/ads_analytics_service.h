#pragma once
// Turns the ads service's callbacks into analytics events for every destination: availability,
// start and outcome of each ad.

namespace Orbel::Client::Integration::Runtime::Ads {

class AdsAnalyticsService {
public:
    // Appends its three handlers to the ads service's callbacks (earlier subscribers stay).
    void Init();
};

}  // namespace Orbel::Client::Integration::Runtime::Ads
