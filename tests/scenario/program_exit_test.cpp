// The program as a desktop user meets it: how each kind of failed start ends (exit code, one
// clear message, never a signal), and the log a run leaves in its data folder.

#include "run_helpers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

struct ProgramRun {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string stdoutText;
    std::string stderrText;
};

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `exe flags` under `env` (an env(1) argument list), stderr kept.
ProgramRun RunProgram(const std::string& env, const std::string& flags, const std::string& exe = SKYHOP_EXE)
{
    ProgramRun run;
    auto err = std::filesystem::temp_directory_path() / ("skyhop_exit_stderr_" + std::to_string(::getpid()));
    std::string command = "exec env " + env + " '" + exe + "' " + flags + " 2>'" + err.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.stdoutText.append(buffer, n);
    int status = ::pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.stderrText = ReadAll(err);
    std::filesystem::remove(err);
    return run;
}

const std::string HEADLESS_ENV = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null";

// A folder the game cannot write: read-only for an ordinary user; root writes everywhere on a
// normal file system, so it gets one of the kernel's.
std::filesystem::path ReadOnlyFolder(const std::filesystem::path& scratch)
{
    if (::geteuid() == 0) return "/sys/fs";
    std::filesystem::path folder = scratch / "read_only";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    return folder;
}

TEST(ProgramExit, EachFailedStartEndsWithItsCodeAndOneClearMessage)
{
    std::filesystem::path scratch = FreshDataDir("exit_codes");
    std::filesystem::path dataFile = scratch / "a_file";
    std::ofstream(dataFile) << "not a folder";
    std::filesystem::path data = scratch / "data";
    // The game alone, beside an empty assets folder: a copy (a hard link where it can) of the
    // executable, so that the folder next to it is the one it finds.
    std::filesystem::path bareFolder = std::filesystem::path(SKYHOP_EXE).parent_path() / "bare_game";
    std::filesystem::remove_all(bareFolder);
    std::filesystem::create_directories(bareFolder / "assets");
    std::string bare = (bareFolder / "skyhop").string();
    std::error_code ec;
    std::filesystem::create_hard_link(SKYHOP_EXE, bare, ec);
    if (ec) std::filesystem::copy_file(SKYHOP_EXE, bare);

    struct Case {
        const char* name;
        std::string env;
        std::string flags;
        int exitCode;
        const char* message;  // on stderr
    };
    const std::vector<Case> cases = {
        {"read-only data folder", HEADLESS_ENV,
            "--headless --frames 30 --data-dir '" + ReadOnlyFolder(scratch).string() + "'", 0,
            "progress will not be kept"},
        {"data folder that is a file", HEADLESS_ENV, "--headless --frames 30 --data-dir '" + dataFile.string() + "'", 0,
            "progress will not be kept"},
        {"missing assets", HEADLESS_ENV, "--headless --frames 30 --data-dir '" + data.string() + "'", 3,
            "assets are missing"},
        {"unknown scene", HEADLESS_ENV, "--headless --frames 30 --scene nowhere --data-dir '" + data.string() + "'", 5,
            "Unknown development scene \"nowhere\""},
        {"missing touch script", HEADLESS_ENV,
            "--headless --frames 30 --touch-script '" + (scratch / "none.txt").string() + "' --data-dir '"
                + data.string() + "'",
            5, "none.txt"},
        {"no display", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null",
            "--frames 30 --data-dir '" + data.string() + "'", 4, "No display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = RunProgram(c.env, c.flags, std::string(c.name) == "missing assets" ? bare : SKYHOP_EXE);
        EXPECT_EQ(run.signal, 0) << run.stderrText;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
    }
    ::chmod((scratch / "read_only").c_str(), 0755);
    std::filesystem::remove_all(bareFolder);
    std::filesystem::remove_all(scratch);
}

TEST(ProgramLog, AKilledRunLeavesItsStartUpLinesInTheLog)
{
    std::filesystem::path data = FreshDataDir("killed_log");
    // A headless run without --frames runs until it is stopped.
    std::string command = "env " + HEADLESS_ENV + " '" + SKYHOP_EXE + "' --headless --data-dir '" + data.string()
        + "' >/dev/null 2>&1 & echo $!";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
    ::pclose(pipe);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(::kill(pid, SIGKILL), 0) << "the run ended by itself";
    // Until it is gone or a zombie (its parent, the shell, has already exited).
    for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) {
        std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
        if (stat.find(") Z") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::string log = ReadAll(data / "skyhop.log");
    EXPECT_NE(log.find("[Runtime] Run started (headless)"), std::string::npos) << log;
    EXPECT_NE(log.find("[INTEGRATION] -> Initialize Integration Subsystem"), std::string::npos) << log;
    std::filesystem::remove_all(data);
}

TEST(ProgramLog, KeepsTheLogsOfTheLastThreeRuns)
{
    std::filesystem::path data = FreshDataDir("rotated_logs");
    std::ofstream(data / "skyhop.log") << "the oldest run\n";
    auto run = [&] {
        ProgramRun r = RunProgram(HEADLESS_ENV, "--headless --frames 3 --data-dir '" + data.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    };
    run();
    EXPECT_EQ(ReadAll(data / "skyhop.log.1"), "the oldest run\n");
    run();
    EXPECT_EQ(ReadAll(data / "skyhop.log.2"), "the oldest run\n");
    for (const char* name : {"skyhop.log", "skyhop.log.1"})
        EXPECT_NE(ReadAll(data / name).find("[Runtime] Run started"), std::string::npos) << name;
    run();
    for (const char* name : {"skyhop.log", "skyhop.log.1", "skyhop.log.2"})
        EXPECT_NE(ReadAll(data / name).find("[Runtime] Run started"), std::string::npos) << name;
    EXPECT_FALSE(std::filesystem::exists(data / "skyhop.log.3"));
    std::filesystem::remove_all(data);
}

}  // namespace
