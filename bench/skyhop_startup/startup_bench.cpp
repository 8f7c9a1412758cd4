// Process start to the first presented frame (the splash picture), and process start to the game
// scene interactive (the loading logo faded, on a data folder with the privacy consent on record),
// each beside a bare SDL2 program that opens a window and presents one frame, all measured in this
// run with the software renderer. The game runs windowed on SDL's dummy driver, paced in real time, so the
// second figure holds the authored splash, pauses, bar and fade; what is over them is ours.
//
// The bare program is this same executable started with --bare-frame.

#include "goals.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What each program logs once its first frame is on the screen.
constexpr const char* BARE_PRESENTED = "bare frame presented\n";
constexpr const char* FIRST_PRESENT_LINE = "[Render] First frame presented";

int BareFrame()
{
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 540, 960, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawColor(renderer, 40, 44, 80, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fputs(BARE_PRESENTED, stderr);
    std::fflush(stderr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The line the game loader logs when the logo has faded and the game takes over.
constexpr const char* INTERACTIVE_LINE = "[GameLoader] Loading logo faded";
// The loader's first report: the framework's start-up is over.
constexpr const char* LOADER_LINE = "step_name: 01_StartGameLoader";
// What the start-up waits for by design: the splash (2 s, then a 0.3 s fade-in), two pauses of
// 0.5 s, the bar filling from empty at 100 % a second, and the 0.33 s fade-out.
constexpr double AUTHORED_MS = 2000 + 300 + 500 + 1000 + 500 + 330;

// Milliseconds from the start of `argv` to the first stderr line holding each marker, in order;
// the program is stopped at the last one. -1 for markers it never logged.
std::vector<double> MillisecondsToLines(const std::vector<std::string>& argv, const std::vector<std::string>& markers)
{
    std::vector<double> found(markers.size(), -1);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return found;
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        freopen("/dev/null", "w", stdout);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string seen;
    std::size_t next = 0;
    char buffer[4096];
    while (next < markers.size()) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (std::size_t at; next < markers.size() && (at = seen.find(markers[next])) != std::string::npos; ++next) {
            found[next] = now;
            seen.erase(0, at + markers[next].size());
        }
        // Keep only a tail long enough to hold a marker split across reads.
        if (seen.size() > 8192) seen.erase(0, seen.size() - 256);
    }
    close(pipeFds[0]);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return found;
}

// The median of each marker's time over `runs` runs (runs missing a marker left out).
std::vector<double> MedianMillisecondsToLines(
    const std::vector<std::string>& argv, const std::vector<std::string>& markers, int runs)
{
    std::vector<std::vector<double>> times(markers.size());
    for (int i = 0; i < runs; ++i) {
        std::vector<double> t = MillisecondsToLines(argv, markers);
        for (std::size_t m = 0; m < markers.size(); ++m)
            if (t[m] >= 0) times[m].push_back(t[m]);
    }
    std::vector<double> medians;
    for (auto& list : times) {
        std::sort(list.begin(), list.end());
        medians.push_back(list.empty() ? -1 : list[list.size() / 2]);
    }
    return medians;
}

// A data folder where an earlier launch accepted the privacy dialog: one headless run that taps
// "accept" through scripted input.
void PrepareConsentedData(const std::string& game, const std::string& data)
{
    std::string script = data + "_accept.json";
    std::ofstream(script) << R"([{"frame":130, "tap":[270,782]}])";
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(game.c_str(), game.c_str(), "--headless", "--frames", "200", "--data-dir", data.c_str(), "--touch-script",
            script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-frame") return BareFrame();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This machine has no sound card: OpenAL's probe for one would add a quarter of a second that
    // a phone with a speaker never pays, so the game goes straight to the null device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string game = std::string(SKYHOP_BINARY_DIR) + "/src/skyhop";
    std::string data = "/tmp/skyhop_startup_bench";
    const int runs = 15;
    const double bare = MedianMillisecondsToLines({argv[0], "--bare-frame"}, {BARE_PRESENTED}, runs)[0];
    const double first
        = MedianMillisecondsToLines({game, "--frames", "30", "--data-dir", data}, {FIRST_PRESENT_LINE}, runs)[0];
    if (bare <= 0 || first <= 0) {
        Goals::Unmeasured("exec to first present / bare SDL2", "a program never presented");
    } else {
        Goals::AtMost("exec to first present (the splash) / bare SDL2", first / bare, 2.0, "x",
            fmt::format("game {:.1f} ms, bare SDL2 first present {:.1f} ms, median of {}", first, bare, runs));
    }

    std::string consented = data + "_consented";
    PrepareConsentedData(game, consented);
    const int interactiveRuns = 5;
    std::vector<double> times = MedianMillisecondsToLines(
        {game, "--frames", "1200", "--data-dir", consented}, {LOADER_LINE, INTERACTIVE_LINE}, interactiveRuns);
    const double loader = times[0];
    const double interactive = times[1];
    if (interactive < 0) {
        Goals::Unmeasured(
            "interactive beyond the authored waits", fmt::format("the game never logged \"{}\"", INTERACTIVE_LINE));
        return Goals::ExitCode();
    }
    Goals::AtMost("interactive beyond the authored waits", interactive - AUTHORED_MS, 150, "ms",
        fmt::format("interactive at {:.1f} ms, authored waits {:.0f} ms, median of {}", interactive, AUTHORED_MS,
            interactiveRuns));
    std::printf("  of which: process start to the game loader %.1f ms; the loader beyond its authored waits %.1f ms\n",
        loader, interactive - loader - AUTHORED_MS);
    return Goals::ExitCode();
}
