#pragma once
// The game's data folder: the preference store, the SDK stand-ins' files, the install id, the log.
// Defaults to $XDG_DATA_HOME/skyhop (or ~/.local/share/skyhop); the harness sets it with --data-dir.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class DataFolder {
public:
    // The folder, created on first use.
    static const std::filesystem::path& Path();
    // Uses `path`, creating it and checking that it takes files. A folder that cannot be made or
    // written (read-only, a regular file) is reported in one error line; the run then keeps its
    // state in memory and IsWritable() is false.
    static void SetPath(const std::filesystem::path& path);
    static bool IsWritable();
    // The bytes free for this program on the disk `folder` is on (asked of its nearest folder
    // that exists); UINTMAX_MAX when the system cannot tell.
    static std::uintmax_t FreeBytes(const std::filesystem::path& folder);
    // The platform's default location for a game of this name.
    static std::filesystem::path DefaultPath(std::string_view gameName);
    // The platform's folder for what a game of this name can make again (its picture cache):
    // $XDG_CACHE_HOME/<name>, else ~/.cache/<name>.
    static std::filesystem::path DefaultCachePath(std::string_view gameName);

    // Writes `contents` to `relative` inside the folder atomically (temporary file, fsync,
    // rename): a crash leaves the old file or the new one, never a torn one.
    static bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

    // Makes this process the folder's one writer: an advisory lock (flock) on LOCK_FILE_NAME in
    // the folder, held until the process ends (a kill -9 releases it too, so it never goes
    // stale). False when another process holds it; true again for the folder this process
    // already holds. Taking the lock of another folder releases the earlier one.
    static bool TryLock();

    // Damaged files are kept, never deleted, and a later damaged copy never replaces an earlier
    // one. MoveAside renames `file` to "<file>.damaged-<UTC time>" (then "-2", "-3", ... when that
    // name is taken), and each of `companions` beside it ("-wal", ...) to the same name plus its
    // suffix. Returns the new name, or nullopt with the reason in `error`.
    static std::optional<std::filesystem::path> MoveAside(
        const std::filesystem::path& file, std::initializer_list<const char*> companions, std::string& error);
    // Keeps the text of a discarded value in "<folder>/<name>.damaged-<UTC milliseconds>.txt"; a
    // copy of the same text kept before (any launch) is answered instead of writing another.
    // Nullopt when writing failed.
    static std::optional<std::filesystem::path> KeepDamagedText(
        const std::filesystem::path& folder, std::string_view name, std::string_view text);
    // The text copies kept for `name` in `folder`, oldest first.
    static std::vector<std::filesystem::path> DamagedTextCopies(
        const std::filesystem::path& folder, std::string_view name);
    static constexpr const char* LOCK_FILE_NAME = "skyhop.lock";
};

}  // namespace Engine
