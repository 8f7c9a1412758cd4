/*
 * Drives the store through its public calls in temporary folders and checks the returned values,
 * the log and the files left behind. Persistence tests write through one store and judge the
 * result through another opened on the same path, since a live store answers from its session and
 * not from later changes on disk. Files the store did not write come from raw SQL or raw bytes,
 * and a parameterised suite runs its damage cases through one shared check. A LogCapture has to
 * exist before the store whose opening messages it counts.
 */
#include "engine/preference_store.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::PreferenceStore;
using SkyhopTest::TempFolder;

// Floats are compared by bit pattern because == would reject a NaN equal to itself and would
// accept 0.0f in place of -0.0f.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Runs SQL straight on a file, to build databases the store did not write.
void Execute(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite allocates the error text, so it is copied before sqlite3_free releases it. The code
    // is checked last because a failing ASSERT returns at once and would leave the database open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// Counts error lines that start with the store's own tag; rfind with position 0 can match at the
// start of the text and nowhere else. Comparing this with the total error count shows whether
// something else logged an error too.
std::size_t StoreErrors(const LogCapture& log)
{
    std::size_t count = 0;
    for (const Engine::LogLine& line : log.Lines())
        if (line.level == LogLevel::Error && line.message.rfind("[PreferenceStore]", 0) == 0) ++count;
    return count;
}

TEST(PreferenceStore, IntsRoundTrip)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    const std::int32_t values[]
        = {0, 1, -1, 42, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t value : values) {
        store.SetInt("number", value);
        // The default 7 is not among the values, so a lost write cannot pass as a successful read.
        EXPECT_EQ(store.GetInt("number", 7), value);
        EXPECT_EQ(store.KindOf("number"), PreferenceStore::Kind::Int);
    }
}

TEST(PreferenceStore, FloatsRoundTripBitForBit)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    // Covers the values that a detour through decimal text or a plain SQL real could change: the
    // sign of zero, the smallest denormal, both infinities and a NaN whose lower bits carry a
    // payload.
    const float values[] = {0.0f, -0.0f, 1.5f, 0.1f, -3.4028235e38f, std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        std::bit_cast<float>(0xFFC01234u)};
    for (float value : values) {
        store.SetFloat("ratio", value);
        EXPECT_EQ(Bits(store.GetFloat("ratio", 9.0f)), Bits(value)) << value;
        EXPECT_EQ(store.KindOf("ratio"), PreferenceStore::Kind::Float);
    }
}

TEST(PreferenceStore, StringsRoundTrip)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    // The explicit length 10 keeps the part after the embedded nul; built from the bare literal,
    // the string would end after "nul". The empty text must come back as a stored value, not as
    // the default.
    const std::string values[] = {"", "en", "{\"musicOn\":true,\"soundOn\":false}", "Привет, ไทย ✓",
        std::string("nul\0inside", 10), std::string(100000, 'x')};
    for (const std::string& value : values) {
        store.SetString("text", value);
        EXPECT_EQ(store.GetString("text", "default"), value);
        EXPECT_EQ(store.KindOf("text"), PreferenceStore::Kind::String);
    }
}

TEST(PreferenceStore, KeysAreExactTexts)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    const std::string keys[] = {"", "a", "A", "a ", "key'with\"quotes", "levels_progress", std::string("k\0z", 3)};
    // All keys are written before the first is read, so keys that were wrongly merged show up. If
    // case were ignored, "A" would overwrite "a" and the read of "a" would give 2 instead of 1.
    for (std::size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i));
}

TEST(PreferenceStore, AbsentKeysGiveDefaults)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.KindOf("missing"), PreferenceStore::Kind::None);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "b"), "b");
}

// Every read of a kind other than the stored one gives that read's default.
TEST(PreferenceStore, ReadsOfAnotherKindGiveDefaults)
{
    // One write and the kind it must leave behind. The writes are lambdas without captures, which
    // convert to plain function pointers.
    struct Case {
        const char* name;
        void (*write)(PreferenceStore&);
        PreferenceStore::Kind kind;
    };
    // Zero and empty values are listed beside ordinary ones because a store that took them for
    // "nothing there" would fail HasKey and KindOf.
    const Case cases[] = {
        {"int", [](PreferenceStore& s) { s.SetInt("key", 3); }, PreferenceStore::Kind::Int},
        {"int zero", [](PreferenceStore& s) { s.SetInt("key", 0); }, PreferenceStore::Kind::Int},
        {"float", [](PreferenceStore& s) { s.SetFloat("key", 3.0f); }, PreferenceStore::Kind::Float},
        {"float zero", [](PreferenceStore& s) { s.SetFloat("key", 0.0f); }, PreferenceStore::Kind::Float},
        {"text", [](PreferenceStore& s) { s.SetString("key", "3"); }, PreferenceStore::Kind::String},
        {"empty text", [](PreferenceStore& s) { s.SetString("key", ""); }, PreferenceStore::Kind::String},
    };
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store and one key, so the previous case's value is cleared before
        // the next write.
        store.DeleteAll();
        c.write(store);
        EXPECT_TRUE(store.HasKey("key"));
        EXPECT_EQ(store.KindOf("key"), c.kind);
        // Each mismatched read is tried with two defaults, because a converted value could equal
        // one of them by chance but not both. A stored 3.0f read as an int must give 1 and then 2.
        if (c.kind != PreferenceStore::Kind::Int) {
            EXPECT_EQ(store.GetInt("key", 1), 1);
            EXPECT_EQ(store.GetInt("key", 2), 2);
        }
        if (c.kind != PreferenceStore::Kind::Float) {
            EXPECT_EQ(store.GetFloat("key", 1.0f), 1.0f);
            EXPECT_EQ(store.GetFloat("key", 2.0f), 2.0f);
        }
        if (c.kind != PreferenceStore::Kind::String) {
            EXPECT_EQ(store.GetString("key", "a"), "a");
            EXPECT_EQ(store.GetString("key", "b"), "b");
        }
    }
}

TEST(PreferenceStore, WritingAnotherKindReplacesTheValue)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    store.SetInt("language", 4);
    store.SetString("language", "ru");
    EXPECT_EQ(store.KindOf("language"), PreferenceStore::Kind::String);
    // The integer 4 must be gone, not kept beside the text: the key holds one kind at a time.
    EXPECT_EQ(store.GetInt("language", -1), -1);
    EXPECT_EQ(store.GetString("language"), "ru");
    store.SetFloat("language", 0.5f);
    EXPECT_EQ(store.GetString("language", "none"), "none");
    EXPECT_EQ(store.GetFloat("language"), 0.5f);
}

// A value about to be overwritten with another kind is copied aside first, one file a value,
// with one line naming the key, both kinds and the copy.
TEST(PreferenceStore, ARowOfAnotherKindIsCopiedAsideBeforeItIsOverwritten)
{
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    // The application id and user_version let the store accept this handmade file as its own. One
    // row holds the integer 12 where the game expects text; the other has kind 9, which none of
    // the typed writes in this test produce.
    Execute(file,
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id = 1397446984; PRAGMA user_version = 1;"
        "INSERT INTO prefs VALUES('levels_progress', 1, 12);"
        "INSERT INTO prefs VALUES('odd', 9, 'kept as it was');");
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetString("levels_progress", "default"), "default") << "a typed read of another kind";
    // The first overwrite of each key changes its kind and makes one copy with one warning. The
    // read before it and the later text-over-text write add none, hence two warnings in total.
    store.SetString("levels_progress", R"({"Items":[]})");
    store.SetInt("odd", 1);
    store.SetString("levels_progress", R"({"Items":[{}]})");  // the same kind: no copy
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"levels_progress\" held an integer and is overwritten with a text"));
    const auto copies = folder.FilesStartingWith("levels_progress.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the bare value as text, so the integer 12 becomes the two bytes "12".
    EXPECT_EQ(SkyhopTest::ReadBytes(folder / copies[0]), "12");
    const auto odd = folder.FilesStartingWith("odd.damaged-");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(SkyhopTest::ReadBytes(folder / odd[0]), "kept as it was");
}

TEST(PreferenceStore, HasKeyDeleteKeyDeleteAll)
{
    TempFolder folder;
    PreferenceStore store(folder / "prefs.sqlite");
    store.SetInt("sessions_count", 3);
    store.SetFloat("volume", 0.75f);
    store.SetString("language", "en");
    EXPECT_TRUE(store.HasKey("sessions_count"));
    EXPECT_TRUE(store.HasKey("volume"));
    EXPECT_TRUE(store.HasKey("language"));

    store.DeleteKey("volume");
    EXPECT_FALSE(store.HasKey("volume"));
    EXPECT_EQ(store.GetFloat("volume", 1.0f), 1.0f);
    EXPECT_TRUE(store.HasKey("sessions_count"));
    // Deleting a key that was not written must be harmless; the later checks still run on the same
    // store.
    store.DeleteKey("never_written");

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("sessions_count"));
    EXPECT_FALSE(store.HasKey("language"));
    EXPECT_EQ(store.GetString("language", "xx"), "xx");

    // An emptied store has to take new values under a key it held before.
    store.SetInt("sessions_count", 1);
    EXPECT_EQ(store.GetInt("sessions_count"), 1);
}

TEST(PreferenceStore, ValuesSurviveReopening)
{
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    LogCapture log;
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.IsMemoryOnly());
        EXPECT_EQ(store.File(), file);
        store.SetInt("last_level", 12);
        store.SetFloat("volume", 0.3f);
        store.SetString("game_options", "{\"sound\":true}");
        // Written and deleted within one session, so that reopening proves the delete reached the
        // file and not just memory.
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
    }
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("last_level"), 12);
        EXPECT_EQ(Bits(store.GetFloat("volume")), Bits(0.3f));
        EXPECT_EQ(store.GetString("game_options"), "{\"sound\":true}");
        EXPECT_FALSE(store.HasKey("deleted"));
        store.SetInt("last_level", 13);
        store.Save();
        // Written after the last explicit Save, so the third store finds it only if ordinary
        // writes and closing are enough to keep a value.
        store.SetInt("after_save", 1);
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("last_level"), 13);
    EXPECT_EQ(store.GetInt("after_save"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(folder.FilesStartingWith("prefs.sqlite.damaged").empty());
}

TEST(PreferenceStore, SaveSyncsTheLogOnceAndOnlyCheckpointMovesItIntoTheFile)
{
    // A win's progress must survive a power cut once it is saved, with one sync of the log; the
    // checkpoint (several syncs) waits for a calm moment and is not part of Save. A commit
    // alone waits for no disk.
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    // Gives the size of the write-ahead log, or 0 when it cannot be read. A checkpoint may
    // therefore either truncate the log or remove it and still pass.
    auto logBytes = [&] {
        std::error_code ec;
        auto size = std::filesystem::file_size(folder / "prefs.sqlite-wal", ec);
        return ec ? 0 : size;
    };
    PreferenceStore store(file);
    // The rest of the test looks at the -wal file, which exists only in write-ahead mode, so a
    // store that fell back to a rollback journal stops here.
    ASSERT_FALSE(store.UsesRollbackJournal());
    EXPECT_FALSE(store.CommitsAreDurable());
    store.SetString("levels_progress", "{\"Items\":[{\"Unlocked\":true,\"Stars\":3}]}");
    // The write has been committed but not synced; the count moves from 0 to 1 at the first Save
    // and stays there at the second.
    EXPECT_EQ(store.LogSyncs(), 0u);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.LogSyncs(), 1u) << "Save syncs the log";
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.LogSyncs(), 1u) << "nothing new: no sync";
    EXPECT_GT(logBytes(), 0u) << "Save leaves the log for the checkpoint";
    store.Checkpoint();
    EXPECT_EQ(logBytes(), 0u) << "the checkpoint moves the log into the file";
    EXPECT_EQ(store.GetString("levels_progress"), "{\"Items\":[{\"Unlocked\":true,\"Stars\":3}]}");
}

TEST(PreferenceStore, AnotherWriterNeverChangesWhatTheSessionSees)
{
    TempFolder folder;
    PreferenceStore first(folder / "prefs.sqlite");
    first.SetInt("levels_count", 4);
    // Opened while the first store is alive and after its write, so it must see 4 without the
    // first one saving or closing.
    PreferenceStore second(folder / "prefs.sqlite");
    EXPECT_EQ(second.GetInt("levels_count"), 4) << "a store opened later reads the file";
    second.SetInt("levels_count", 5);
    second.SetString("last_level", "x");
    // The first store keeps its own 4 and does not notice the new key, although the file now holds
    // 5 and "x". The third store confirms what the file holds.
    EXPECT_EQ(first.GetInt("levels_count"), 4);
    EXPECT_FALSE(first.HasKey("last_level"));
    PreferenceStore reopened(folder / "prefs.sqlite");
    EXPECT_EQ(reopened.GetInt("levels_count"), 5);
}

// The session keeps what it wrote when the disk refuses it, writes it at the next write (or
// Save), and says so with one error line per run of failures and one line when writing works.
TEST(PreferenceStore, AFailedWriteKeepsTheValueAndIsWrittenLater)
{
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    LogCapture log;
    {
        PreferenceStore store(file);
        EXPECT_TRUE(store.SetInt("last_level", 3));
        EXPECT_FALSE(store.HasUnsavedChanges());

        store.SimulateWriteFailures(true);
        EXPECT_FALSE(store.SetInt("last_level", 5));
        EXPECT_FALSE(store.SetString("levels_progress", "{\"Items\":[]}"));
        // The key does not exist, yet the call must report failure while writing is broken. This
        // and the three other failed calls form one run and share one error line.
        EXPECT_FALSE(store.DeleteKey("sessions_count"));
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("last_level"), 5) << "a failed write must not bring back the stale value";
        EXPECT_EQ(store.GetString("levels_progress"), "{\"Items\":[]}");
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(StoreErrors(log), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "last_level"));
        {
            // Reads the file behind the failing store's back: the disk still holds 3 while the
            // session already answers 5.
            PreferenceStore onDisk(file);
            EXPECT_EQ(onDisk.GetInt("last_level"), 3);
        }

        store.SimulateWriteFailures(false);
        // This one write has to carry the pending last_level and levels_progress with it, which
        // also ends the first run of failures.
        EXPECT_TRUE(store.SetInt("levels_count", 1)) << "the next write stores the earlier ones too";
        EXPECT_FALSE(store.HasUnsavedChanges());
        EXPECT_TRUE(log.Contains(LogLevel::Info, "work again"));

        store.SimulateWriteFailures(true);
        // Starts a second run of failures. A new error line is due because writing worked in
        // between.
        store.SetInt("sessions_count", 9);
        store.SimulateWriteFailures(false);
        EXPECT_TRUE(store.Save()) << "Save writes what failed";
        store.SimulateWriteFailures(true);
        store.SetInt("is_first_launch", 1);
        store.SimulateWriteFailures(false);
        // Closing the store is the last retry.
    }
    // Three runs give three lines: the four failed calls, then sessions_count, then
    // is_first_launch. The count is taken after the block so that closing the store is included.
    EXPECT_EQ(StoreErrors(log), 3u);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("last_level"), 5);
    EXPECT_EQ(reopened.GetString("levels_progress"), "{\"Items\":[]}");
    EXPECT_EQ(reopened.GetInt("levels_count"), 1);
    EXPECT_EQ(reopened.GetInt("sessions_count"), 9);
    EXPECT_EQ(reopened.GetInt("is_first_launch"), 1);
}

TEST(PreferenceStore, AFailedDeleteAllStillEmptiesTheSession)
{
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    {
        PreferenceStore store(file);
        store.SetInt("last_level", 7);
        store.SimulateWriteFailures(true);
        EXPECT_FALSE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("last_level"));
        // Set after the failed DeleteAll, so the order matters when both are retried: the file
        // must be emptied first and then receive sessions_count. The other way round would delete
        // the new value.
        store.SetInt("sessions_count", 1);
        store.SimulateWriteFailures(false);
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore reopened(file);
    EXPECT_FALSE(reopened.HasKey("last_level"));
    EXPECT_EQ(reopened.GetInt("sessions_count"), 1);
}

TEST(PreferenceStore, AnEmptyFileIsANewStore)
{
    TempFolder folder;
    // A file of 0 bytes counts as a new store, not a damaged one, so it earns a warning instead of
    // an error.
    SkyhopTest::WriteBytes(folder / "prefs.sqlite", "");
    LogCapture log;
    PreferenceStore store(folder / "prefs.sqlite");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the emptied store says so";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "was empty (0 bytes)"));
    EXPECT_FALSE(store.IsMemoryOnly());
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    // Drops the warning from the first opening, so that the second opening can be required to log
    // nothing at all.
    log.Clear();
    PreferenceStore reopened(folder / "prefs.sqlite");
    EXPECT_EQ(log.Lines().size(), 0u) << "a store with values is not empty";
}

// Each case damages a store file in its own way; every one must be moved aside untouched, and
// the store must start empty, usable and persistent, with one error line.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// DamageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// Writes 300 values of 40 bytes, 12,000 bytes before keys and overhead, so the table spreads over
// several pages. The store closes on return, which lets the caller damage a finished file.
void WriteGoodStore(const std::filesystem::path& file)
{
    PreferenceStore store(file);
    for (int i = 0; i < 300; ++i) store.SetString("key_" + std::to_string(i), std::string(40, 'v'));
}

const DamageCase DAMAGE_CASES[] = {
    {"garbage bytes",
        [](const std::filesystem::path& file) {
            std::string garbage;
            // A fixed formula instead of random bytes, so a failure repeats. Because 7919 is odd,
            // the pattern runs through all 256 byte values before it repeats; it starts 0, 239,
            // 222.
            for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xff));
            SkyhopTest::WriteBytes(file, garbage);
        }},
    {"short text file", [](const std::filesystem::path& file) { SkyhopTest::WriteBytes(file, "not a database\n"); }},
    {"garbage with stray log files",
        [](const std::filesystem::path& file) {
            SkyhopTest::WriteBytes(file, std::string(8192, '\x5a'));
            // Log files beside a ruined database must move with it; left behind, they would sit
            // next to the fresh file under the names SQLite looks for.
            SkyhopTest::WriteBytes(file.string() + "-wal", std::string(3000, '\x11'));
            SkyhopTest::WriteBytes(file.string() + "-shm", std::string(32768, '\x22'));
        }},
    {"corrupt header",
        [](const std::filesystem::path& file) {
            WriteGoodStore(file);
            // SQLite's file header takes up the first 100 bytes.
            SkyhopTest::Scribble(file, 0, 100);
        }},
    {"corrupt page size",
        [](const std::filesystem::path& file) {
            WriteGoodStore(file);
            // SQLite keeps its page size in the two bytes at offset 16, so the rest of the header
            // stays as it was.
            SkyhopTest::Scribble(file, 16, 2);
        }},
    {"corrupt table pages",
        [](const std::filesystem::path& file) {
            WriteGoodStore(file);
            // The first 4096 bytes, header included, are left alone, so the damage lies in the
            // table data and a check of the header cannot find it.
            SkyhopTest::Scribble(file, 4096, 3 * 4096);
        }},
    {"another program's database",
        [](const std::filesystem::path& file) { Execute(file, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
    {"foreign application id",
        [](const std::filesystem::path& file) {
            // The table and column names match those of a real store, so they must not be enough
            // to claim the file.
            Execute(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value); PRAGMA application_id = 42;");
        }},
    {"wrong columns",
        [](const std::filesystem::path& file) {
            // The opposite case: id and version are right, but the columns the store needs are
            // missing.
            Execute(file,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, data BLOB);"
                "PRAGMA application_id = 1397446984; PRAGMA user_version = 1;");
        }},
    {"unknown schema version",
        [](const std::filesystem::path& file) {
            // Id and column names are right; just the version differs, 9 where the accepted
            // handmade file above has 1.
            Execute(file,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
                "PRAGMA application_id = 1397446984; PRAGMA user_version = 9;");
        }},
};

class PreferenceStoreDamage : public testing::TestWithParam<DamageCase> { };

TEST_P(PreferenceStoreDamage, IsMovedAsideAndTheStoreStartsEmpty)
{
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    GetParam().damage(file);
    // The bytes are taken before a store opens the file, because afterwards the path leads to the
    // new, healthy file.
    const std::string damagedBytes = SkyhopTest::ReadBytes(file);
    const bool hadWal = std::filesystem::exists(file.string() + "-wal");
    const std::string walBytes = hadWal ? SkyhopTest::ReadBytes(file.string() + "-wal") : "";

    LogCapture log;
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.IsMemoryOnly());
        // Both counts must be 1: one error in the whole log, and it comes from the store.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_EQ(StoreErrors(log), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged"));
        for (const Engine::LogLine& line : log.Lines()) EXPECT_EQ(line.message.find('\n'), std::string::npos);
        // The cases built on WriteGoodStore had a key_1, so this shows that no salvaged row leaks
        // into the new store.
        EXPECT_FALSE(store.HasKey("key_1"));
        EXPECT_EQ(store.GetString("key_1", "default"), "default");
        EXPECT_EQ(store.GetInt("key_1", 3), 3);
        store.SetInt("sessions_count", 1);
    }

    std::vector<std::string> aside = folder.FilesStartingWith("prefs.sqlite.damaged-");
    std::string mainCopy;
    for (const std::string& name : aside)
        if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) mainCopy = name;
    ASSERT_FALSE(mainCopy.empty());
    // Compared as booleans: a failure should not print kilobytes of binary.
    EXPECT_TRUE(SkyhopTest::ReadBytes(folder / mainCopy) == damagedBytes) << "the damaged file was changed";
    if (hadWal) {
        EXPECT_TRUE(SkyhopTest::ReadBytes(folder / (mainCopy + "-wal")) == walBytes) << "its log was changed";
        EXPECT_TRUE(std::filesystem::exists(folder / (mainCopy + "-shm")));
    }

    // The new file is healthy: it reopens without a word and keeps what was written.
    log.Clear();
    PreferenceStore reopened(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(reopened.GetInt("sessions_count"), 1);
    // The same list as before means that reopening did not set the new file aside as damaged too.
    EXPECT_EQ(folder.FilesStartingWith("prefs.sqlite.damaged-"), aside);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamage, testing::ValuesIn(DAMAGE_CASES), [](const testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "another
        // program's database" becomes "anotherprogramsdatabase". Case names have to remain
        // distinct after this stripping.
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(PreferenceStore, SecondDamageInTheSameSecondKeepsBothCopies)
{
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    SkyhopTest::WriteBytes(file, std::string(5000, 'a'));
    {
        // The store lives in its own block, so it has moved the file aside and closed the new one
        // before the path is overwritten again.
        PreferenceStore store(file);
    }
    SkyhopTest::WriteBytes(file, std::string(5000, 'b'));
    {
        PreferenceStore store(file);
    }
    std::vector<std::string> aside = folder.FilesStartingWith("prefs.sqlite.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::string first = SkyhopTest::ReadBytes(folder / aside[0]);
    std::string second = SkyhopTest::ReadBytes(folder / aside[1]);
    EXPECT_TRUE(first != second);
    // Which copy sorts first is not assumed. Together with the inequality above, it is enough that
    // one of them holds the first damage.
    EXPECT_TRUE(first == std::string(5000, 'a') || second == std::string(5000, 'a'));
}

TEST(PreferenceStore, AnUnopenableFileKeepsValuesInMemory)
{
    TempFolder folder;
    // A regular file where the folder should be: nothing can be created below it.
    SkyhopTest::WriteBytes(folder / "not_a_folder", "x");
    LogCapture log;
    PreferenceStore store(folder / "not_a_folder" / "prefs.sqlite");
    EXPECT_TRUE(store.IsMemoryOnly());
    EXPECT_EQ(StoreErrors(log), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "memory only"));

    store.SetInt("sessions_count", 2);
    store.SetFloat("volume", 0.5f);
    store.SetString("language", "de");
    // With no file behind the store, Save must neither lose the values nor log again; the error
    // count is still 1 at the end.
    store.Save();
    EXPECT_EQ(store.GetInt("sessions_count"), 2);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_EQ(store.GetString("language"), "de");
    // The rule for reads of another kind holds in memory too: the integer 2 is not turned into
    // text.
    EXPECT_EQ(store.GetString("sessions_count", "d"), "d");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("language"));
    EXPECT_EQ(StoreErrors(log), 1u);
}

TEST(PreferenceStore, SharedStoreLivesInTheDataFolder)
{
    TempFolder folder;
    // The folder is set before the reset, so that the next call to Shared builds its store from
    // the new path.
    Engine::DataFolder::SetPath(folder.Path());
    PreferenceStore::ResetShared();

    PreferenceStore& shared = PreferenceStore::Shared();
    EXPECT_EQ(shared.File(), folder / "prefs.sqlite");
    EXPECT_EQ(&PreferenceStore::Shared(), &shared);
    shared.SetInt("is_first_launch", 1);
    // The reference taken above is not used after this point; the value is read through a new call
    // to Shared, which has to load it from the file.
    PreferenceStore::ResetShared();
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite"));
    EXPECT_EQ(PreferenceStore::Shared().GetInt("is_first_launch"), 1);

    // Lets go of the shared store while the temporary folder still exists, and leaves none
    // pointing at it for a later test.
    PreferenceStore::ResetShared();
}

}  // namespace
