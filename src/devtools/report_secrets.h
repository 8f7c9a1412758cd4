#pragma once
// The secrets a bug report must never carry in the clear: the SDK keys and application ids of
// the settings, the ad unit ids and the install id. A report is built from free text (the
// tester's description, log lines, system facts), so masking works on text: every occurrence of
// a known secret is replaced by its masked form (Sdk::MaskSecret: stars and the last four
// characters), which still tells two keys apart without revealing either.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Core::Settings {
class ApplicationSettings;
}
namespace Orbel::Client::Integration::Runtime::Settings {
class IntegrationSettings;
}

class ReportSecrets {
public:
    // Secrets shorter than this are ignored: masking "1" or "abc" would garble ordinary text,
    // and nothing that short is a key.
    static constexpr std::size_t MIN_SECRET_LENGTH = 6;

    // The running game's secrets: the application settings' key, the integration settings'
    // keys and ids (when the layer has loaded them) and the install id.
    static ReportSecrets FromRunningGame();

    void Add(std::string_view secret);
    void AddApplicationSettings(const Core::Settings::ApplicationSettings& settings);
    void AddIntegrationSettings(const Orbel::Client::Integration::Runtime::Settings::IntegrationSettings& settings);

    // `text` with every known secret masked; longer secrets first, so a secret that contains
    // another is masked whole.
    std::string Mask(std::string_view text) const;
    // Masks every string value (and object key) of `json`, in place.
    void MaskJson(nlohmann::ordered_json& json) const;

    const std::vector<std::string>& Secrets() const { return _secrets; }

private:
    std::vector<std::string> _secrets;  // longest first
};
