/*
 * Builds the ad settings from JSON by starting with the struct's defaults and overwriting only the
 * fields that are present and of the right type. Load reads the file and parses it, then FromJson
 * takes the top-level values and hands the object of each ad kind to ReadKind, which takes its
 * numbers through ReadFloat. The source text passed down this path serves only to name the input
 * in the error log.
 */
#include "sdk/ads/house_ads_settings.h"

#include "engine/log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Sdk::Ads {
namespace {

// Leaves the field untouched when the key is missing or of the wrong type, so the caller must pass
// one that already holds its default. The range is the caller's concern.
void ReadFloat(const nlohmann::json& j, const char* key, float& field, std::string_view source)
{
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number())
        field = it->get<float>();
    else
        Engine::Log::Error("[HouseAds] {}: \"{}\" should be a number; the default is kept", source, key);
}

void ReadKind(const nlohmann::json& j, const char* key, HouseAdKindSettings& kind, std::string_view source)
{
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) {
        Engine::Log::Error("[HouseAds] {}: \"{}\" should be an object; the defaults are kept", source, key);
        return;
    }
    ReadFloat(*it, "fillRate", kind.fillRate, source);
    ReadFloat(*it, "latencySeconds", kind.latencySeconds, source);
    ReadFloat(*it, "countdownSeconds", kind.countdownSeconds, source);
    // Out-of-range numbers are corrected without a log line: a fillRate of 1.5 becomes 1.0 and a
    // latency of -2 becomes 0.
    kind.fillRate = std::clamp(kind.fillRate, 0.0f, 1.0f);
    kind.latencySeconds = std::max(kind.latencySeconds, 0.0f);
    kind.countdownSeconds = std::max(kind.countdownSeconds, 0.0f);
    auto f = it->find("failure");
    if (f == it->end()) return;
    // A value that is not a string takes the same error branch as an unknown name; the mode then
    // stays as it was, while the numbers read above remain in force.
    std::string name = f->is_string() ? f->get<std::string>() : std::string();
    if (name == "none")
        kind.failure = HouseAdFailure::None;
    else if (name == "no_fill")
        kind.failure = HouseAdFailure::NoFill;
    else if (name == "never_arrive")
        kind.failure = HouseAdFailure::NeverArrive;
    else if (name == "display_fail")
        kind.failure = HouseAdFailure::DisplayFail;
    else
        Engine::Log::Error(
            "[HouseAds] {}: {}.failure should be none, no_fill, never_arrive or display_fail", source, key);
}

}  // namespace

const char* HouseAdsSettings::FailureName(HouseAdFailure failure)
{
    switch (failure) {
    case HouseAdFailure::None:
        return "none";
    case HouseAdFailure::NoFill:
        return "no_fill";
    case HouseAdFailure::NeverArrive:
        return "never_arrive";
    case HouseAdFailure::DisplayFail:
        return "display_fail";
    }
    return "none";
}

HouseAdsSettings HouseAdsSettings::FromJson(const nlohmann::json& json, std::string_view source)
{
    HouseAdsSettings s;
    if (!json.is_object()) {
        Engine::Log::Error("[HouseAds] {}: not a JSON object; the defaults are used", source);
        return s;
    }
    ReadFloat(json, "initDelaySeconds", s.initDelaySeconds, source);
    s.initDelaySeconds = std::max(s.initDelaySeconds, 0.0f);
    if (auto it = json.find("seed"); it != json.end()) {
        // Parsed from text, -1 and 1.0 both fail this test and keep the default seed.
        if (it->is_number_unsigned())
            s.seed = it->get<std::uint32_t>();
        else
            Engine::Log::Error("[HouseAds] {}: \"seed\" should be a whole number >= 0", source);
    }
    ReadKind(json, "interstitial", s.interstitial, source);
    ReadKind(json, "rewarded", s.rewarded, source);
    ReadKind(json, "banner", s.banner, source);
    return s;
}

HouseAdsSettings HouseAdsSettings::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // The false turns off parse exceptions, so bad text comes back as a discarded value that has
    // to be tested before use.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        Engine::Log::Error("[HouseAds] {} is not valid JSON; the default ad behaviour is used", file.string());
        return {};
    }
    Engine::Log::Info("[HouseAds] Development settings from {}", file.string());
    return FromJson(json, file.string());
}

}  // namespace Sdk::Ads
