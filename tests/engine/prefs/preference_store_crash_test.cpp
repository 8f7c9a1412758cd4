// A writer process is killed with SIGKILL at random moments while it writes; every value it had
// acknowledged (its Set had returned) must be in the store afterwards, and the store must open
// cleanly every time.

#include "engine/preference_store.h"

#include "engine/log.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::PreferenceStore;

constexpr int KILLS = 250;
constexpr std::uint32_t SEED = 0x5eed2024;
constexpr const char* COUNTER_KEY = "counter";

bool HasNote(std::int32_t value) { return value % 4 == 0; }
std::string NoteKey(std::int32_t value) { return "note_" + std::to_string(value); }
std::string NoteText(std::int32_t value) { return "note " + std::to_string(value) + std::string(value % 97, '.'); }

// The child: continues the counter from the stored value and reports each value once its
// writes have returned. Never returns.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int ackFd)
{
    Engine::Log::SetEcho(false);
    PreferenceStore store(file);
    std::int32_t value = store.GetInt(COUNTER_KEY, -1);
    for (int step = 0; step < 100000; ++step) {
        ++value;
        if (HasNote(value)) store.SetString(NoteKey(value), NoteText(value));
        store.SetInt(COUNTER_KEY, value);
        if (value % 5 == 0) store.SetFloat("scratch", static_cast<float>(value) * 0.5f);
        if (value % 7 == 0) store.DeleteKey("scratch");
        if (value % 32 == 0) store.Save();
        if (::write(ackFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(3);
    }
    ::_exit(0);
}

// Reads acknowledgements until `wanted` have arrived (or the writer is gone); keeps the last.
int ReadAcks(int fd, int wanted, std::int32_t& lastAck)
{
    int received = 0;
    std::int32_t buffer[256];
    while (wanted < 0 || received < wanted) {
        std::size_t room = sizeof buffer;
        if (wanted >= 0) room = std::min(room, static_cast<std::size_t>(wanted - received) * sizeof(std::int32_t));
        ssize_t got = ::read(fd, buffer, room);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Each acknowledgement is one 4-byte write, which a pipe delivers whole.
        int count = static_cast<int>(got / static_cast<ssize_t>(sizeof(std::int32_t)));
        if (count > 0) lastAck = buffer[count - 1];
        received += count;
    }
    return received;
}

TEST(PreferenceStoreCrash, KilledWriterNeverLosesAcknowledgedValues)
{
    SkyhopTest::TempFolder folder;
    const std::filesystem::path file = folder / "prefs.sqlite";
    std::mt19937 random(SEED);
    std::int32_t lastAck = -1;
    std::int32_t checkedUpTo = -1;
    int killedWhileWriting = 0;

    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(SEED));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);

        // One round in eight kills the writer while it may still be opening the file; the others
        // let it acknowledge a random number of writes and then kill it a moment later.
        if (random() % 8 == 0) {
            ::usleep(static_cast<useconds_t>(random() % 3000));
        } else {
            int wanted = 1 + static_cast<int>(random() % 120);
            ReadAcks(fds[0], wanted, lastAck);
            ::usleep(static_cast<useconds_t>(random() % 200));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ReadAcks(fds[0], -1, lastAck);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        if (lastAck > checkedUpTo) ++killedWhileWriting;

        LogCapture log;
        PreferenceStore store(file);
        ASSERT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().message);
        ASSERT_FALSE(store.IsMemoryOnly());
        std::int32_t stored = store.GetInt(COUNTER_KEY, -1);
        ASSERT_GE(stored, lastAck);
        for (std::int32_t value = checkedUpTo + 1; value <= lastAck; ++value)
            if (HasNote(value)) {
                ASSERT_EQ(store.GetString(NoteKey(value), "<missing>"), NoteText(value));
            }
        checkedUpTo = std::max(checkedUpTo, lastAck);
    }

    EXPECT_GT(killedWhileWriting, KILLS / 2);
    EXPECT_TRUE(folder.FilesStartingWith("prefs.sqlite.damaged").empty());
    PreferenceStore store(file);
    for (std::int32_t value = 0; value <= lastAck; ++value)
        if (HasNote(value)) {
            ASSERT_EQ(store.GetString(NoteKey(value), "<missing>"), NoteText(value));
        }
}

}  // namespace
