/*
 * Keeps each player's best score per leaderboard in a SQLite file. The first call that needs the
 * database opens it through Db, which checks the file, moves a damaged one aside and falls back to
 * a memory database when no file can be used. Submit writes with a conditional upsert, while Top,
 * EntryOf and EntryCount read with short-lived prepared statements. Ranks are not stored: Top
 * numbers its rows and EntryOf counts the entries ahead, so both queries must use the same order.
 */
#include "sdk/gameservices/leaderboard_store.h"

#include "engine/data_folder.h"
#include "engine/log.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace Sdk::GameServices {
namespace {

// "SKLB": marks a database as a leaderboard store of the local game service.
constexpr int APPLICATION_ID = 0x534B4C42;
// Has to equal the user_version written by CREATE_SCHEMA; otherwise a store made now would be
// rejected at its next opening.
constexpr int SCHEMA_VERSION = 1;

// One transaction covers table, index, application id and version, so an interrupted creation
// cannot leave a half-marked store. The index has the column order of TOP, which lets SQLite read
// the best entries without sorting.
constexpr const char* CREATE_SCHEMA
    = "BEGIN;"
      "CREATE TABLE IF NOT EXISTS scores("
      " leaderboard TEXT NOT NULL,"
      " player_id TEXT NOT NULL,"
      " display_name TEXT NOT NULL,"
      " score INTEGER NOT NULL,"
      " updated_at INTEGER NOT NULL,"
      " PRIMARY KEY (leaderboard, player_id)"
      ") WITHOUT ROWID;"
      "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(leaderboard, score DESC, updated_at, player_id);"
      "PRAGMA application_id = 1397443650;"
      "PRAGMA user_version = 1;"
      "COMMIT;";
// The SQL text needs the id in decimal; this ties that number to the constant the opening check
// uses.
static_assert(APPLICATION_ID == 1397443650);

// Compared by position as well as by name, so the order must match the CREATE TABLE statement.
constexpr const char* EXPECTED_COLUMNS[] = {"leaderboard", "player_id", "display_name", "score", "updated_at"};

// A higher score wins; an equal score keeps the older best (and its date).
constexpr const char* UPSERT
    = "INSERT INTO scores(leaderboard, player_id, display_name, score, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(leaderboard, player_id) DO UPDATE SET score = excluded.score, updated_at = excluded.updated_at, "
      "display_name = excluded.display_name WHERE excluded.score > scores.score";

// Equal scores rank by the earlier date, then by player id. The id is unique within a leaderboard,
// so the order has no ties left; AHEAD repeats the same three steps and must change together with
// this.
constexpr const char* TOP = "SELECT player_id, display_name, score, updated_at FROM scores WHERE leaderboard = ?1 "
                            "ORDER BY score DESC, updated_at, player_id LIMIT ?2";

constexpr const char* ENTRY
    = "SELECT display_name, score, updated_at FROM scores WHERE leaderboard = ?1 AND player_id = ?2";

// Entries ahead of (score ?2, date ?3, id ?4) in the order of TOP.
constexpr const char* AHEAD
    = "SELECT count(*) FROM scores WHERE leaderboard = ?1 AND (score > ?2 OR (score = ?2 AND (updated_at < ?3 OR "
      "(updated_at = ?3 AND player_id < ?4))))";

constexpr const char* COUNT = "SELECT count(*) FROM scores WHERE leaderboard = ?1";

// Decides what Db does with the file: Damaged moves it aside and starts a new one, Unavailable
// leaves it in place and uses memory.
enum class OpenFailure { None, Damaged, Unavailable };

struct OpenResult {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

bool IsDamageCode(int code)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string OneLine(const std::string& text)
{
    constexpr std::size_t MAX_LENGTH = 200;
    std::string result;
    for (char c : text) result += c == '\n' ? ' ' : c;
    // A text of 250 characters comes out as 203: the first 200 and the dots.
    if (result.size() > MAX_LENGTH) result = result.substr(0, MAX_LENGTH) + "...";
    return result;
}

// One prepared statement, reset and cleared when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        // With no database or a failed prepare, _stmt stays null; callers see that through
        // operator bool, or as SQLITE_MISUSE from Step.
        if (db) sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return _stmt != nullptr; }
    void Bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
        // call. Parameters count from 1, result columns from 0.
        sqlite3_bind_text(_stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(_stmt, index, value); }
    int Step() { return _stmt ? sqlite3_step(_stmt) : SQLITE_MISUSE; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    std::string Text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(_stmt, column);
        // SQLite returns a null pointer for an SQL NULL, which a std::string cannot be built from.
        return text ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

struct LeaderboardStore::Impl {
    sqlite3* db = nullptr;
    bool memoryOnly = false;

    ~Impl() { Close(); }

    void Close()
    {
        if (db) sqlite3_close_v2(db);
        // Makes a second Close harmless: Db may close a failed connection, OpenInMemory closes
        // again, and the destructor does so once more.
        db = nullptr;
    }

    // Call it before Close or any further SQL, since the message is read from the connection.
    // Without a connection the text comes from the code alone.
    OpenResult Failed(int code, const char* what)
    {
        std::string reason = std::string(what) + ": " + OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        return {IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::Unavailable, std::move(reason)};
    }

    int QueryInt(const char* sql, std::int64_t& value)
    {
        Statement s(db, sql);
        if (!s) return sqlite3_errcode(db);
        int code = s.Step();
        if (code == SQLITE_ROW) value = s.Int(0);
        // A query without rows counts as success and leaves value unchanged, so callers initialize
        // it first.
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    }

    int QueryText(const char* sql, std::string& value)
    {
        Statement s(db, sql);
        if (!s) return sqlite3_errcode(db);
        int code = s.Step();
        if (code == SQLITE_ROW) value = s.Text(0);
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    }

    // Opens and verifies before changing anything: integrity, application id, version and columns
    // come first, then WAL mode and, for an empty file, the schema. On failure db may still be
    // open, and the caller has to close it.
    OpenResult OpenFile(const std::filesystem::path& file)
    {
        std::error_code ec;
        // The error code is not looked at, because a missing folder makes the open below fail with
        // a reason of its own.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        int code = sqlite3_open_v2(
            file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) return Failed(code, "open");
        sqlite3_extended_result_codes(db, 1);
        // Waits up to a second for a lock held by another connection before reporting busy.
        sqlite3_busy_timeout(db, 1000);
        // A damaged file is kept exactly as found, with its log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        std::string check;
        // Opening does not read the file yet, so content that is no database shows up only here,
        // as SQLITE_NOTADB. A sound database answers with the single row "ok".
        code = QueryText("PRAGMA quick_check", check);
        if (code != SQLITE_OK) return Failed(code, "quick check");
        if (check != "ok") return {OpenFailure::Damaged, "quick check: " + OneLine(check)};

        std::int64_t applicationId = 0, objects = 0, version = 0;
        if ((code = QueryInt("PRAGMA application_id", applicationId)) != SQLITE_OK)
            return Failed(code, "application id");
        if ((code = QueryInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
            return Failed(code, "schema");
        // No schema objects and no id means a file just created or still empty. It skips the
        // checks and gets the schema further down.
        bool fresh = objects == 0 && applicationId == 0;
        if (!fresh) {
            // Another program's database also ends up as Damaged, so it is moved aside rather than
            // written to.
            if (applicationId != APPLICATION_ID)
                return {OpenFailure::Damaged,
                    fmt::format(
                        "not a leaderboard store (application id {:#x})", static_cast<std::uint32_t>(applicationId))};
            if ((code = QueryInt("PRAGMA user_version", version)) != SQLITE_OK) return Failed(code, "schema version");
            if (version != SCHEMA_VERSION)
                return {OpenFailure::Damaged, fmt::format("unknown schema version {}", version)};
            std::vector<std::string> columns;
            // A missing scores table yields no rows, and the size comparison below then rejects
            // it.
            Statement info(db, "SELECT name FROM pragma_table_info('scores') ORDER BY cid");
            while (info.Step() == SQLITE_ROW) columns.push_back(info.Text(0));
            bool matches = columns.size() == std::size(EXPECTED_COLUMNS);
            for (std::size_t i = 0; matches && i < columns.size(); ++i) matches = columns[i] == EXPECTED_COLUMNS[i];
            if (!matches) return {OpenFailure::Damaged, "unexpected table layout"};
        }

        std::string mode;
        // Comes after the checks because switching to WAL can write to the file.
        if ((code = QueryText("PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return Failed(code, "journal mode");
        // In WAL mode NORMAL skips the sync on each commit: a power cut may lose the latest scores
        // but does not corrupt the database.
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (fresh && (code = sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            // The reason is taken before ROLLBACK, which would replace the connection's error
            // message.
            OpenResult failed = Failed(code, "create table");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
        // The file has passed, so closing may again fold the log into the database.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    void OpenInMemory()
    {
        Close();
        memoryOnly = true;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
            || sqlite3_exec(db, CREATE_SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK)
            Close();  // nothing left to fall back on: every query answers empty
    }
};

LeaderboardStore::LeaderboardStore(std::filesystem::path file)
    : _file(std::move(file))
{
}

LeaderboardStore::~LeaderboardStore() = default;

// The first call settles file or memory for the life of this object; later calls return the same
// Impl. It never reports failure itself: when even memory fails, db is null and the queries cope
// with that.
LeaderboardStore::Impl& LeaderboardStore::Db()
{
    if (_impl) return *_impl;
    _impl = std::make_unique<Impl>();
    OpenResult first = _impl->OpenFile(_file);
    if (first.failure == OpenFailure::None) return *_impl;
    // Releases the file before it is renamed or replaced by a memory database.
    _impl->Close();
    // A locked or unreadable file may hold good scores, so it stays where it is and a later run
    // can try it again.
    if (first.failure == OpenFailure::Unavailable) {
        Engine::Log::Error(
            "[GameServices] Cannot open the leaderboard store {} ({}); keeping scores in memory for this run",
            _file.string(), first.reason);
        _impl->OpenInMemory();
        return *_impl;
    }

    std::string moveError;
    // The log files have to move along: they belong to the old database, and a -wal left behind
    // would sit beside the new one under its name.
    std::optional<std::filesystem::path> movedTo = Engine::DataFolder::MoveAside(_file, {"-wal", "-shm"}, moveError);
    if (!movedTo) {
        Engine::Log::Error("[GameServices] Leaderboard store {} is damaged ({}) and cannot be moved aside ({}); keeping "
                           "scores in memory for this run",
            _file.string(), first.reason, moveError);
        _impl->OpenInMemory();
        return *_impl;
    }
    const std::filesystem::path aside = *movedTo;
    _movedAside = aside;
    // Tried once only; a second failure of either kind ends in memory, so there is no loop of
    // moving files.
    OpenResult fresh = _impl->OpenFile(_file);
    if (fresh.failure == OpenFailure::None) {
        Engine::Log::Error("[GameServices] Leaderboard store {} is damaged ({}); moved it to {} and started an empty "
                           "leaderboard",
            _file.string(), first.reason, aside.string());
        return *_impl;
    }
    Engine::Log::Error("[GameServices] Leaderboard store {} is damaged ({}); moved it to {}, but a new one cannot be "
                       "made ({}); keeping scores in memory for this run",
        _file.string(), first.reason, aside.string(), fresh.reason);
    _impl->OpenInMemory();
    return *_impl;
}

// Opens the store if nothing has done so yet, since the answer is known only afterwards.
bool LeaderboardStore::MemoryOnly() { return Db().memoryOnly; }

SubmitResult LeaderboardStore::Submit(
    const std::string& leaderboardId, const Player& player, std::int64_t score, std::int64_t nowMilliseconds)
{
    Impl& impl = Db();
    Statement s(impl.db, UPSERT);
    s.Bind(1, leaderboardId);
    s.Bind(2, player.id);
    s.Bind(3, player.displayName);
    s.Bind(4, score);
    s.Bind(5, nowMilliseconds);
    int code = s.Step();
    // SQLITE_DONE also covers a score that was not better. Anything else is a failure, including
    // SQLITE_MISUSE from a statement that could not be prepared.
    if (code != SQLITE_DONE) {
        Engine::Log::Error("[GameServices] Cannot store a score in {}: {}", _file.string(),
            impl.db ? sqlite3_errmsg(impl.db) : "no store");
        return SubmitResult::Failed;
    }
    // The upsert's WHERE decides: with 500 stored, submitting 501 changes one row and is a new
    // best, while 500 changes none. In the second case the whole row stays as it was, display name
    // included.
    return sqlite3_changes(impl.db) > 0 ? SubmitResult::NewBest : SubmitResult::NotImproved;
}

std::vector<LeaderboardEntry> LeaderboardStore::Top(const std::string& leaderboardId, int count)
{
    std::vector<LeaderboardEntry> entries;
    Statement s(Db().db, TOP);
    if (!s) return entries;
    s.Bind(1, leaderboardId);
    // SQLite treats a negative LIMIT as no limit, so a negative count returns the whole
    // leaderboard; 0 returns nothing.
    s.Bind(2, static_cast<std::int64_t>(count));
    while (s.Step() == SQLITE_ROW)
        entries.push_back({static_cast<int>(entries.size()) + 1, s.Text(0), s.Text(1), s.Int(2), s.Int(3)});
    return entries;
}

std::optional<LeaderboardEntry> LeaderboardStore::EntryOf(const std::string& leaderboardId, const std::string& playerId)
{
    Impl& impl = Db();
    Statement s(impl.db, ENTRY);
    if (!s) return std::nullopt;
    s.Bind(1, leaderboardId);
    s.Bind(2, playerId);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    LeaderboardEntry entry{0, playerId, s.Text(0), s.Int(1), s.Int(2)};
    // The rank is the number of entries ahead plus one. If others hold 900, 800 and an earlier
    // 700, a player with 700 has three ahead and gets rank 4, the position Top would give.
    Statement ahead(impl.db, AHEAD);
    ahead.Bind(1, leaderboardId);
    ahead.Bind(2, entry.score);
    ahead.Bind(3, entry.updatedAtMilliseconds);
    ahead.Bind(4, playerId);
    // Rank 0 means the count failed; the entry is still returned with its score.
    entry.rank = ahead.Step() == SQLITE_ROW ? static_cast<int>(ahead.Int(0)) + 1 : 0;
    return entry;
}

int LeaderboardStore::EntryCount(const std::string& leaderboardId)
{
    Statement s(Db().db, COUNT);
    // A store that cannot be queried reports 0, the same as an empty leaderboard.
    if (!s) return 0;
    s.Bind(1, leaderboardId);
    return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace Sdk::GameServices
