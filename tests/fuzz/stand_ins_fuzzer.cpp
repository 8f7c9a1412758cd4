// The SDK stand-ins' files in the data folder: sdk/house_ads.json, sdk/game_services.json and
// sdk/notifications.json. The first byte picks the file, the rest is its text.

#include "fuzz/fuzz_target.h"

#include "fakes/temp_folder.h"

#include "sdk/ads/house_ads_settings.h"
#include "sdk/gameservices/local_game_services_settings.h"
#include "sdk/notifications/desktop_notifications.h"

#include "engine/data_folder.h"
#include "engine/log.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

SKYHOP_FUZZ_TARGET(StandIns)
{
    Engine::Log::SetEcho(false);
    if (size == 0) return 0;
    const std::uint8_t which = data[0] % 3;
    const std::string_view text = FuzzTargets::Text(data + 1, size - 1);
    if (which < 2) {
        nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded()) return 0;
        if (which == 0)
            (void)Sdk::Ads::HouseAdsSettings::FromJson(json, "sdk/house_ads.json");
        else
            (void)Sdk::GameServices::LocalGameServicesSettings::FromJson(json, "sdk/game_services.json");
        return 0;
    }
    // The notifications file is read from disk, and a damaged one is moved aside: a folder of
    // this process, emptied after every input.
    static const SkyhopTest::TempFolder scratch("skyhop_fuzz_notifications");
    const std::filesystem::path& folder = scratch.Path();
    const std::filesystem::path file = folder / "notifications.json";
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    {
        Sdk::Notifications::DesktopNotifications plugin(file);
        (void)plugin.Pending().size();
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(entry.path(), ec);
    return 0;
}
