// The cost of a preference write against the floor SQLite sets: one prepared insert-or-replace
// in autocommit mode into a plain key/value table, with the same journal settings, in another file
// of the same folder. The store's extra work (kind column, locking, error handling) should stay
// within 1.3 times that floor.

#include "engine/log.h"
#include "engine/preference_store.h"
#include "goals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Writes cycle through these keys, so after the first 16 each one replaces an existing row and the
// tables stay the same small size however long the run is.
constexpr int KEY_COUNT = 16;

std::filesystem::path BenchFolder()
{
    // The initialiser runs once, on the first call: it empties and creates the folder, and later
    // calls just return the path. The process id keeps benchmarks running at the same time in
    // separate folders.
    static const std::filesystem::path folder = [] {
        std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("skyhop_prefs_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Built before the clocks start, so that composing the strings is not part of a measured write.
std::array<std::string, KEY_COUNT> Keys()
{
    std::array<std::string, KEY_COUNT> keys;
    for (int i = 0; i < KEY_COUNT; ++i) keys[static_cast<std::size_t>(i)] = "sessions_count_" + std::to_string(i);
    return keys;
}

// A bare SQLite table written the way the store writes, minus everything the store adds.
class BareTable {
public:
    explicit BareTable(const std::filesystem::path& file)
    {
        sqlite3_open(file.c_str(), &_db);
        // In WAL mode with synchronous NORMAL a commit does not wait for a disk sync each time.
        // The table must exist before the statement below is prepared, as SQLite resolves its name
        // then. It may already exist, because repeated calls of the benchmark reopen the same
        // file.
        sqlite3_exec(_db,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
            "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &_insert, nullptr);
    }
    ~BareTable()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(_insert);
        sqlite3_close(_db);
    }
    // The object owns both raw handles, so a copy would finalize and close them a second time.
    BareTable(const BareTable&) = delete;
    BareTable& operator=(const BareTable&) = delete;

    void Set(const std::string& key, int value)
    {
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so the key must
        // stay alive and unchanged until the step is done. The length is in bytes, without a
        // terminator.
        sqlite3_bind_text(_insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(_insert, 2, value);
        // No transaction is open, so this step also commits the row. The reset after it is needed
        // before the next call can bind new values.
        sqlite3_step(_insert);
        sqlite3_reset(_insert);
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
};

double g_bareNanos = 0.0;
double g_storeNanos = 0.0;

void BM_BareSqliteInsertOrReplace(benchmark::State& state)
{
    BareTable table(BenchFolder() / "bare.sqlite");
    auto keys = Keys();
    int value = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The running value also picks the key: 17 goes to key 1, over the 1 written there a round
        // earlier.
        table.Set(keys[static_cast<std::size_t>(value % KEY_COUNT)], value);
        ++value;
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_bareNanos = nanos / static_cast<double>(state.iterations());
}

void BM_PreferenceStoreSetInt(benchmark::State& state)
{
    Engine::PreferenceStore store(BenchFolder() / "prefs.sqlite");
    auto keys = Keys();
    int value = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        store.SetInt(keys[static_cast<std::size_t>(value % KEY_COUNT)], value);
        ++value;
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_storeNanos = nanos / static_cast<double>(state.iterations());
    // Uses the bare time of the earlier benchmark, and is left out if a filter skipped that one.
    if (g_bareNanos > 0.0) state.counters["ratio_to_bare_sqlite"] = benchmark::Counter(g_storeNanos / g_bareNanos);
}

void BM_PreferenceStoreGetInt(benchmark::State& state)
{
    Engine::PreferenceStore store(BenchFolder() / "prefs.sqlite");
    auto keys = Keys();
    // Stores all the keys first, so each timed read finds a value.
    for (const std::string& key : keys) store.SetInt(key, 1);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(keys[i++ % KEY_COUNT]));
}

// Registered in this order so the bare run has a time for the ratio.
BENCHMARK(BM_BareSqliteInsertOrReplace)->MinTime(1.0);
BENCHMARK(BM_PreferenceStoreSetInt)->MinTime(1.0);
BENCHMARK(BM_PreferenceStoreGetInt);

}  // namespace

int main(int argc, char** argv)
{
    Engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareNanos > 0.0 && g_storeNanos > 0.0)
        std::printf(
            "PreferenceStore.SetInt / bare SQLite insert-or-replace: %.0f ns / %.0f ns = ratio %.2f (goal <= 1.30)\n",
            g_storeNanos, g_bareNanos, g_storeNanos / g_bareNanos);
    if (g_bareNanos > 0.0 && g_storeNanos > 0.0)
        Goals::AtMost("PreferenceStore.SetInt / bare SQLite", g_storeNanos / g_bareNanos, 1.3, "x");
    std::error_code ec;
    // The benchmarks have returned by now, so their database files are closed. The error_code
    // overload keeps a failed removal from throwing and replacing the program's exit code.
    std::filesystem::remove_all(BenchFolder(), ec);
    return Goals::ExitCode();
}
