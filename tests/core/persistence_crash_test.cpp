// A process that keeps completing levels and changing options is killed with SIGKILL at random
// moments, over and over; every restart must read a state that parses, hangs together, and holds
// at least everything the killed process had been told was written.

#include "persistence_fixture.h"

#include "core/services/damaged_preference_copy.h"
#include "core/services/game_options_service.h"
#include "core/services/player_data_service.h"
#include "core/services/preference_keys.h"
#include "core/services/preferences_service.h"

#include "engine/json_record.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

namespace {

using Core::Services::GameOptionsService;
using Core::Services::PlayerDataService;
using Core::Services::PreferencesService;
using Data::GameOptions;
using Data::PreferenceKeys;

constexpr int KILLS = 220;
constexpr std::int32_t STEPS_PER_RUN = 100000;  // far more than a run lives

// The options step k leaves behind; step -1 is the first launch's defaults.
GameOptions OptionsAfter(std::int32_t step)
{
    if (step < 0) return {};
    return {.Sound = step % 2 == 0, .Music = step % 3 == 0, .Vibration = true};
}

class CrashTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Killing a process loses nothing that reached the kernel, so a memory file system
        // tests the same thing as a disk, only faster.
        if (std::filesystem::is_directory("/dev/shm")) {
            crashDir = std::filesystem::path("/dev/shm") / ("skyhop_crash_" + std::to_string(::getpid()));
            std::filesystem::remove_all(crashDir);
            std::filesystem::create_directories(crashDir);
            Engine::DataFolder::SetPath(crashDir);
        }
        AuthorLevels(5, 1);
    }
    void TearDown() override
    {
        if (!crashDir.empty()) std::filesystem::remove_all(crashDir);
        ServicesTest::TearDown();
    }

    // The child: start the services as a launch does (reading whatever the last one left), report
    // how many levels it found complete, then complete one level after another, changing the
    // options after each, and acknowledge every finished step on the pipe. Never returns.
    [[noreturn]] void RunWriter(int ackFd)
    {
        Engine::PreferenceStore::ResetShared();
        Add<PreferencesService>();
        auto* player = Add<PlayerDataService>();
        auto* options = Add<GameOptionsService>();
        Wire();
        RunAll();
        std::int32_t step = 0;
        for (const LevelStatus& s : player->LevelStatusList()) step += s.Complete ? 1 : 0;
        std::int32_t message = -1 - step;  // negative: "I started and found this many"
        if (::write(ackFd, &message, sizeof message) != sizeof message) ::_exit(3);
        for (std::int32_t end = step + STEPS_PER_RUN; step < end; ++step) {
            player->SetLastLevel(step);
            player->CompleteCurrentLevel(3);
            const GameOptions next = OptionsAfter(step);
            options->SetSound(next.Sound);
            options->SetMusic(next.Music);
            if (::write(ackFd, &step, sizeof step) != sizeof step) ::_exit(3);
        }
        ::_exit(0);
    }

    std::filesystem::path crashDir;
};

TEST_F(CrashTest, EveryRestartAfterSigkillReadsAConsistentAcknowledgedState)
{
    std::mt19937 random(20240611u);
    std::int32_t lastAcked = -1;  // the last step any killed writer acknowledged
    std::int32_t completed = 0;   // levels complete in the state last read
    int killsDuringStartup = 0;
    int killedMidStep = 0;
    const auto begin = std::chrono::steady_clock::now();

    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        // No connection may cross the fork.
        Engine::PreferenceStore::ResetShared();
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RunWriter(pipeFds[1]);
        }
        ::close(pipeFds[1]);

        // Let the writer get a random number of steps done (none: it dies while starting up),
        // then kill it a random time into the next.
        const int stepsFirst = std::uniform_int_distribution<int>(-1, 3)(random);
        const int delayMicros = std::uniform_int_distribution<int>(0, 4000)(random);
        std::int32_t message = 0;
        std::int32_t found = -1;
        bool started = false;
        int acked = 0;
        while (!started || acked <= stepsFirst) {
            if (!started && stepsFirst < 0) break;
            ASSERT_EQ(::read(pipeFds[0], &message, sizeof message), static_cast<ssize_t>(sizeof message));
            if (message < 0) {
                started = true;
                found = -1 - message;
            } else {
                ++acked;
                lastAcked = message;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        // Acknowledgements that were on their way when the writer died count as well.
        while (::read(pipeFds[0], &message, sizeof message) == static_cast<ssize_t>(sizeof message)) {
            if (message < 0) {
                started = true;
                found = -1 - message;
            } else {
                lastAcked = message;
            }
        }
        ::close(pipeFds[0]);
        if (!started) killsDuringStartup++;
        if (started) {
            // The restart read what the previous kill left: no more, no less.
            EXPECT_EQ(found, completed) << "the writer's launch read another state than the last check";
        }

        // Read the state the next launch will find, straight from the store file.
        Engine::PreferenceStore store(crashDir.empty() ? dataDir / "prefs.sqlite" : crashDir / "prefs.sqlite");
        const std::string progressText = store.GetString(PreferenceKeys::LEVELS_PROGRESS, "");
        const std::string optionsText = store.GetString(PreferenceKeys::GAME_OPTIONS, "");
        const std::int32_t lastLevel = store.GetInt(PreferenceKeys::LAST_LEVEL, 0);
        std::vector<LevelStatus> progress;
        if (!progressText.empty()) {
            auto parsed = PlayerDataService::ProgressFromJson(progressText);
            ASSERT_TRUE(parsed) << "torn progress: " << progressText.substr(0, 80);
            progress = *parsed;
        }
        std::int32_t complete = 0;
        while (static_cast<std::size_t>(complete) < progress.size()
            && progress[static_cast<std::size_t>(complete)].Complete)
            complete++;
        for (std::size_t i = 0; i < progress.size(); ++i) {
            const bool done = i < static_cast<std::size_t>(complete);
            ASSERT_EQ(progress[i].Complete, done) << "completed levels are a prefix; entry " << i;
            if (done) {
                ASSERT_EQ(progress[i].Stars, 3);
            }
        }
        if (complete > 0) {
            ASSERT_TRUE(progress[static_cast<std::size_t>(complete)].Unlocked) << "the next level is open";
        }

        // Acknowledged steps survived; at most the one in flight went further.
        ASSERT_GE(complete, lastAcked + 1);
        ASSERT_LE(complete, lastAcked + 2);
        std::optional<GameOptions> options;
        if (!optionsText.empty()) options = Engine::Json::FromString<GameOptions>(optionsText);
        if (started) {
            ASSERT_TRUE(options) << "torn options: " << optionsText;
        }
        if (options) {
            const GameOptions done = OptionsAfter(complete - 1);
            const GameOptions before = OptionsAfter(complete - 2);
            const GameOptions halfway{.Sound = done.Sound, .Music = before.Music, .Vibration = true};
            if (complete == lastAcked + 1)
                EXPECT_EQ(*options, done) << optionsText << ": the acknowledged options";
            else
                EXPECT_TRUE(*options == done || *options == halfway || *options == before) << optionsText;
        }
        if (complete == lastAcked + 2) killedMidStep++;
        if (complete > 0) {
            EXPECT_TRUE(lastLevel == complete - 1 || lastLevel == complete) << lastLevel;
        }
        completed = complete;
        if (HasFatalFailure()) return;
    }

    EXPECT_GT(lastAcked, KILLS / 2) << "the writers got real work done between kills";
    EXPECT_GT(killsDuringStartup, 0);
    EXPECT_TRUE(Core::Services::DamagedPreferenceCopy::Copies(PreferenceKeys::LEVELS_PROGRESS).empty());
    EXPECT_TRUE(Core::Services::DamagedPreferenceCopy::Copies(PreferenceKeys::GAME_OPTIONS).empty());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    RecordProperty("kills", KILLS);
    RecordProperty("steps", lastAcked + 1);
    RecordProperty("killed_mid_step", killedMidStep);
    std::printf(
        "[ crash    ] %d kills, %d steps acknowledged, %d killed between a write and its acknowledgement, %.1f s\n",
        KILLS, lastAcked + 1, killedMidStep, seconds);
}

}  // namespace
