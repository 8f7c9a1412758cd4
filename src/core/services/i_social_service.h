#pragma once
// The platform game service's leaderboard: signs the player in when first needed, posts scores
// to the all-time leaderboard and shows it.

#include <cstdint>

namespace Core::Services {

class ISocialService {
public:
    virtual ~ISocialService() = default;
    // Posts `score` to the all-time leaderboard now when signed in; otherwise it waits for the
    // next successful sign-in.
    virtual void PostScore(std::int32_t score) = 0;
    // Shows the leaderboard, signing in first when needed; the request stays pending until it
    // can be shown.
    virtual void ShowLeaderBoard() = 0;
};

}  // namespace Core::Services
