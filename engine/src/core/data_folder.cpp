#include "engine/data_folder.h"

#include "engine/log.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    std::filesystem::path probe = path / fmt::format(".write-test-{}", ::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

struct FolderLock {
    std::filesystem::path folder;
    int fd = -1;
};

FolderLock& HeldLock()
{
    static FolderLock held;
    return held;
}

}  // namespace

bool DataFolder::TryLock()
{
    FolderLock& held = HeldLock();
    const std::filesystem::path& folder = Path();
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (held.fd >= 0) ::close(held.fd);
    held = {folder, fd};
    return true;
}

std::filesystem::path DataFolder::DefaultPath(std::string_view gameName)
{
    // A relative XDG_DATA_HOME is invalid, and ignored as the XDG base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / gameName;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / gameName;
    return std::filesystem::temp_directory_path() / gameName;
}

const std::filesystem::path& DataFolder::Path()
{
    std::filesystem::path& path = Current();
    if (path.empty()) SetPath(DefaultPath("skyhop"));
    return path;
}

void DataFolder::SetPath(const std::filesystem::path& path)
{
    std::string problem = WriteProblem(path);
    Writable() = problem.empty();
    Current() = path;
    if (!problem.empty())
        Log::Error("[DataFolder] Cannot write the data folder {} ({}): running on defaults, progress will not be "
                   "kept",
            path.string(), problem);
}

bool DataFolder::IsWritable()
{
    Path();
    return Writable();
}

bool DataFolder::WriteFileAtomically(const std::filesystem::path& file, std::string_view contents)
{
    std::error_code ec;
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
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ::close(fd);
            Log::Error("[DataFolder] Cannot write {}", file.string());
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::fsync(fd);
    ::close(fd);
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Error("[DataFolder] Cannot replace {}: {}", file.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace Engine
