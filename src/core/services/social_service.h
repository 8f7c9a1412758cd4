#pragma once
// The leaderboard service of the game subsystem (see ISocialService). It signs in lazily: the
// first ShowLeaderBoard starts sign-in, and a successful sign-in carries out what was asked
// meanwhile (a waiting score first, then the leaderboard); each successful sign-in also posts
// the climb's stored best height, so a score posted while signed out is never lost. It stays active for the run once
// signed in; failed attempts keep the requests pending. Its lines start "Social Service: ".
//
// The leaderboard id is the application settings' androidLeaderBoardRatingName, read when the
// service is initialized (DEFAULT_TABLE_ALL_TIME when the setting is empty).

#include "core/attributes/injection_alias.h"
#include "core/services/i_social_service.h"
#include "core/services/service.h"

#include "sdk/gameservices/game_services_client.h"

#include <string>

namespace Core::Settings {
class ApplicationSettings;
}

namespace Core::Services {

class IPreferencesService;

class SocialService final : public Service, public ISocialService {
    CORE_INJECTION_ALIAS(ISocialService)

public:
    static constexpr const char* DEFAULT_TABLE_ALL_TIME = "skyhop_all_time";
    // The all-time leaderboard's id on the platform game service.
    static std::string TABLE_ALL_TIME;

    void PostScore(std::int32_t score) override;
    void ShowLeaderBoard() override;

    void Initialize(Notifications::INotificationDispatcher* dispatcher) override;

    // Where the climb's stored best is read at sign-in; the application's store unless set (tests).
    void SetPreferences(IPreferencesService* preferences) { _preferences = preferences; }
    // The platform client; the desktop's local game service unless set (tests, other platforms).
    void SetClient(Sdk::GameServices::IGameServicesClient& client) { _client = &client; }
    Sdk::GameServices::IGameServicesClient& Client() const;

    // State, for tests and the debug panel.
    bool IsActive() const { return _active; }
    bool NeedToShowLeaderboard() const { return _needToShowLeaderboard; }
    bool NeedToPostScore() const { return _needToPostScore; }
    std::int32_t ScoreToReport() const { return _scoreToReport; }

protected:
    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    void SignIn();
    void OnAuthenticated(Sdk::GameServices::SignInStatus status);
    void ActivateSocialService();
    void ReportScore();
    void OnScorePosted(bool success);
    void FinalizeScorePosting();

    std::int32_t _scoreToReport = 0;
    bool _active = false;
    bool _needToShowLeaderboard = false;
    bool _needToPostScore = false;
    Settings::ApplicationSettings* _applicationSettings = nullptr;
    IPreferencesService* _preferences = nullptr;
    Sdk::GameServices::IGameServicesClient* _client = nullptr;
};

}  // namespace Core::Services
