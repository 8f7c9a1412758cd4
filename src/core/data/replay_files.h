#pragma once
// Where the recordings of runs live in the data folder, and how one is told from other text:
//   replays/last_run.json            the latest run of a level
//   replays/best_level_<index>.json  the best run of each level (0-based index), with its ghost
// A recording is a JSON object {"format": "skyhop-replay", "version": 1, ...} whose "input",
// "preferences" and "steps" are lists (the game's recorder writes them, game/run_recorder.h).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Replays {

constexpr const char* FOLDER = "replays";
constexpr const char* LAST_RUN_FILE = "last_run.json";
constexpr const char* FORMAT_NAME = "skyhop-replay";
constexpr int FORMAT_VERSION = 1;
// A recording is read only up to this size.
constexpr std::size_t MAX_RECORDING_BYTES = 64 * 1024 * 1024;

std::filesystem::path Folder();
std::filesystem::path LastRunFile();
std::filesystem::path BestRunFile(int levelIndex);

// Reads a recording's text; nullopt with the reason in `error`.
std::optional<nlohmann::json> ParseRecording(std::string_view text, std::string& error);
// A file's text up to `limit` bytes; nullopt when it cannot be read or is longer.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace Replays
