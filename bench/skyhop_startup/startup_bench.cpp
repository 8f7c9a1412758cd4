// Process start to the first presented frame: the game against a bare SDL2 program that opens a
// window and presents one frame, both measured in this run with the software renderer.
//
// The bare program is this same executable started with --bare-frame.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-frame") return BareFrame();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string game = std::string(SKYHOP_BINARY_DIR) + "/src/skyhop";
    std::string data = "/tmp/skyhop_startup_bench";
    const int runs = 15;
    double bare = MedianMilliseconds({argv[0], "--bare-frame"}, runs);
    double first = MedianMilliseconds({game, "--frames", "1", "--data-dir", data}, runs);
    std::printf("start-up to first presented frame: game %.1f ms, bare SDL2 %.1f ms (median of %d; goal <= 100 ms)\n",
        first, bare, runs);
    std::printf("ratio game / bare: %.2f\n", bare > 0 ? first / bare : 0.0);
    return 0;
}
