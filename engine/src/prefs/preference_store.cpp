#include "engine/preference_store.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/runtime.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace Engine {
namespace {

// "SKYH": marks a database as a preference file of this engine.
constexpr int APPLICATION_ID = 0x534B5948;
constexpr int SCHEMA_VERSION = 1;

// A float is kept as its IEEE-754 bit pattern in an INTEGER: SQLite's REAL would turn NaN into
// NULL and may drop the sign of -0.0, and the value must come back bit for bit.
constexpr const char* CREATE_SCHEMA =
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1397446984;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(APPLICATION_ID == 1397446984);

// The kind column holds the enumeration's values, so they must never be renumbered.
static_assert(static_cast<int>(PreferenceStore::Kind::Int) == 1);
static_assert(static_cast<int>(PreferenceStore::Kind::Float) == 2);
static_assert(static_cast<int>(PreferenceStore::Kind::String) == 3);

constexpr const char* EXPECTED_COLUMNS[] = {"key", "kind", "value"};

// Why opening a file failed: a damaged file is moved aside, anything else (no folder, no
// permission, a lock held elsewhere) leaves the file alone.
enum class OpenFailure { None, Damaged, Unavailable };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

// SQLite wants a non-null pointer for an empty text; a default string_view has none.
const char* TextData(std::string_view text) { return text.data() ? text.data() : ""; }

int TextSize(std::string_view text) { return static_cast<int>(text.size()); }

bool IsDamageCode(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLite's integrity report spans lines; the log gets one.
std::string OneLine(std::string text)
{
    constexpr std::size_t MAX_LENGTH = 240;
    std::string result;
    for (char c : text) {
        if (c == '\n') result += "; ";
        else result += c;
    }
    if (result.size() > MAX_LENGTH) result = result.substr(0, MAX_LENGTH) + "...";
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

bool Exists(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

}  // namespace

struct PreferenceStore::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    bool memoryOnly = false;
    bool writeFailing = false;
    mutable std::mutex mutex;

    sqlite3_stmt* selectRow = nullptr;
    sqlite3_stmt* existsRow = nullptr;
    sqlite3_stmt* upsertRow = nullptr;
    sqlite3_stmt* deleteRow = nullptr;
    sqlite3_stmt* deleteRows = nullptr;

    explicit Impl(std::filesystem::path path) : file(std::move(path)) { Open(); }
    ~Impl() { Close(); }

    void Open()
    {
        OpenResult first = OpenFile();
        if (first.failure == OpenFailure::None) return;
        Close();

        if (first.failure == OpenFailure::Damaged) {
            std::string movedTo;
            std::string moveError = MoveAside(movedTo);
            if (moveError.empty()) {
                OpenResult fresh = OpenFile();
                if (fresh.failure == OpenFailure::None) {
                    Log::Error("[PreferenceStore] {} is damaged ({}); moved it to {} and started with empty preferences",
                               file.string(), first.reason, movedTo);
                    return;
                }
                Close();
                OpenInMemory();
                Log::Error("[PreferenceStore] {} is damaged ({}); moved it to {}, but a new file cannot be opened "
                           "({}); keeping preferences in memory only",
                           file.string(), first.reason, movedTo, fresh.reason);
                return;
            }
            OpenInMemory();
            Log::Error("[PreferenceStore] {} is damaged ({}) and cannot be moved aside ({}); keeping preferences in "
                       "memory only",
                       file.string(), first.reason, moveError);
            return;
        }

        OpenInMemory();
        Log::Error("[PreferenceStore] Cannot open {} ({}); keeping preferences in memory only", file.string(),
                   first.reason);
    }

    OpenResult Failed(int code, std::string_view what)
    {
        std::string reason = std::string(what);
        reason += ": ";
        reason += OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        return {IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::Unavailable, std::move(reason)};
    }

    OpenResult OpenFile()
    {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (code != SQLITE_OK) return Failed(code, "open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // Until the file proves healthy, closing must not checkpoint or delete its -wal: a damaged
        // file is kept together with its log exactly as found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // Everything up to the schema check only reads, so a file that is not ours is moved
        // aside exactly as it was found. The first read fails on a file that is not a database.
        std::string check;
        code = QueryText("PRAGMA quick_check", check);
        if (code != SQLITE_OK) return Failed(code, "quick check");
        if (check != "ok") return {OpenFailure::Damaged, "quick check: " + OneLine(check)};

        bool fresh = false;
        OpenResult schema = CheckSchema(fresh);
        if (schema.failure != OpenFailure::None) return schema;

        std::string mode;
        code = QueryText("PRAGMA journal_mode = WAL", mode);
        if (code != SQLITE_OK) return Failed(code, "journal mode");
        if (mode != "wal") return {OpenFailure::Unavailable, fmt::format("journal mode is {}, not wal", mode)};
        code = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return Failed(code, "synchronous");

        if (fresh) {
            code = sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr);
            if (code != SQLITE_OK) {
                OpenResult failed = Failed(code, "create table");
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return failed;
            }
        }
        OpenResult prepared = Prepare();
        if (prepared.failure == OpenFailure::None) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return prepared;
    }

    void OpenInMemory()
    {
        memoryOnly = true;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK ||
            Prepare().failure != OpenFailure::None) {
            // Nothing is left to fall back on: every operation becomes a no-op returning defaults.
            Close();
        }
    }

    // An empty database is `fresh` and gets the table later; any other must be ours and hold
    // exactly our columns.
    OpenResult CheckSchema(bool& fresh)
    {
        int applicationId = 0;
        int code = QueryInt("PRAGMA application_id", applicationId);
        if (code != SQLITE_OK) return Failed(code, "application id");
        int objects = 0;
        code = QueryInt("SELECT count(*) FROM sqlite_schema", objects);
        if (code != SQLITE_OK) return Failed(code, "schema");

        fresh = objects == 0 && applicationId == 0;
        if (fresh) return {};
        if (applicationId != APPLICATION_ID)
            return {OpenFailure::Damaged, fmt::format("not a preference file (application id {:#x})",
                                                      static_cast<unsigned>(applicationId))};
        int version = 0;
        code = QueryInt("PRAGMA user_version", version);
        if (code != SQLITE_OK) return Failed(code, "schema version");
        if (version != SCHEMA_VERSION) return {OpenFailure::Damaged, fmt::format("unknown schema version {}", version)};

        std::vector<std::string> columns;
        sqlite3_stmt* info = nullptr;
        code = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &info, nullptr);
        if (code != SQLITE_OK) return Failed(code, "table info");
        while ((code = sqlite3_step(info)) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
        sqlite3_finalize(info);
        if (code != SQLITE_DONE) return Failed(code, "table info");
        bool matches = columns.size() == std::size(EXPECTED_COLUMNS);
        for (std::size_t i = 0; matches && i < columns.size(); ++i) matches = columns[i] == EXPECTED_COLUMNS[i];
        if (!matches) return {OpenFailure::Damaged, "unexpected table layout"};
        return {};
    }

    OpenResult Prepare()
    {
        struct Statement {
            sqlite3_stmt** target;
            const char* sql;
        };
        const Statement statements[] = {
            {&selectRow, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&existsRow, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&upsertRow, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
            {&deleteRow, "DELETE FROM prefs WHERE key = ?1"},
            {&deleteRows, "DELETE FROM prefs"},
        };
        for (const Statement& statement : statements) {
            int code = sqlite3_prepare_v3(db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.target, nullptr);
            if (code != SQLITE_OK) return Failed(code, "prepare");
        }
        return {};
    }

    int QueryText(const char* sql, std::string& result)
    {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            result.clear();
            code = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return code;
    }

    int QueryInt(const char* sql, int& result)
    {
        std::string text;
        int code = QueryText(sql, text);
        if (code == SQLITE_OK) result = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
        return code;
    }

    void Close()
    {
        for (sqlite3_stmt** statement : {&selectRow, &existsRow, &upsertRow, &deleteRow, &deleteRows}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Renames the file and its write-ahead log, shared-memory index and any rollback journal to
    // "<file>.damaged-<UTC time>" (plus the same suffixes), so SQLite can still open the copy for
    // inspection. Returns an empty text on success, else why it failed.
    std::string MoveAside(std::string& movedTo)
    {
        std::string stamp = UtcStamp();
        std::filesystem::path target = WithSuffix(file, ".damaged-" + stamp);
        for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm"));
             ++n)
            target = WithSuffix(file, fmt::format(".damaged-{}-{}", stamp, n));

        std::error_code ec;
        std::filesystem::rename(file, target, ec);
        if (ec) return ec.message();
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path side = WithSuffix(file, suffix);
            if (!Exists(side)) continue;
            std::filesystem::rename(side, WithSuffix(target, suffix), ec);
            // A side file left behind would be applied to the new, empty database.
            if (ec) {
                std::filesystem::remove(side, ec);
                if (ec) return fmt::format("{}: {}", side.string(), ec.message());
            }
        }
        movedTo = target.string();
        return {};
    }

    // Runs a prepared write; one statement in autocommit mode is one committed transaction.
    // `action` and `key` only make the error line ("set", "delete", ...).
    void Write(sqlite3_stmt* statement, std::string_view action, std::string_view key)
    {
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (code == SQLITE_DONE) {
            writeFailing = false;
            return;
        }
        // One line per run of failures (a full disk would otherwise fill the log).
        if (!writeFailing)
            Log::Error("[PreferenceStore] Cannot {} \"{}\" in {}: {}", action, key, file.string(), sqlite3_errmsg(db));
        writeFailing = true;
    }

    void Set(std::string_view key, PreferenceStore::Kind kind, auto bindValue)
    {
        std::lock_guard lock(mutex);
        if (!db) return;
        sqlite3_bind_text(upsertRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
        sqlite3_bind_int(upsertRow, 2, static_cast<int>(kind));
        bindValue(upsertRow);
        Write(upsertRow, "set", key);
    }

    // Calls `read` with the value column of the key's row when the row holds `kind` with the
    // storage type that kind is written with; returns whether it did.
    bool Read(std::string_view key, PreferenceStore::Kind kind, int storage, auto read) const
    {
        std::lock_guard lock(mutex);
        if (!db) return false;
        sqlite3_bind_text(selectRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
        bool found = false;
        if (sqlite3_step(selectRow) == SQLITE_ROW && sqlite3_column_int(selectRow, 0) == static_cast<int>(kind) &&
            sqlite3_column_type(selectRow, 1) == storage) {
            read(selectRow);
            found = true;
        }
        sqlite3_reset(selectRow);
        return found;
    }

    PreferenceStore::Kind KindOf(std::string_view key) const
    {
        std::lock_guard lock(mutex);
        if (!db) return PreferenceStore::Kind::None;
        sqlite3_bind_text(selectRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
        PreferenceStore::Kind kind = PreferenceStore::Kind::None;
        if (sqlite3_step(selectRow) == SQLITE_ROW) {
            int stored = sqlite3_column_int(selectRow, 0);
            int storage = sqlite3_column_type(selectRow, 1);
            if (stored == static_cast<int>(PreferenceStore::Kind::Int) && storage == SQLITE_INTEGER)
                kind = PreferenceStore::Kind::Int;
            else if (stored == static_cast<int>(PreferenceStore::Kind::Float) && storage == SQLITE_INTEGER)
                kind = PreferenceStore::Kind::Float;
            else if (stored == static_cast<int>(PreferenceStore::Kind::String) && storage == SQLITE_TEXT)
                kind = PreferenceStore::Kind::String;
        }
        sqlite3_reset(selectRow);
        return kind;
    }
};

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : _impl(std::make_unique<Impl>(file)) {}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    _impl->Set(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    _impl->Set(key, Kind::Float, [bits](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, bits); });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    _impl->Set(key, Kind::String,
               [value](sqlite3_stmt* s) { sqlite3_bind_text(s, 3, TextData(value), TextSize(value), SQLITE_STATIC); });
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    std::int32_t result = defaultValue;
    _impl->Read(key, Kind::Int, SQLITE_INTEGER, [&result](sqlite3_stmt* s) {
        sqlite3_int64 stored = sqlite3_column_int64(s, 1);
        result = static_cast<std::int32_t>(stored);
    });
    return result;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    float result = defaultValue;
    _impl->Read(key, Kind::Float, SQLITE_INTEGER, [&result](sqlite3_stmt* s) {
        auto bits = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
        result = std::bit_cast<float>(bits);
    });
    return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> result;
    _impl->Read(key, Kind::String, SQLITE_TEXT, [&result](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        result.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return result ? std::move(*result) : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    std::lock_guard lock(_impl->mutex);
    sqlite3_stmt* statement = _impl->existsRow;
    if (!statement) return false;
    sqlite3_bind_text(statement, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_reset(statement);
    return found;
}

PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const { return _impl->KindOf(key); }

void PreferenceStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db) return;
    sqlite3_bind_text(_impl->deleteRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    _impl->Write(_impl->deleteRow, "delete", key);
}

void PreferenceStore::DeleteAll()
{
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db) return;
    _impl->Write(_impl->deleteRows, "delete all keys", "*");
}

void PreferenceStore::Save()
{
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db || _impl->memoryOnly) return;
    // Moves the log into the database file and syncs it, so the values also survive a power cut.
    int code = sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        Log::Warning("[PreferenceStore] Cannot checkpoint {}: {}", _impl->file.string(), sqlite3_errmsg(_impl->db));
}

const std::filesystem::path& PreferenceStore::File() const { return _impl->file; }

bool PreferenceStore::IsMemoryOnly() const { return _impl->memoryOnly; }

namespace {

struct SharedStore {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
};

SharedStore& SharedSlot()
{
    // Never destroyed: the runtime closes the store explicitly (ResetShared) when the run ends.
    static SharedStore* shared = new SharedStore;
    return *shared;
}

}  // namespace

PreferenceStore& PreferenceStore::Shared()
{
    SharedStore& shared = SharedSlot();
    std::lock_guard lock(shared.mutex);
    if (!shared.store) {
        shared.store = std::make_unique<PreferenceStore>(DataFolder::Path() / "prefs.sqlite");
        if (Runtime::HasCurrent()) Runtime::Current().AddCloseHook(&PreferenceStore::ResetShared);
    }
    return *shared.store;
}

void PreferenceStore::ResetShared()
{
    SharedStore& shared = SharedSlot();
    std::lock_guard lock(shared.mutex);
    shared.store.reset();
}

}  // namespace Engine
