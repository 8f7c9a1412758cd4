#pragma once
// The local player profile of the desktop game service and how its sign-in behaves, for
// development. Read from sdk/game_services.json in the data folder when it exists, so a tester
// can make sign-in fail without a rebuild:
//
//   {"playerId": "local-player", "displayName": "You", "signInResult": "NetworkError"}
//
// "signInResult" is the status every sign-in answers with: "Success" (the default) or any
// failure the platform reports (see SignInStatusName). Missing fields keep their defaults; a
// damaged file, or an unknown status, logs one error naming it and the defaults are used.
//
// "rivals" lists the other players the local boards start with, so a tester sees a ranking:
// [{"name": "Mika", "score": 420}, ...]. Read from the folder (Load), the settings have a dozen
// fixed ones unless the file names its own (an empty list plays alone). They join every board
// at each sign-in; a board keeps each one's best.

#include "sdk/gameservices/game_services_client.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include <cstdint>
#include <vector>

namespace Sdk::GameServices {

struct LocalGameServicesSettings {
    static constexpr const char* FILE_NAME = "sdk/game_services.json";

    struct Rival {
        std::string name;
        std::int64_t score = 0;
    };

    Player player{"local-player", "You"};
    SignInStatus signInResult = SignInStatus::Success;
    std::vector<Rival> rivals;  // none unless read from the folder (tests build their own)

    static std::vector<Rival> DefaultRivals();

    static LocalGameServicesSettings Load(const std::filesystem::path& file);
    static LocalGameServicesSettings FromJson(const nlohmann::json& json, std::string_view source);
};

}  // namespace Sdk::GameServices
