#include "devtools/sdk_state.h"

#include "devtools/report_secrets.h"

#include "integration/analytics/app_metrica_ext.h"
#include "sdk/ads/house_ads_sdk.h"
#include "sdk/appsflyer/apps_flyer.h"
#include "sdk/haptics/desktop_haptics.h"
#include "sdk/notifications/desktop_notifications.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

// Taken when the program's static objects are made: the start of this session.
const std::int64_t SESSION_START
    = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();

// A file that cannot be opened reads as empty text, which SessionEvents turns into no events.
// Binary mode keeps the bytes as written.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string AdKindLine(const char* kind, const Sdk::Ads::HouseAdKindSettings& settings)
{
    return fmt::format("{}: fill {:.0f}%, latency {:.1f} s, failure {}, countdown {:.0f} s", kind,
        settings.fillRate * 100, settings.latencySeconds, Sdk::Ads::HouseAdsSettings::FailureName(settings.failure),
        settings.countdownSeconds);
}

}  // namespace

std::int64_t SdkState::SessionStartMilliseconds() { return SESSION_START; }

std::vector<std::string> SdkState::SessionEvents(
    const std::string& destination, const std::string& fileText, std::int64_t sinceMilliseconds)
{
    std::vector<std::string> events;
    std::istringstream lines(fileText);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions switched off, malformed text comes back as a discarded value instead of
        // throwing.
        const auto json = nlohmann::ordered_json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) continue;  // a cut last line of a killed run
        // A line with no timestamp counts as time 0 and so is dropped for any positive start time.
        if (json.value("timestamp", std::int64_t{0}) < sinceMilliseconds) continue;
        std::string text = destination + " ";
        // A line without an "event" key is shown as an error with its message, which is empty when
        // absent.
        if (json.contains("event")) {
            text += json.value("event", std::string("?"));
            if (json.contains("parameters") && !json["parameters"].is_null()) text += " " + json["parameters"].dump();
        } else {
            text += "error " + json.value("message", std::string());
        }
        events.push_back(std::move(text));
    }
    // Drops from the front, so with 250 events the first 50 go and the newest 200 stay. The limit
    // holds per call, so each destination gets its own 200.
    if (events.size() > MAX_EVENTS) events.erase(events.begin(), events.end() - MAX_EVENTS);
    return events;
}

SdkState SdkState::Collect(const ReportSecrets& secrets)
{
    using Orbel::Client::Integration::Runtime::Analytics::AppMetricaExt;
    SdkState state;

    Sdk::Ads::HouseAdsSdk& ads = Sdk::Ads::HouseAdsSdk::Shared();
    const Sdk::Ads::HouseAdsSettings& settings = ads.GetSettings();
    state.adSettings.push_back(fmt::format("initialised: {}, init delay {:.1f} s, muted: {}", ads.IsInitialized(),
        settings.initDelaySeconds, ads.IsMuted()));
    state.adSettings.push_back(AdKindLine("interstitial", settings.interstitial));
    state.adSettings.push_back(AdKindLine("rewarded", settings.rewarded));
    state.adSettings.push_back(AdKindLine("banner", settings.banner));
    for (const std::string& line : ads.MediationDebuggerLines()) state.adUnits.push_back(secrets.Mask(line));

    if (AppMetricaExt::IsInitialized()) {
        Sdk::AppMetrica::AppMetricaStandIn& metrica = AppMetricaExt::StandIn();
        std::string text = metrica.File().empty() ? std::string() : ReadFile(metrica.File());
        // Lines still in memory are appended after the file's, so one parse covers both and keeps
        // them in order.
        text += metrica.Buffered();
        for (std::string& line : SessionEvents("AppMetrica", text, SESSION_START))
            state.analyticsEvents.push_back(secrets.Mask(line));
    }
    if (Sdk::AppsFlyer::AppsFlyer::IsStarted()) {
        for (std::string& line : SessionEvents("AppsFlyer", ReadFile(Sdk::AppsFlyer::AppsFlyer::File()), SESSION_START))
            state.analyticsEvents.push_back(secrets.Mask(line));
        // Only the number of buffered lines is used here, so they appear as one summary line after
        // the events.
        if (const std::size_t pending = Sdk::AppsFlyer::AppsFlyer::PendingLines())
            state.analyticsEvents.push_back(
                fmt::format("AppsFlyer: {} more event(s) buffered, not yet written", pending));
    }

    for (const std::string& line : Sdk::Notifications::DesktopNotifications::Shared().DebugLines())
        state.reminders.push_back(line);

    const Sdk::Haptics::DesktopHaptics& haptics = Sdk::Haptics::DesktopHaptics::Shared();
    state.hapticsSummary = haptics.Summary();
    for (const Sdk::Haptics::HapticPulse& pulse : haptics.Recent())
        state.recentPulses.push_back(
            fmt::format("frame {}: {}", pulse.frame, Sdk::Haptics::HapticPulseKindName(pulse.kind)));
    return state;
}
