/*
 * Converts sign-in statuses to and from text and builds the settings from a JSON file. Load deals
 * with the file itself and hands the parsed object to FromJson, which checks the fields. The
 * result is all or nothing: one bad field discards the whole file's values, and the caller still
 * gets usable defaults.
 */
#include "sdk/gameservices/local_game_services_settings.h"

#include "engine/log.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Sdk::GameServices {
namespace {

// Both functions below treat the index as the numeric SignInStatus value, so the order here has to
// follow the enum.
constexpr std::array<const char*, 8> STATUS_NAMES = {"Success", "InternalError", "DeveloperError", "NetworkError",
    "NotAuthenticated", "Canceled", "AlreadyInProgress", "UiSignInRequired"};

}  // namespace

const char* SignInStatusName(SignInStatus status)
{
    auto i = static_cast<std::size_t>(status);
    return i < STATUS_NAMES.size() ? STATUS_NAMES[i] : "Unknown";
}

std::optional<SignInStatus> ParseSignInStatus(std::string_view name)
{
    // The match is exact, including case: "networkerror" finds nothing.
    for (std::size_t i = 0; i < STATUS_NAMES.size(); ++i)
        if (name == STATUS_NAMES[i]) return static_cast<SignInStatus>(i);
    return std::nullopt;
}

std::vector<LocalGameServicesSettings::Rival> LocalGameServicesSettings::DefaultRivals()
{
    return {{"Mika", 1250}, {"Juno", 980}, {"Pip", 760}, {"Sora", 610}, {"Kenji", 480}, {"Lumi", 390}, {"Otto", 300},
        {"Rin", 220}, {"Bea", 150}, {"Taro", 90}, {"Nell", 45}, {"Yuki", 12}};
}

LocalGameServicesSettings LocalGameServicesSettings::Load(const std::filesystem::path& file)
{
    // With the error code, a failed check doesn't throw; it returns false and is handled like a
    // missing file.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        LocalGameServicesSettings settings;
        settings.rivals = DefaultRivals();
        return settings;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Passing false turns parse exceptions off, so bad text yields a discarded value. A file that
    // can't be read gives empty text and ends up there too.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Engine::Log::Error("[GameServices] {} is not a JSON object; using the default local player", file.string());
        return FromJson(nlohmann::json::object(), file.string());
    }
    return FromJson(json, file.string());
}

LocalGameServicesSettings LocalGameServicesSettings::FromJson(const nlohmann::json& json, std::string_view source)
{
    LocalGameServicesSettings settings;
    settings.rivals = DefaultRivals();
    // An absent key counts as fine and leaves the field alone; a value that is not a string, or is
    // empty, fails.
    auto text = [&](const char* key, std::string& field) {
        auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_string() || it->get<std::string>().empty()) return false;
        field = it->get<std::string>();
        return true;
    };
    // Values go into a copy so that `settings` stays untouched as the fallback. A valid playerId
    // next to an unknown signInResult is dropped along with it.
    LocalGameServicesSettings parsed = settings;
    bool ok = text("playerId", parsed.player.id) && text("displayName", parsed.player.displayName);
    if (ok) {
        auto it = json.find("signInResult");
        if (it != json.end()) {
            std::optional<SignInStatus> status
                = it->is_string() ? ParseSignInStatus(it->get<std::string>()) : std::nullopt;
            if (status)
                parsed.signInResult = *status;
            else
                ok = false;
        }
    }
    if (ok) {
        auto it = json.find("rivals");
        if (it != json.end()) {
            ok = it->is_array();
            std::vector<Rival> rivals;
            // When the value is not an array the loop runs over an empty one, and `ok` stays
            // false.
            for (const nlohmann::json& rival : ok ? *it : nlohmann::json::array()) {
                auto name = rival.is_object() ? rival.find("name") : rival.end();
                auto score = rival.is_object() ? rival.find("score") : rival.end();
                // The object test comes first so that the iterators are used only on a real
                // object. A score of 0 passes; -1 and 12.5 are refused.
                if (!rival.is_object() || name == rival.end() || !name->is_string() || name->get<std::string>().empty()
                    || score == rival.end() || !score->is_number_integer() || score->get<std::int64_t>() < 0) {
                    ok = false;
                    break;
                }
                rivals.push_back({name->get<std::string>(), score->get<std::int64_t>()});
            }
            // The list replaces the default rivals instead of adding to them.
            if (ok) parsed.rivals = std::move(rivals);
        }
    }
    if (!ok) {
        Engine::Log::Error("[GameServices] {} has a field of the wrong kind or an unknown sign-in result; using the "
                           "default local player",
            source);
        return settings;
    }
    return parsed;
}

}  // namespace Sdk::GameServices
