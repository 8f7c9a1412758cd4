/*
 * Posts the best climb height to a leaderboard and shows that leaderboard, signing in first when
 * needed. A request made before sign-in is remembered in a flag. A successful sign-in activates
 * the service, which posts the pending score, and the successful post then opens the leaderboard
 * if it was asked for.
 */
#include "core/services/social_service.h"

#include "core/app.h"
#include "core/attributes/inject.h"
#include "core/data/climb_best_height.h"
#include "core/services/i_preferences_service.h"
#include "core/settings/application_settings.h"

#include "engine/log.h"
#include "sdk/gameservices/local_game_services.h"

namespace Core::Services {

using Sdk::GameServices::SignInStatus;

std::string SocialService::TABLE_ALL_TIME = SocialService::DEFAULT_TABLE_ALL_TIME;

void SocialService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&SocialService::_applicationSettings);
}

void SocialService::Initialize(Notifications::INotificationDispatcher* dispatcher)
{
    // The settings must be injected before this call. The table id is static, so the else branch
    // also replaces whatever an earlier Initialize left there.
    if (_applicationSettings && !_applicationSettings->androidLeaderBoardRatingName.empty()) {
        TABLE_ALL_TIME = _applicationSettings->androidLeaderBoardRatingName;
    } else {
        TABLE_ALL_TIME = DEFAULT_TABLE_ALL_TIME;
        Engine::Log::Warning("Social Service: No leaderboard id in the application settings; using {}", TABLE_ALL_TIME);
    }
    Service::Initialize(dispatcher);
}

Sdk::GameServices::IGameServicesClient& SocialService::Client() const
{
    return _client
        ? *_client
        : static_cast<Sdk::GameServices::IGameServicesClient&>(Sdk::GameServices::LocalGameServices::Shared());
}

void SocialService::ShowLeaderBoard()
{
    Engine::Log::Info("Social Service: Trying to show leaderboard; active = {}", Engine::BoolText(_active));
    // _active only records that a sign-in succeeded earlier, so the client is asked again; if it
    // is no longer authenticated, the request is kept and sign-in starts over.
    if (_active && Client().IsAuthenticated()) {
        _needToShowLeaderboard = false;
        Client().ShowLeaderboardUI(TABLE_ALL_TIME);
        return;
    }
    _needToShowLeaderboard = true;
    SignIn();
}

void SocialService::SignIn()
{
    Client().Activate();
    Client().Authenticate(Sdk::GameServices::SignInInteractivity::CanPromptOnce,
        [this](SignInStatus status) { OnAuthenticated(status); });
}

void SocialService::OnAuthenticated(SignInStatus status)
{
    Engine::Log::Info("Social Service: GPG Auth result {}", Sdk::GameServices::SignInStatusName(status));
    if (status == SignInStatus::Success) ActivateSocialService();
}

void SocialService::ActivateSocialService()
{
    Engine::Log::Info("Social Service: Activating Social Service...");
    _active = true;
    // A score posted while signed out lived only in memory: the stored best goes up again.
    IPreferencesService* preferences = _preferences ? _preferences : App::Get<IPreferencesService>();
    const std::int32_t stored = preferences ? Data::ReadClimbBestHeight(*preferences) : 0;
    // The larger score wins: with 120 pending, a stored 150 replaces it and a stored 90 does not.
    // With nothing pending, _scoreToReport is out of date and is not compared.
    if (stored > 0 && (!_needToPostScore || stored > _scoreToReport)) {
        _needToPostScore = true;
        _scoreToReport = stored;
    }
    // The score goes first; a waiting leaderboard request is then picked up by
    // FinalizeScorePosting, after the new score has been accepted.
    if (_needToPostScore)
        PostScore(_scoreToReport);
    else if (_needToShowLeaderboard)
        ShowLeaderBoard();
}

void SocialService::PostScore(std::int32_t score)
{
    Engine::Log::Info("Social Service: Going to post score {}", score);
    _needToPostScore = true;
    _scoreToReport = score;
    if (_active) ReportScore();
}

void SocialService::ReportScore()
{
    Client().ReportScore(_scoreToReport, TABLE_ALL_TIME, [this](bool success) { OnScorePosted(success); });
}

void SocialService::OnScorePosted(bool success)
{
    Engine::Log::Info("Social Service: Post score result; Success {}", Engine::BoolText(success));
    if (success) FinalizeScorePosting();
}

void SocialService::FinalizeScorePosting()
{
    Engine::Log::Info("Social Service: FinalizeScorePosting");
    _needToPostScore = false;
    if (_needToShowLeaderboard) {
        // Cleared before the call, because ShowLeaderBoard sets the flag again when it has to sign
        // in, and clearing it afterwards would lose that request.
        _needToShowLeaderboard = false;
        ShowLeaderBoard();
    }
}

}  // namespace Core::Services
