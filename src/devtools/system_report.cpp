/*
 * Reads facts about the machine and the run from the engine's static accessors into one ordered
 * JSON object, then masks the finished tree so that every section is covered.
 */
#include "devtools/system_report.h"

#include "devtools/report_secrets.h"

#include "sdk/appmetrica/secret_text.h"

#include "engine/device_info.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "engine/time.h"

nlohmann::ordered_json SystemReport::Categories(const ReportSecrets& secrets)
{
    using Engine::DeviceInfo;
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    // The install id is masked here directly, so it is hidden even if `secrets` does not hold it.
    report["Device"] = {
        {"Model", DeviceInfo::DeviceModel()},
        {"OperatingSystem", DeviceInfo::OperatingSystem()},
        {"SystemMemoryMb", DeviceInfo::SystemMemoryMb()},
        {"ProcessorCount", DeviceInfo::ProcessorCount()},
        {"InstallId", Sdk::MaskSecret(DeviceInfo::InstallId())},
    };
    report["Application"] = {
        {"Platform", DeviceInfo::PlatformName()},
        {"PackageIdentifier", DeviceInfo::PackageIdentifier()},
        {"SystemLanguage", DeviceInfo::SystemLanguage()},
        {"Locale", DeviceInfo::SystemLocaleCode()},
    };
    nlohmann::ordered_json display = {{"Width", Engine::Screen::Width()}, {"Height", Engine::Screen::Height()}};
    // Density and the headless flag are read from the current runtime; without one the two keys
    // are left out, while width and height are still reported.
    if (Engine::Runtime::HasCurrent()) {
        display["PixelDensity"] = Engine::Runtime::Current().PixelDensity();
        display["Headless"] = Engine::Runtime::Current().Headless();
    }
    report["Display"] = display;
    report["Run"] = {
        {"RealtimeSinceStartup", Engine::Time::RealtimeSinceStartupAsDouble()},
        {"GameTime", Engine::Time::TimeAsDouble()},
        {"TimeScale", Engine::Time::TimeScale()},
        {"FrameCount", Engine::Time::FrameCount()},
    };
    // Facts may quote a secret (a model name will not, but the report is text like any other).
    secrets.MaskJson(report);
    return report;
}
