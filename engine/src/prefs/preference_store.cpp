#include "engine/preference_store.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/runtime.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace Engine {
namespace {

// "SKYH": marks a database as a preference file of this engine.
constexpr int APPLICATION_ID = 0x534B5948;
constexpr int SCHEMA_VERSION = 1;

// A float is kept as its IEEE-754 bit pattern in an INTEGER: SQLite's REAL would turn NaN into
// NULL and may drop the sign of -0.0, and the value must come back bit for bit.
constexpr const char* CREATE_SCHEMA = "BEGIN;"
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
        if (c == '\n')
            result += "; ";
        else
            result += c;
    }
    if (result.size() > MAX_LENGTH) result = result.substr(0, MAX_LENGTH) + "...";
    return result;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

bool IsEmptyFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

bool HasContent(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// Below this much free space the write-ahead log (a 32 KiB shared-memory index plus a log that
// grows up to its checkpoint) could not be had; the rollback journal needs only the pages of one
// write.
constexpr std::uintmax_t WAL_MIN_FREE_BYTES = 1024 * 1024;
// Small pages keep a new store (a handful of rows) and its journal to a few kilobytes.
constexpr int NEW_FILE_PAGE_SIZE = 1024;

const char* KindName(PreferenceStore::Kind kind)
{
    switch (kind) {
    case PreferenceStore::Kind::Int:
        return "an integer";
    case PreferenceStore::Kind::Float:
        return "a float";
    case PreferenceStore::Kind::String:
        return "a text";
    default:
        return "a value of no known kind";
    }
}

// One row as the session sees it. A row whose kind and storage do not match (written by
// something else) is present with Kind::None: it answers every typed read with the default.
struct Row {
    PreferenceStore::Kind kind = PreferenceStore::Kind::None;
    std::int32_t integer = 0;
    std::uint32_t floatBits = 0;
    std::string text;
};

}  // namespace

struct PreferenceStore::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    bool memoryOnly = false;
    bool writeFailing = false;
    bool simulateWriteFailures = false;
    bool rollbackJournal = false;
    // Whether the write-ahead log holds commits not yet synced to the disk, and how many times
    // Save synced it.
    bool logUnsynced = false;
    std::size_t logSyncs = 0;
    mutable std::mutex mutex;

    // The session's values: every row is read once at open, and reads never go to the file, so
    // a failed write (or another program writing the file) never changes what the game sees.
    std::map<std::string, Row, std::less<>> rows;
    // Keys whose value in `rows` (or absence) is not yet on disk, and whether the file still
    // holds rows that DeleteAll removed from the session.
    std::set<std::string, std::less<>> pending;
    bool clearPending = false;

    sqlite3_stmt* upsertRow = nullptr;
    sqlite3_stmt* deleteRow = nullptr;
    sqlite3_stmt* deleteRows = nullptr;

    explicit Impl(std::filesystem::path path)
        : file(std::move(path))
    {
        Open();
    }
    ~Impl()
    {
        // The last chance for values a failed write left in the session.
        if (!pending.empty() || clearPending) Flush("store at exit", "*");
        Close();
    }

    void Open()
    {
        const bool empty = IsEmptyFile(file) && !HasContent(WithSuffix(file, "-wal"));
        OpenResult first = OpenFile();
        if (first.failure == OpenFailure::None) {
            // An emptied file (a crash of the filesystem, a truncation) holds nothing to keep, but
            // the player's progress went with it: say so.
            if (empty)
                Log::Warning("[PreferenceStore] {} was empty (0 bytes); started with empty preferences", file.string());
            return;
        }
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
        Log::Error(
            "[PreferenceStore] Cannot open {} ({}); keeping preferences in memory only", file.string(), first.reason);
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

        if (fresh)
            sqlite3_exec(db, fmt::format("PRAGMA page_size = {}", NEW_FILE_PAGE_SIZE).c_str(), nullptr, nullptr, nullptr);
        OpenResult journal = ChooseJournal();
        if (journal.failure != OpenFailure::None) return journal;

        if (fresh) {
            code = sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr);
            if (code != SQLITE_OK) {
                OpenResult failed = Failed(code, "create table");
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return failed;
            }
        }
        OpenResult prepared = Prepare();
        if (prepared.failure != OpenFailure::None) return prepared;
        code = LoadRows();
        if (code != SQLITE_OK) return Failed(code, "read rows");
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return prepared;
    }

    // The write-ahead log where there is room for it; otherwise (a nearly full disk, or a
    // filesystem without shared memory) the rollback journal, synced fully at every write.
    OpenResult ChooseJournal()
    {
        std::string mode;
        std::string why;
        std::uintmax_t free = DataFolder::FreeBytes(file.parent_path());
        if (free < WAL_MIN_FREE_BYTES) {
            why = fmt::format("only {} KiB free", free / 1024);
        } else {
            int code = QueryText("PRAGMA journal_mode = WAL", mode);
            if (code == SQLITE_OK && mode == "wal") {
                rollbackJournal = false;
                // A commit is written to the log without waiting for the disk; Save syncs the log
                // once, so what was written before it survives a power cut.
                code = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
                if (code != SQLITE_OK) return Failed(code, "synchronous");
                return {};
            }
            why = code == SQLITE_OK ? fmt::format("journal mode stayed {}", mode) : OneLine(sqlite3_errmsg(db));
        }
        int code = QueryText("PRAGMA journal_mode = DELETE", mode);
        if (code != SQLITE_OK) return Failed(code, "journal mode");
        if (mode != "delete") return {OpenFailure::Unavailable, fmt::format("journal mode is {}, not delete", mode)};
        code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return Failed(code, "synchronous");
        rollbackJournal = true;
        Log::Info(
            "[PreferenceStore] {} uses a rollback journal: the write-ahead log cannot be had ({})", file.string(), why);
        return {};
    }

    int LoadRows()
    {
        rows.clear();
        sqlite3_stmt* all = nullptr;
        int code = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr);
        if (code != SQLITE_OK) return code;
        while ((code = sqlite3_step(all)) == SQLITE_ROW) {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
            int stored = sqlite3_column_int(all, 1);
            int storage = sqlite3_column_type(all, 2);
            Row row;
            if (stored == static_cast<int>(PreferenceStore::Kind::Int) && storage == SQLITE_INTEGER) {
                row.kind = PreferenceStore::Kind::Int;
                row.integer = static_cast<std::int32_t>(sqlite3_column_int64(all, 2));
            } else if (stored == static_cast<int>(PreferenceStore::Kind::Float) && storage == SQLITE_INTEGER) {
                row.kind = PreferenceStore::Kind::Float;
                row.floatBits = static_cast<std::uint32_t>(sqlite3_column_int64(all, 2));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
                row.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
                if (stored == static_cast<int>(PreferenceStore::Kind::String) && storage == SQLITE_TEXT)
                    row.kind = PreferenceStore::Kind::String;
            }
            rows[std::move(key)] = std::move(row);
        }
        sqlite3_finalize(all);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    void OpenInMemory()
    {
        memoryOnly = true;
        rows.clear();
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
            || sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK
            || Prepare().failure != OpenFailure::None) {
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
            return {OpenFailure::Damaged,
                fmt::format("not a preference file (application id {:#x})", static_cast<unsigned>(applicationId))};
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
        for (sqlite3_stmt** statement : {&upsertRow, &deleteRow, &deleteRows}) {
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
        std::string error;
        std::optional<std::filesystem::path> target = DataFolder::MoveAside(file, {"-wal", "-shm", "-journal"}, error);
        if (!target) return error;
        movedTo = target->string();
        return {};
    }

    // A row about to be overwritten with a value of another kind (a damaged store, or one
    // written by something else) is kept as text beside the store first, with one line.
    void KeepRowOfAnotherKind(std::string_view key, const Row& old, PreferenceStore::Kind kind)
    {
        std::string text;
        switch (old.kind) {
        case PreferenceStore::Kind::Int:
            text = std::to_string(old.integer);
            break;
        case PreferenceStore::Kind::Float:
            text = fmt::format("{}", std::bit_cast<float>(old.floatBits));
            break;
        default:
            text = old.text;
            break;
        }
        std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        std::optional<std::filesystem::path> copy = DataFolder::KeepDamagedText(folder, key, text);
        Log::Warning("[PreferenceStore] \"{}\" held {} and is overwritten with {}; the old value is kept in {}", key,
            KindName(old.kind), KindName(kind), copy ? copy->string() : std::string("no file (it could not be written)"));
    }

    // Runs a prepared write; one statement in autocommit mode is one committed transaction.
    int Step(sqlite3_stmt* statement)
    {
        if (simulateWriteFailures) {
            sqlite3_reset(statement);
            return SQLITE_FULL;
        }
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        return code;
    }

    int WriteRow(const std::string& key)
    {
        auto found = rows.find(key);
        if (found == rows.end()) {
            sqlite3_bind_text(deleteRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
            return Step(deleteRow);
        }
        const Row& row = found->second;
        sqlite3_bind_text(upsertRow, 1, TextData(key), TextSize(key), SQLITE_STATIC);
        sqlite3_bind_int(upsertRow, 2, static_cast<int>(row.kind));
        switch (row.kind) {
        case PreferenceStore::Kind::Int:
            sqlite3_bind_int(upsertRow, 3, row.integer);
            break;
        case PreferenceStore::Kind::Float:
            sqlite3_bind_int64(upsertRow, 3, row.floatBits);
            break;
        default:
            sqlite3_bind_text(upsertRow, 3, TextData(row.text), TextSize(row.text), SQLITE_STATIC);
            break;
        }
        return Step(upsertRow);
    }

    // Writes everything the session holds that the file does not; true when nothing is left
    // unwritten. `action` and `key` only make the error line ("set", "delete", ...).
    bool Flush(std::string_view action, std::string_view key)
    {
        if (!db || memoryOnly) return pending.empty() && !clearPending;
        int code = SQLITE_DONE;
        if (clearPending || !pending.empty()) logUnsynced = !rollbackJournal;
        if (clearPending) {
            code = Step(deleteRows);
            if (code == SQLITE_DONE) clearPending = false;
        }
        while (code == SQLITE_DONE && !pending.empty()) {
            code = WriteRow(*pending.begin());
            if (code == SQLITE_DONE) pending.erase(pending.begin());
        }
        if (code == SQLITE_DONE) {
            if (writeFailing)
                Log::Info(
                    "[PreferenceStore] Writes to {} work again; every value of this session is stored", file.string());
            writeFailing = false;
            return true;
        }
        // One line per run of failures (a full disk would otherwise fill the log).
        if (!writeFailing)
            Log::Error("[PreferenceStore] Cannot {} \"{}\" in {}: {}; the session keeps the value and writes it again "
                       "at the next write",
                action, key, file.string(), simulateWriteFailures ? "disk full (simulated)" : sqlite3_errmsg(db));
        writeFailing = true;
        return false;
    }

    // Syncs the write-ahead log (one sync), which makes every commit in it durable; the
    // checkpoint of old, with several syncs, when SQLite cannot hand the log's file over.
    void SyncLog()
    {
        sqlite3_file* log = nullptr;
        int code = sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
        if (code == SQLITE_OK && log && log->pMethods)
            code = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
        else
            code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code != SQLITE_OK) {
            Log::Warning("[PreferenceStore] Cannot sync the log of {}: {}", file.string(), sqlite3_errstr(code));
            return;
        }
        logUnsynced = false;
        ++logSyncs;
    }

    bool Set(std::string_view key, Row row)
    {
        std::lock_guard lock(mutex);
        if (const Row* old = Find(key); old && old->kind != row.kind) KeepRowOfAnotherKind(key, *old, row.kind);
        std::string name(key);
        rows[name] = std::move(row);
        pending.insert(std::move(name));
        return Flush("set", key);
    }

    const Row* Find(std::string_view key) const
    {
        auto found = rows.find(key);
        return found == rows.end() ? nullptr : &found->second;
    }

    // The field of the key's row when the row holds `kind`.
    template <class T> std::optional<T> Read(std::string_view key, PreferenceStore::Kind kind, T Row::*field) const
    {
        std::lock_guard lock(mutex);
        const Row* row = Find(key);
        if (!row || row->kind != kind) return std::nullopt;
        return row->*field;
    }
};

PreferenceStore::PreferenceStore(const std::filesystem::path& file)
    : _impl(std::make_unique<Impl>(file))
{
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    return _impl->Set(key, Row{.kind = Kind::Int, .integer = value, .floatBits = 0, .text = {}});
}

bool PreferenceStore::SetFloat(std::string_view key, float value)
{
    return _impl->Set(
        key, Row{.kind = Kind::Float, .integer = 0, .floatBits = std::bit_cast<std::uint32_t>(value), .text = {}});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    return _impl->Set(key, Row{.kind = Kind::String, .text = std::string(value)});
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    return _impl->Read(key, Kind::Int, &Row::integer).value_or(defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    std::optional<std::uint32_t> bits = _impl->Read(key, Kind::Float, &Row::floatBits);
    return bits ? std::bit_cast<float>(*bits) : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> text = _impl->Read(key, Kind::String, &Row::text);
    return text ? std::move(*text) : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->Find(key) != nullptr;
}

std::vector<std::string> PreferenceStore::Keys() const
{
    std::lock_guard lock(_impl->mutex);
    std::vector<std::string> keys;
    keys.reserve(_impl->rows.size());
    for (const auto& [key, row] : _impl->rows) keys.push_back(key);
    return keys;
}

PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const
{
    std::lock_guard lock(_impl->mutex);
    const Row* row = _impl->Find(key);
    return row ? row->kind : Kind::None;
}

bool PreferenceStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(_impl->mutex);
    auto found = _impl->rows.find(key);
    if (found != _impl->rows.end()) _impl->rows.erase(found);
    _impl->pending.insert(std::string(key));
    return _impl->Flush("delete", key);
}

bool PreferenceStore::DeleteAll()
{
    std::lock_guard lock(_impl->mutex);
    _impl->rows.clear();
    _impl->pending.clear();
    _impl->clearPending = true;
    return _impl->Flush("delete all keys", "*");
}

bool PreferenceStore::Save()
{
    std::lock_guard lock(_impl->mutex);
    bool stored = _impl->Flush("save", "*");
    if (stored && _impl->db && !_impl->memoryOnly && !_impl->rollbackJournal && _impl->logUnsynced) _impl->SyncLog();
    return stored;
}

void PreferenceStore::Checkpoint()
{
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db || _impl->memoryOnly || _impl->rollbackJournal) return;
    int code = sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        Log::Warning("[PreferenceStore] Cannot checkpoint {}: {}", _impl->file.string(), sqlite3_errmsg(_impl->db));
}

std::size_t PreferenceStore::LogSyncs() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->logSyncs;
}

bool PreferenceStore::CommitsAreDurable() const
{
    std::lock_guard lock(_impl->mutex);
    if (!_impl->db || _impl->memoryOnly) return false;
    int level = 0;
    // FULL (2) or EXTRA (3): the log or journal is synced at each commit.
    return _impl->QueryInt("PRAGMA synchronous", level) == SQLITE_OK && level >= 2;
}

bool PreferenceStore::HasUnsavedChanges() const
{
    std::lock_guard lock(_impl->mutex);
    return !_impl->pending.empty() || _impl->clearPending;
}

void PreferenceStore::SimulateWriteFailures(bool fail)
{
    std::lock_guard lock(_impl->mutex);
    _impl->simulateWriteFailures = fail;
}

bool PreferenceStore::UsesRollbackJournal() const { return _impl->rollbackJournal; }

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

PreferenceStore* PreferenceStore::SharedIfOpen()
{
    SharedStore& shared = SharedSlot();
    std::lock_guard lock(shared.mutex);
    return shared.store.get();
}

void PreferenceStore::ResetShared()
{
    SharedStore& shared = SharedSlot();
    std::lock_guard lock(shared.mutex);
    shared.store.reset();
}

}  // namespace Engine
