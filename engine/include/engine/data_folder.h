#pragma once
// The game's data folder: the preference store, the SDK stand-ins' files, the install id, the log.
// Defaults to $XDG_DATA_HOME/skyhop (or ~/.local/share/skyhop); the harness sets it with --data-dir.

#include <filesystem>
#include <string_view>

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
    // The platform's default location for a game of this name.
    static std::filesystem::path DefaultPath(std::string_view gameName);

    // Writes `contents` to `relative` inside the folder atomically (temporary file, fsync,
    // rename): a crash leaves the old file or the new one, never a torn one.
    static bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

    // Makes this process the folder's one writer: an advisory lock (flock) on LOCK_FILE_NAME in
    // the folder, held until the process ends (a kill -9 releases it too, so it never goes
    // stale). False when another process holds it; true again for the folder this process
    // already holds. Taking the lock of another folder releases the earlier one.
    static bool TryLock();
    static constexpr const char* LOCK_FILE_NAME = "skyhop.lock";
};

}  // namespace Engine
