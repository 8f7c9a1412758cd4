/*
 * Builds the paths of recordings, reads files under a size limit and checks that a text has the
 * outer shape of a recording. Reading and parsing are separate steps, both reporting failure as
 * nullopt.
 */
#include "replay_files.h"

#include "engine/data_folder.h"

#include <fmt/format.h>

#include <fstream>

namespace Replays {

using Json = nlohmann::json;

std::filesystem::path Folder() { return Engine::DataFolder::Path() / FOLDER; }
std::filesystem::path LastRunFile() { return Folder() / LAST_RUN_FILE; }
std::filesystem::path BestRunFile(int levelIndex) { return Folder() / fmt::format("best_level_{}.json", levelIndex); }

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t limit)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra byte tells a file of exactly the limit from a longer one: with limit 4, four bytes
    // pass, while a longer file yields five and is refused.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return std::nullopt;
    return text;
}

std::optional<Json> ParseRecording(std::string_view text, std::string& error)
{
    // With exceptions turned off, bad syntax gives a discarded value to test instead of a throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!root.is_object() || root.value("format", "") != FORMAT_NAME) {
        error = "not a Skyhop recording";
        return std::nullopt;
    }
    if (root.value("version", 0) != FORMAT_VERSION) {
        error = fmt::format("version {} is not the {} this game reads", root.value("version", 0), FORMAT_VERSION);
        return std::nullopt;
    }
    // Only the presence and list type of these fields are checked; their elements remain for the
    // caller to validate.
    for (const char* field : {"input", "preferences", "steps"})
        if (!root.contains(field) || !root[field].is_array()) {
            error = fmt::format("\"{}\" is missing or not a list", field);
            return std::nullopt;
        }
    return root;
}

}  // namespace Replays
