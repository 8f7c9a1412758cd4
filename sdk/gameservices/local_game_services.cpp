/*
 * Answers sign-in, score reports and leaderboard requests from settings held in memory and a score
 * store opened on demand. Activate has to come first, then Authenticate; until a sign-in succeeds,
 * reports answer false and the leaderboard screen stays closed. Each callback runs inside the call
 * that received it, after the state it reports has been updated. Reports and the screen both put
 * the configured rivals on the board before they touch the player's score.
 */
#include "sdk/gameservices/local_game_services.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace Sdk::GameServices {
namespace {

constexpr int SHOWN_ENTRIES = LeaderboardLayout::MAX_ROWS;

}  // namespace

LocalGameServices::LocalGameServices(
    LocalGameServicesSettings settings, bool settingsFromFile, std::filesystem::path storeFile)
    : _settings(std::move(settings))
    , _settingsFromFile(settingsFromFile)
    , _storeFile(std::move(storeFile))
{
}

LocalGameServices::~LocalGameServices() = default;

LocalGameServices& LocalGameServices::Shared()
{
    // Never destroyed: callbacks may come during the program's last moments.
    static LocalGameServices* shared = new LocalGameServices({}, true);
    return *shared;
}

LeaderboardStore& LocalGameServices::Store()
{
    // The hook is tied to the creation of a store, so a store reopened after a close registers its
    // own again. Instances other than the shared one keep theirs until destruction.
    if (!_store) {
        _store = std::make_unique<LeaderboardStore>(
            _storeFile.empty() ? Engine::DataFolder::Path() / LeaderboardStore::FILE_NAME : _storeFile);
        // The shared service's database is closed when the run ends (a later use reopens it).
        if (this == &Shared() && Engine::Runtime::HasCurrent())
            Engine::Runtime::Current().AddCloseHook([] { Shared()._store.reset(); });
    }
    return *_store;
}

void LocalGameServices::Activate()
{
    // A second call returns here, so settings changed after the first activation are not
    // overwritten by the file.
    if (_activated) return;
    _activated = true;
    if (_settingsFromFile)
        _settings = LocalGameServicesSettings::Load(Engine::DataFolder::Path() / LocalGameServicesSettings::FILE_NAME);
    Engine::Log::Info("[GameServices] Activated the local game service");
}

void LocalGameServices::Authenticate(SignInInteractivity, SignInCallback callback)
{
    ++_signInAttempts;
    // Someone already signed in gets this Success without signInResult being read. Switching the
    // setting to NetworkError therefore shows only after SignOut.
    SignInStatus status = SignInStatus::Success;
    if (!_activated) {
        Engine::Log::Warning("[GameServices] Sign-in before Activate");
        status = SignInStatus::DeveloperError;
    } else if (!_signedIn) {
        status = _settings.signInResult;
        _signedIn = status == SignInStatus::Success;
        if (_signedIn)
            Engine::Log::Info("[GameServices] Signed in as the local player {}", _settings.player.displayName);
        // Forgetting the seeded boards lets rivals from changed settings reach them on the next
        // report or screen.
        if (_signedIn)
            _rivalsSeeded.clear();
        else
            Engine::Log::Info("[GameServices] Sign-in failed: {} (development setting)", SignInStatusName(status));
    }
    if (callback) callback(status);
}

std::optional<Player> LocalGameServices::LocalUser() const
{
    if (!_signedIn) return std::nullopt;
    return _settings.player;
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback)
{
    bool success = false;
    if (!_signedIn) {
        Engine::Log::Warning("[GameServices] Score report refused: no player is signed in");
    } else if (leaderboardId.empty()) {
        Engine::Log::Warning("[GameServices] Score report refused: no leaderboard id");
    } else {
        SeedRivals(leaderboardId);
        SubmitResult result = Store().Submit(leaderboardId, _settings.player, score, Engine::Time::UtcNowMilliseconds());
        // A score below the old best still counts as success: with a best of 500, reporting 300
        // answers true and leaves 500 stored. Only a failed write answers false.
        success = result != SubmitResult::Failed;
        if (result == SubmitResult::NewBest)
            Engine::Log::Info("[GameServices] New best score {} on {}", score, leaderboardId);
    }
    if (callback) callback(success);
}

void LocalGameServices::SeedRivals(const std::string& leaderboardId)
{
    // ReportScore has already refused an empty id, but ShowLeaderboardUI passes its id on
    // unchecked.
    if (leaderboardId.empty() || _rivalsSeeded.count(leaderboardId)) return;
    _rivalsSeeded.insert(leaderboardId);
    for (std::size_t i = 0; i < _settings.rivals.size(); ++i) {
        const LocalGameServicesSettings::Rival& rival = _settings.rivals[i];
        // Ids come from the position in the list, so index 0 becomes "rival-1" and two rivals may
        // share a name.
        const Player player{"rival-" + std::to_string(i + 1), rival.name};
        // A rival with the local player's id would write its score into the player's own row.
        if (player.id == _settings.player.id) continue;
        // Long ago, so the local player's equal score is the later one.
        Store().Submit(leaderboardId, player, rival.score, 0);
    }
}

void LocalGameServices::ShowLeaderboardUI(const std::string& leaderboardId)
{
    if (!_signedIn) {
        Engine::Log::Warning("[GameServices] Leaderboard screen refused: no player is signed in");
        return;
    }
    SeedRivals(leaderboardId);
    LeaderboardView view;
    view.top = Store().Top(leaderboardId, SHOWN_ENTRIES);
    // Fetched apart from the top rows because the player may rank below them; it is empty when
    // they have no score on this board.
    view.player = Store().EntryOf(leaderboardId, _settings.player.id);
    view.playerId = _settings.player.id;
    _overlay.Show(std::move(view));
}

}  // namespace Sdk::GameServices
