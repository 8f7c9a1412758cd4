// The desktop window: where the first one opens on displays of several sizes, the smallest size
// it takes, and full screen switched by F11 and Alt+Enter.

#include "engine/log.h"
#include "engine/picture_loader.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/window_placement.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <thread>
#include <unistd.h>

using Engine::Rect;
using Engine::WindowPlacement;

TEST(WindowPlacement, TheFirstWindowFitsTheUsableAreaOfTheDisplay)
{
    struct Case {
        const char* display;
        Engine::Vector2 requested;
        Rect usable;
    };
    const Case cases[] = {
        {"1366x768 with a 40-point panel", {540, 960}, {0, 0, 1366, 728}},
        {"1920x1080", {540, 960}, {0, 0, 1920, 1040}},
        {"1280x720 with a top bar", {540, 960}, {0, 27, 1280, 693}},
        {"4K", {540, 960}, {0, 0, 3840, 2120}},
        {"second display at the right", {540, 960}, {1920, 0, 1366, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Rect w = WindowPlacement::FirstWindow(c.requested, c.usable);
        // The title bar above it and the window itself lie on the usable area.
        EXPECT_GE(w.y - WindowPlacement::TITLE_BAR, c.usable.y);
        EXPECT_LE(w.y + w.height, c.usable.y + c.usable.height);
        EXPECT_GE(w.x, c.usable.x);
        EXPECT_LE(w.x + w.width, c.usable.x + c.usable.width);
        // Portrait as asked, never larger than asked.
        EXPECT_NEAR(w.width / w.height, c.requested.x / c.requested.y, 0.01f);
        EXPECT_LE(w.height, c.requested.y);
    }
    // On a 768-point display the old 960-point window opened with its title bar off screen.
    Rect small = WindowPlacement::FirstWindow({540, 960}, {0, 0, 1366, 768});
    EXPECT_EQ(small.height, 768 - WindowPlacement::TITLE_BAR);
    EXPECT_GE(small.y, WindowPlacement::TITLE_BAR);
    // A display too small for the minimum: the minimum, from the top-left of the usable area.
    Rect tiny = WindowPlacement::FirstWindow({540, 960}, {0, 0, 320, 480});
    EXPECT_EQ(tiny.width, WindowPlacement::MINIMUM_WIDTH);
    EXPECT_EQ(tiny.height, WindowPlacement::MINIMUM_HEIGHT);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        Engine::Log::SetEcho(false);
        folder = std::filesystem::temp_directory_path() / ("skyhop_window_" + std::to_string(::getpid()));
        Engine::HarnessOptions options;
        options.dataDir = folder;
        runtime = std::make_unique<Engine::Runtime>(options);
        if (!runtime->Window()) GTEST_SKIP() << "no video driver to open a window with";
    }
    void TearDown() override
    {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(runtime->Window());
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        runtime->Step();
    }
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(WindowTest, AResizeToOnePixelIsHeldAtTheMinimum)
{
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(runtime->Window(), &minW, &minH);
    EXPECT_EQ(minW, WindowPlacement::MINIMUM_WIDTH);
    EXPECT_EQ(minH, WindowPlacement::MINIMUM_HEIGHT);
    SDL_SetWindowSize(runtime->Window(), 1, 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(runtime->Window(), &w, &h);
    EXPECT_EQ(w, WindowPlacement::MINIMUM_WIDTH);
    EXPECT_EQ(h, WindowPlacement::MINIMUM_HEIGHT);
}

TEST_F(WindowTest, F11AndAltEnterSwitchFullScreenAndTellTheListener)
{
    std::vector<bool> told;
    runtime->OnFullscreenChanged([&](bool on) { told.push_back(on); });
    EXPECT_FALSE(runtime->Fullscreen());
    Key(SDLK_F11);
    EXPECT_TRUE(runtime->Fullscreen());
    Key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(runtime->Fullscreen());
    Key(SDLK_RETURN);  // Enter alone is no switch
    EXPECT_FALSE(runtime->Fullscreen());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// A real X server the size of a small laptop's display: the first window opens on it whole.
TEST(WindowOnADisplay, TheFirstWindowFitsA1366By768Display)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    const int display = 90 + static_cast<int>(::getpid() % 400);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    const std::string command
        = "Xvfb :" + std::to_string(display) + " -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 & echo $!";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int server = 0;
    if (std::fscanf(pipe, "%d", &server) != 1) server = 0;
    ::pclose(pipe);
    ASSERT_GT(server, 0);
    struct Stop {
        int pid;
        ~Stop() { ::kill(pid, SIGTERM); }
    } stop{server};
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) SDL_Delay(50);
    if (!std::filesystem::exists(socket)) GTEST_SKIP() << "Xvfb did not start";
    const char* oldDriver = SDL_getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    Engine::Log::SetEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / ("skyhop_window_x_" + std::to_string(::getpid()));
    {
        Engine::HarnessOptions options;
        options.dataDir = folder;
        Engine::Runtime runtime(options);
        ASSERT_NE(runtime.Window(), nullptr);
        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        EXPECT_EQ(usable.h, 768);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(runtime.Window(), &x, &y);
        SDL_GetWindowSize(runtime.Window(), &w, &h);
        EXPECT_GE(x, usable.x);
        EXPECT_GE(y - WindowPlacement::TITLE_BAR, usable.y) << "the title bar is on the display";
        EXPECT_LE(x + w, usable.x + usable.w);
        EXPECT_LE(y + h, usable.y + usable.h);
        EXPECT_NEAR(static_cast<float>(w) / static_cast<float>(h), 540.0f / 960.0f, 0.01f);
        // A 1 × 1 resize is put back to the minimum.
        SDL_SetWindowSize(runtime.Window(), 1, 1);
        for (int i = 0; i < 10; ++i) runtime.Step();
        SDL_GetWindowSize(runtime.Window(), &w, &h);
        EXPECT_EQ(w, WindowPlacement::MINIMUM_WIDTH);
        EXPECT_EQ(h, WindowPlacement::MINIMUM_HEIGHT);
    }
    if (savedDriver.empty())
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    else
        SDL_setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A windowed run keeps the real time its frame began with: every read during a frame gives the
// same value, and the next frame's step is the difference of the two frames' readings, so a run
// recorded in a window replays headless from its recorded steps to the same frames.
TEST_F(WindowTest, RealTimeReadDuringAFrameIsTheTimeTheFrameBegan)
{
    runtime->Step();
    for (int frame = 0; frame < 3; ++frame) {
        runtime->Step();
        const double began = Engine::Time::RealtimeSinceStartupAsDouble();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        EXPECT_EQ(Engine::Time::RealtimeSinceStartupAsDouble(), began) << "later in the same frame";
        runtime->Step();
        EXPECT_DOUBLE_EQ(Engine::Time::RealtimeSinceStartupAsDouble() - began, runtime->FrameStep())
            << "the next frame's step";
    }
}

// A run given a data folder of its own (a test, a benchmark) keeps its picture cache inside it,
// so it leaves nothing in the player's cache folder.
TEST_F(WindowTest, AWindowsPictureCacheIsInsideTheDataFolderItWasGiven)
{
    Engine::Renderer::Install(*runtime);
    EXPECT_EQ(Engine::PictureLoader::CacheFolder(), folder / "cache" / "pictures");
    Engine::Renderer::Uninstall();
    EXPECT_TRUE(Engine::PictureLoader::CacheFolder().empty());
}
