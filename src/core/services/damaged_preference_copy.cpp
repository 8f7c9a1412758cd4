#include "core/services/damaged_preference_copy.h"

#include "engine/data_folder.h"
#include "engine/time.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace Core::Services {

namespace {

std::string Prefix(std::string_view key) { return std::string(key) + ".damaged-"; }

bool HoldsText(const std::filesystem::path& file, std::string_view text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content == text;
}

}  // namespace

std::vector<std::filesystem::path> DamagedPreferenceCopy::Copies(std::string_view key)
{
    std::vector<std::filesystem::path> found;
    const std::string prefix = Prefix(key);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::DataFolder::Path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".txt") found.push_back(entry.path());
    }
    // The names carry the time they were written, so the name order is the age order.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::filesystem::path> DamagedPreferenceCopy::Keep(std::string_view key, std::string_view text)
{
    for (const auto& file : Copies(key))
        if (HoldsText(file, text)) return file;
    std::int64_t stamp = Engine::Time::UtcNowMilliseconds();
    std::filesystem::path file;
    // Two copies within one millisecond (or a clock set back) must not replace each other.
    do {
        file = Engine::DataFolder::Path() / (Prefix(key) + std::to_string(stamp++) + ".txt");
    } while (std::filesystem::exists(file));
    if (!Engine::DataFolder::WriteFileAtomically(file, text)) return std::nullopt;
    return file;
}

}  // namespace Core::Services
