#pragma once
// The local game service's leaderboards, kept in one SQLite file in the data folder: per board
// and player the best score ever reported, when it was set and the name the player had then.
//
// The file is opened on first use. A file that is not a healthy leaderboard store (not a
// database, failing SQLite's quick check, another application's, an unknown layout) is moved
// aside as "<file>.damaged-<UTC stamp>" with one error line, and an empty store starts in its
// place; when no file can be used at all the boards live in memory for the run. Every report is
// one transaction, so a crash leaves the old best or the new one. Main thread only.

#include "sdk/gameservices/game_services_client.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sdk::GameServices {

struct LeaderboardEntry {
    int rank = 0;  // 1 for the best score; ties are ordered by who reached the score first
    std::string playerId;
    std::string displayName;
    std::int64_t score = 0;
    std::int64_t updatedAtMilliseconds = 0;  // UTC, when this best was set
};

enum class SubmitResult {
    NewBest,      // stored: the first score of the player or better than the old best
    NotImproved,  // kept the old best, which is equal or higher
    Failed,       // could not be written (logged)
};

class LeaderboardStore {
public:
    static constexpr const char* FILE_NAME = "sdk/leaderboard.sqlite";

    explicit LeaderboardStore(std::filesystem::path file);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    const std::filesystem::path& File() const { return _file; }

    SubmitResult Submit(
        const std::string& leaderboardId, const Player& player, std::int64_t score, std::int64_t nowMilliseconds);
    // The best `count` entries, best first.
    std::vector<LeaderboardEntry> Top(const std::string& leaderboardId, int count);
    // The player's entry with its rank, if they have one.
    std::optional<LeaderboardEntry> EntryOf(const std::string& leaderboardId, const std::string& playerId);
    int EntryCount(const std::string& leaderboardId);

    // True once the store had to fall back to memory (no usable file).
    bool MemoryOnly();
    // Where the last damaged file was moved; empty when none was.
    const std::filesystem::path& MovedAside() const { return _movedAside; }

private:
    struct Impl;
    Impl& Db();

    std::filesystem::path _file;
    std::filesystem::path _movedAside;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Sdk::GameServices
