// Settings assets (assets/settings/*.json) and the animation settings they name: read, or
// refused as damaged with an exception the container turns into one line.

#include "fuzz/fuzz_target.h"

#include "fakes/temp_folder.h"

#include "core/attributes/injectable.h"
#include "core/settings/settings_reader.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <exception>
#include <filesystem>

SKYHOP_FUZZ_TARGET(Settings)
{
    Engine::Log::SetEcho(false);
    // Paths inside the settings (levels, catalogues) resolve in an empty folder: the fuzzer
    // reads the settings themselves, not the files of the machine.
    static const SkyhopTest::TempFolder root("skyhop_fuzz_settings_assets");
    static const bool rooted = [] {
        Engine::Resources::SetAssetsRoot(root.Path());
        return true;
    }();
    (void)rooted;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(FuzzTargets::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        (void)Core::Settings::SettingsReader::ReadAsset(json);
    } catch (const std::exception&) {
    }
    try {
        (void)Core::Settings::SettingsReader::ReadAnimationSettings(json);
    } catch (const std::exception&) {
    }
    return 0;
}
