#pragma once
// The preference store: 32-bit integer, 32-bit float and text values by key, kept in one SQLite
// file in the data folder (WAL, one typed row per key).
//
// Every Set is committed before it returns, so it survives a crash of the process the moment
// the call returns. A typed read returns the default when the key is absent or holds another kind.
// A damaged or unreadable file is moved aside (kept, never deleted), the store starts empty and
// one error line says so ("[PreferenceStore] ..."), and the copy sits beside the store as
// "<file>.damaged-<UTC time>" (with its -wal/-shm).
//
// Floats are kept bit for bit (NaN payloads and -0.0 included). Every operation takes the store's
// lock, so a store may be shared between threads; reads never fail and writes that fail (a full
// disk) log one error line per run of failures.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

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

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    Kind KindOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are durable when they return; Save checkpoints the write-ahead log.
    void Save();

    const std::filesystem::path& File() const;
    // True when the store could not open its file and keeps values in memory only.
    bool IsMemoryOnly() const;

    // The store of the running game, in the data folder ("prefs.sqlite"), opened on first use.
    static PreferenceStore& Shared();
    // Closes the shared store (next Shared() reopens it, possibly in another data folder).
    static void ResetShared();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
