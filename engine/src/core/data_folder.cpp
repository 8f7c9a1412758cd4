/*
 * Finds, probes and locks the folder that holds the game's data, and replaces files in it through
 * a temporary copy and a rename. The path, the writable flag and the held lock are statics shared
 * by the whole process, with no mutex around them. The first use of Path picks a default through
 * SetPath, which probes the folder; IsWritable and TryLock go through Path, so the probe has run
 * before they answer. Damaged files are renamed aside, and damaged texts are kept as copies named
 * by key and time.
 */
#include "engine/data_folder.h"

#include "engine/log.h"
#include "engine/time.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Engine {
namespace {

std::filesystem::path& Current()
{
    static std::filesystem::path path;
    return path;
}

bool& Writable()
{
    static bool writable = false;
    return writable;
}

// Creates the folder and a file in it; the reason when either fails.
std::string WriteProblem(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(path, ec)) return "not a folder";
    // The process id keeps two processes that probe the same folder off each other's file.
    std::filesystem::path probe = path / fmt::format(".write-test-{}", ::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    // Empty text means that the folder can be written, which is how SetPath reads it.
    return {};
}

// The lock lasts as long as the descriptor stays open, so fd is kept here until TryLock swaps it
// for another. -1 means that no lock is held.
struct FolderLock {
    std::filesystem::path folder;
    int fd = -1;
};

FolderLock& HeldLock()
{
    static FolderLock held;
    return held;
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as a taken name. When
    // the status cannot be read the answer is false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

std::string UtcStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// The name of a value (a key) becomes part of a file name: anything but letters, digits, '_',
// '-' and '.' is replaced, so no name reaches outside the folder.
std::string TextCopyPrefix(std::string_view name)
{
    std::string prefix;
    for (char c : name) {
        // A '.' at the start is replaced too: "..a/b" gives "_.a_b.damaged-", which is neither a
        // hidden file nor a path to the parent folder.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || (c == '.' && !prefix.empty());
        prefix += plain ? c : '_';
    }
    return prefix + ".damaged-";
}

bool HoldsText(const std::filesystem::path& file, std::string_view text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content == text;
}

}  // namespace

std::optional<std::filesystem::path> DataFolder::MoveAside(
    const std::filesystem::path& file, std::initializer_list<const char*> companions, std::string& error)
{
    const std::string stamp = UtcStamp();
    auto taken = [&](const std::filesystem::path& target) {
        if (Exists(target)) return true;
        for (const char* suffix : companions)
            if (Exists(WithSuffix(target, suffix))) return true;
        return false;
    };
    std::filesystem::path target = WithSuffix(file, ".damaged-" + stamp);
    // The stamp counts whole seconds, so a second move within one second gets "-2" and the next
    // "-3". A name is also passed over when only a companion's name is taken, since rename would
    // replace that file.
    for (int n = 2; taken(target); ++n) target = WithSuffix(file, ".damaged-" + stamp + "-" + std::to_string(n));

    std::error_code ec;
    // The main file goes first: if it cannot be moved, the companions are still untouched beside
    // it.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : companions) {
        std::filesystem::path side = WithSuffix(file, suffix);
        if (!Exists(side)) continue;
        std::filesystem::rename(side, WithSuffix(target, suffix), ec);
        // A companion left behind would be applied to the fresh file that replaces this one.
        if (ec) {
            // Losing the companion is preferred to leaving it. If it cannot be removed either, the
            // result is empty although the main file has already moved, and error names the
            // companion.
            std::filesystem::remove(side, ec);
            if (ec) {
                error = side.string() + ": " + ec.message();
                return std::nullopt;
            }
        }
    }
    return target;
}

std::vector<std::filesystem::path> DataFolder::DamagedTextCopies(
    const std::filesystem::path& folder, std::string_view name)
{
    std::vector<std::filesystem::path> found;
    const std::string prefix = TextCopyPrefix(name);
    std::error_code error;
    // With the error argument a missing folder gives an empty range, and so an empty result, not
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) == 0 && entry.path().extension() == ".txt") found.push_back(entry.path());
    }
    // The names carry the time they were written, so the name order is the age order.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::filesystem::path> DataFolder::KeepDamagedText(
    const std::filesystem::path& folder, std::string_view name, std::string_view text)
{
    // A text that is already kept returns its existing copy, so meeting the same damage again does
    // not pile up files.
    for (const auto& file : DamagedTextCopies(folder, name))
        if (HoldsText(file, text)) return file;
    std::int64_t stamp = Time::UtcNowMilliseconds();
    std::filesystem::path file;
    // Two copies within one millisecond (or a clock set back) must not replace each other.
    do {
        // A taken stamp moves on by one: if 1000 exists, the next pass tries 1001.
        file = folder / (TextCopyPrefix(name) + std::to_string(stamp++) + ".txt");
    } while (Exists(file));
    if (!WriteFileAtomically(file, text)) return std::nullopt;
    return file;
}

bool DataFolder::TryLock()
{
    FolderLock& held = HeldLock();
    const std::filesystem::path& folder = Path();
    // An flock belongs to the open file and not to the process, so opening and locking the same
    // file again here would be refused by our own lock.
    if (held.fd >= 0 && held.folder == folder) return true;
    std::filesystem::path file = folder / LOCK_FILE_NAME;
    // Close-on-exec: a program this one starts must not keep the folder locked after it ends.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder that cannot hold the lock file cannot hold anything else either; the store
        // reports that on its own, and refusing to start would help no one.
        Log::Warning("[DataFolder] Cannot open the lock file {}; running without the one-writer lock", file.string());
        return true;
    }
    // LOCK_NB makes a held lock fail at once where the call would otherwise wait for the holder to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The old lock is let go only after the new one is taken, so a refusal leaves the former
    // folder locked.
    if (held.fd >= 0) ::close(held.fd);
    held = {folder, fd};
    return true;
}

std::filesystem::path DataFolder::DefaultPath(std::string_view gameName)
{
    // A relative XDG_DATA_HOME is invalid, and ignored as the XDG base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / gameName;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / gameName;
    return std::filesystem::temp_directory_path() / gameName;
}

std::uintmax_t DataFolder::FreeBytes(const std::filesystem::path& folder)
{
    std::error_code ec;
    // space() needs a path that exists, so the loop climbs to the nearest one: for /a/b/c with
    // only /a present it measures /a. has_relative_path ends the climb at the root, whose parent
    // is itself.
    std::filesystem::path existing = folder.empty() ? std::filesystem::path(".") : folder;
    while (existing.has_relative_path() && !std::filesystem::exists(existing, ec)) existing = existing.parent_path();
    std::filesystem::space_info space = std::filesystem::space(existing, ec);
    // An unknown amount reads as the largest one, so a caller that compares it with a needed size
    // is not stopped by a failed query.
    return ec ? UINTMAX_MAX : space.available;
}

std::filesystem::path DataFolder::DefaultCachePath(std::string_view gameName)
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / gameName;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / gameName;
    // The extra folder keeps the cache apart from the data, since DefaultPath falls back to the
    // same temporary folder.
    return std::filesystem::temp_directory_path() / gameName / "cache";
}

const std::filesystem::path& DataFolder::Path()
{
    std::filesystem::path& path = Current();
    // SetPath assigns the static that path refers to, so the return below sees the new value.
    if (path.empty()) SetPath(DefaultPath("skyhop"));
    return path;
}

void DataFolder::SetPath(const std::filesystem::path& path)
{
    std::string problem = WriteProblem(path);
    Writable() = problem.empty();
    // Kept even when the probe failed, so that Path still has an answer; the failure shows in
    // IsWritable and in the log.
    Current() = path;
    if (!problem.empty())
        Log::Error("[DataFolder] Cannot write the data folder {} ({}): running on defaults, progress will not be "
                   "kept",
            path.string(), problem);
}

bool DataFolder::IsWritable()
{
    // Makes sure that a folder has been probed, as the flag starts out false.
    Path();
    return Writable();
}

// The temporary file lies beside the target because a rename replaces a file in one step only
// within one file system. Its name is fixed, file plus ".tmp", so a file must have one writer at a
// time.
bool DataFolder::WriteFileAtomically(const std::filesystem::path& file, std::string_view contents)
{
    std::error_code ec;
    // The error is not looked at here: without the folder, the open below fails and is reported.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("[DataFolder] Cannot write {}", file.string());
        return false;
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // write may take only part of the data, so the loop goes on with the rest.
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ::close(fd);
            // A full disk keeps the old file; the torn copy would only take more of the space.
            ::unlink(temp.c_str());
            Log::Error("[DataFolder] Cannot write {}", file.string());
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::fsync(fd);
    ::close(fd);
    // Comes after the fsync so that the new name is not put on disk ahead of the bytes it stands
    // for.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Error("[DataFolder] Cannot replace {}: {}", file.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace Engine
