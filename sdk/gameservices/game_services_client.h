#pragma once
// The platform game service as the game sees it: a client that is activated once, signs the
// player in (with or without a prompt), reports scores to leaderboards by id and shows the
// leaderboard screen. Callbacks run on the main thread; a client may answer inside the call.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Sdk::GameServices {

// The outcome of a sign-in attempt.
enum class SignInStatus {
    Success,
    InternalError,
    DeveloperError,
    NetworkError,
    NotAuthenticated,
    Canceled,
    AlreadyInProgress,
    UiSignInRequired,
};

// "Success", "NetworkError", … as the platform names them.
const char* SignInStatusName(SignInStatus status);
std::optional<SignInStatus> ParseSignInStatus(std::string_view name);

// Whether sign-in may put a prompt in front of the player.
enum class SignInInteractivity {
    NoPrompt,       // silent only
    CanPromptOnce,  // prompt at most once per installation, if the player has not declined
    CanPromptAlways,
};

// The signed-in player as the platform knows them.
struct Player {
    std::string id;
    std::string displayName;
};

class IGameServicesClient {
public:
    using SignInCallback = std::function<void(SignInStatus status)>;
    using ReportCallback = std::function<void(bool success)>;

    virtual ~IGameServicesClient() = default;

    // Makes this client the platform's; needed once before signing in.
    virtual void Activate() = 0;
    virtual bool IsActivated() const = 0;
    virtual void Authenticate(SignInInteractivity interactivity, SignInCallback callback) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in player; empty while signed out.
    virtual std::optional<Player> LocalUser() const = 0;
    // Posts `score` to the leaderboard `leaderboardId`; the platform keeps each player's best.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) = 0;
    // Shows the platform's leaderboard screen for `leaderboardId` over the game.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
};

}  // namespace Sdk::GameServices
