#pragma once
// The application's identity strings, all authored.

#include "core/settings/i_settings.h"

#include <string>

namespace Core::Settings {

class ApplicationSettings final : public ISettings {
public:
    std::string androidBundle;
    std::string androidLeaderBoardRatingName;
    std::string appLink;
    std::string appMetricApiKey;  // an SDK key: never logged
    std::string appVersion = "0.0.0";
    std::string appVersionCode;
    std::string appVersionPun;
    std::string deployHash;
    std::string deployHashPrefix;
    std::string deployVersion;
    std::string iosAppleId;
    std::string privacyPolicyUrl;  // the privacy-policy page, opened in the system browser
    bool production = false;       // true removes the developer tools at start
    std::string supportEmail;
};

}  // namespace Core::Settings
