#pragma once
// Runs the game executable headless and reads its closing JSON line.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

struct GameRun {
    int exitCode = -1;
    std::string stdoutText;
    nlohmann::json summary;  // the last stdout line, parsed (null when it is not JSON)
};

inline std::filesystem::path FreshDataDir(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("skyhop_scenario_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the executable `exe`; `withStderr` keeps its stderr in stdoutText (before the summary line).
inline GameRun RunGameAt(const std::filesystem::path& exe, const std::string& flags, bool withStderr = false)
{
    GameRun run;
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '")
        + exe.string() + "' " + flags + (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.stdoutText.append(buffer, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string text = run.stdoutText;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string last = text.substr(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    run.summary = nlohmann::json::parse(last, nullptr, false);
    if (run.summary.is_discarded()) run.summary = nullptr;
    return run;
}

inline GameRun RunGame(const std::string& flags, bool withStderr = false)
{
    return RunGameAt(SKYHOP_EXE, flags, withStderr);
}
