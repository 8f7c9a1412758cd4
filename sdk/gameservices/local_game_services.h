#pragma once
// The desktop stand-in for the platform game service.
//
// - Sign-in is a local player profile: it succeeds at once, inside the call, or fails at once
//   with the status the development settings name (LocalGameServicesSettings).
// - Each leaderboard is all-time and keeps every player's best score, in SQLite in the data
//   folder (LeaderboardStore); reports answer at once.
// - The leaderboard screen is an overlay in the game's art (LeaderboardOverlay) listing the
//   best scores with the player's row marked.
// Main thread only. Nothing leaves the machine.

#include "sdk/gameservices/game_services_client.h"
#include "sdk/gameservices/leaderboard_overlay.h"
#include "sdk/gameservices/leaderboard_store.h"
#include "sdk/gameservices/local_game_services_settings.h"

#include <filesystem>
#include <memory>
#include <set>

namespace Sdk::GameServices {

class LocalGameServices final : public IGameServicesClient {
public:
    // `settingsFromFile`: read the development settings from the data folder at Activate.
    // `storeFile` empty: LeaderboardStore::FILE_NAME in the data folder, found at first use.
    explicit LocalGameServices(
        LocalGameServicesSettings settings = {}, bool settingsFromFile = false, std::filesystem::path storeFile = {});
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    // The game's instance (development settings from the data folder); lives until exit.
    static LocalGameServices& Shared();

    void Activate() override;
    bool IsActivated() const override { return _activated; }
    void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override;
    bool IsAuthenticated() const override { return _signedIn; }
    std::optional<Player> LocalUser() const override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;

    // --- Development and tests ----------------------------------------------------------------
    const LocalGameServicesSettings& GetSettings() const { return _settings; }
    void SetSettings(const LocalGameServicesSettings& settings) { _settings = settings; }
    // The platform ending the session (the player signed out elsewhere).
    void SignOut() { _signedIn = false; }
    int SignInAttempts() const { return _signInAttempts; }
    LeaderboardStore& Store();
    LeaderboardOverlay& GetOverlay() { return _overlay; }

private:
    // Puts the settings' rivals on the board, once per sign-in.
    void SeedRivals(const std::string& leaderboardId);

    LocalGameServicesSettings _settings;
    bool _settingsFromFile;
    std::filesystem::path _storeFile;
    std::unique_ptr<LeaderboardStore> _store;
    LeaderboardOverlay _overlay;
    bool _activated = false;
    bool _signedIn = false;
    int _signInAttempts = 0;
    std::set<std::string> _rivalsSeeded;
};

}  // namespace Sdk::GameServices
