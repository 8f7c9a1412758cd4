// Process start to the first presented frame, and process start to the game scene interactive
// (the loading logo faded, on a data folder with the privacy consent on record), each beside a
// bare SDL2 program that opens a window and presents one frame, all measured in this run with the
// software renderer. The game runs windowed on SDL's dummy driver, paced in real time, so the
// second figure holds the authored splash, pauses, bar and fade; what is over them is ours.
//
// The bare program is this same executable started with --bare-frame.

#include "bench_goal.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int BareFrame()
{
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 540, 960, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawColor(renderer, 40, 44, 80, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

double MedianMilliseconds(const std::vector<std::string>& argv, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::fflush(stdout);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execv(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
std::vector<double> MedianMillisecondsToLines(const std::vector<std::string>& argv, const std::vector<std::string>& markers,
                                              int runs)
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
    double bare = MedianMilliseconds({argv[0], "--bare-frame"}, runs);
    double first = MedianMilliseconds({game, "--frames", "1", "--data-dir", data}, runs);
    std::printf("start-up to first presented frame: game %.1f ms, bare SDL2 %.1f ms (median of %d; goal <= 100 ms)\n",
        first, bare, runs);
    BenchGoal::AtMost("start-up to first presented frame (ms)", first, 100);
    std::printf("ratio game / bare: %.2f\n", bare > 0 ? first / bare : 0.0);

    std::string consented = data + "_consented";
    PrepareConsentedData(game, consented);
    const int interactiveRuns = 5;
    std::vector<double> times = MedianMillisecondsToLines(
        {game, "--frames", "1200", "--data-dir", consented}, {LOADER_LINE, INTERACTIVE_LINE}, interactiveRuns);
    const double loader = times[0];
    const double interactive = times[1];
    if (interactive < 0) {
        std::printf("start-up to the game scene interactive: the game never logged \"%s\"\n", INTERACTIVE_LINE);
        return 1;
    }
    std::printf("start-up to the game scene interactive: game %.1f ms = authored %.0f ms + %.1f ms (median of %d; goal: "
                "authored + <= 300 ms), bare SDL2 frame %.1f ms\n",
        interactive, AUTHORED_MS, interactive - AUTHORED_MS, interactiveRuns, bare);
    std::printf("  of which: process start to the game loader %.1f ms; the loader beyond its authored waits %.1f ms\n", loader,
        interactive - loader - AUTHORED_MS);
    std::printf("ratio (game - authored) / bare: %.2f\n", bare > 0 ? (interactive - AUTHORED_MS) / bare : 0.0);
    BenchGoal::AtMost("start-up to interactive beyond the authored waits (ms)", interactive - AUTHORED_MS, 300);
    return BenchGoal::ExitCode();
}
