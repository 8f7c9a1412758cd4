#pragma once
// The preference store: 32-bit integer, 32-bit float and text values by key, kept in one SQLite
// file in the data folder (WAL, one typed row per key).
//
// The store holds the session's values in memory (every row is read once when the file opens)
// and writes each change through to the file: a Set is committed before it returns, so it
// survives a crash of the process the moment the call returns. Reads never go to the file, so a
// write that fails (a full disk) or another program writing the file never changes what the
// session sees: the failed value stays in memory, is written again at the next write, at Save
// and when the store closes, and HasUnsavedChanges says so until it is on disk.
// A typed read returns the default when the key is absent or holds another kind.
//
// The file uses SQLite's write-ahead log, or its rollback journal where the log's shared-memory
// index cannot be had (a nearly full disk: a fresh store must fit in a few kilobytes). A write
// survives the program's crash once it returns; it survives a power cut once Save returns (the
// log is synced once) or, with the rollback journal, at once. The log is moved into the file at
// Checkpoint, when the store closes, and by SQLite when it grows long.
// A damaged or unreadable file is moved aside (kept, never deleted), the store starts empty and
// one error line says so ("[PreferenceStore] ..."), and the copy sits beside the store as
// "<file>.damaged-<UTC time>" (with its -wal/-shm).
//
// Floats are kept bit for bit (NaN payloads and -0.0 included). Every operation takes the store's
// lock, so a store may be shared between threads; reads never fail and writes that fail log one
// error line per run of failures, and one line when writing works again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class PreferenceStore {
public:
    enum class Kind { None, Int, Float, String };

    // Opens (or creates) the store file. Throws nothing: on failure the store works in memory
    // only and logs one error.
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Each write returns whether the session's values are all on disk now.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    // Every key the session holds, in key order.
    std::vector<std::string> Keys() const;
    Kind KindOf(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes whatever earlier writes left unwritten and syncs the write-ahead log when it holds
    // commits not yet synced (one sync), so every value written survives a power cut once it
    // returns true; a Save in play costs no more than that.
    bool Save();
    // Moves the write-ahead log into the database file and empties it (several syncs): for calm
    // moments (the application paused or closing, a level loading), never inside play.
    void Checkpoint();
    // True when each commit is synced to the disk before it returns, as with the rollback
    // journal (false with the write-ahead log, which Save syncs, and for a store in memory only).
    bool CommitsAreDurable() const;
    // How many times Save synced the write-ahead log.
    std::size_t LogSyncs() const;
    // True while some value of the session is not on disk (a write failed, or the store keeps
    // values in memory only).
    bool HasUnsavedChanges() const;
    // For tests: while set, every write to the file fails as on a full disk.
    void SimulateWriteFailures(bool fail);
    bool UsesRollbackJournal() const;

    const std::filesystem::path& File() const;
    // True when the store could not open its file and keeps values in memory only.
    bool IsMemoryOnly() const;

    // The store of the running game, in the data folder ("prefs.sqlite"), opened on first use.
    static PreferenceStore& Shared();
    // The shared store when it is open, else nullptr (never opens it).
    static PreferenceStore* SharedIfOpen();
    // Closes the shared store (next Shared() reopens it, possibly in another data folder).
    static void ResetShared();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
