#pragma once
// The engine's 2D renderer, on SDL2's renderer.
//
// Windowed, it draws every frame into the runtime's window (an accelerated renderer, else the
// software one). Headless, it draws into an offscreen surface with the software renderer, and
// only the frames it must write as screenshots; the surface is made when the first such frame
// comes, so a headless run without screenshots never rasterises a picture.
//
// Each frame, from its FramePhase::Render hook (after LateUpdate): every visible drawable is
// advanced by the frame's game-time step (particles, trails); then, when the frame is drawn,
// the target is cleared, the main camera's viewport filled with its background colour, the
// visible drawables drawn through it in order (Drawable), the overlays drawn on top (the
// interface), and the frame presented.
//
// One renderer at a time. Install makes the runtime's; tests and benchmarks construct their own
// on a world.

#include "engine/render_context.h"
#include "engine/text_renderer.h"
#include "engine/texture_cache.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace Engine {

class Runtime;
class World;

struct RendererSettings {
    bool headless = true;          // true: an offscreen software target of width × height
    SDL_Window* window = nullptr;  // the window to draw in when not headless
    bool softwareWindow = false;   // windowed: ask for the software renderer straight away
    int width = 540;
    int height = 960;
    bool drawEveryFrame = false;           // headless: draw every frame, not only screenshots
    std::filesystem::path screenshotFile;  // written by Install's shutdown hook; empty: none
    int screenshotEvery = 0;               // write DIR/frame_<n>.png every n-th frame (n from 1)
    std::filesystem::path screenshotDir;
    std::filesystem::path artFolder;     // empty: the assets' "art" folder
    std::filesystem::path fontsFolder;   // empty: DefaultFontsFolder()
    std::filesystem::path pictureCache;  // PictureLoader's cache of drawn SVGs; empty: none
};

class Renderer {
public:
    // Draws on top of the world, in target pixels (y down): the interface. Lower order first.
    using Overlay = std::function<void(RenderContext&)>;

    Renderer(World& world, RendererSettings settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer& Current();
    static bool HasCurrent();

    // Makes the runtime's renderer from its window and harness flags (--headless,
    // --screenshot FILE, --screenshot-every N DIR) and adds the shutdown hook that writes the
    // final screenshot and then closes the renderer.
    static Renderer& Install(Runtime& runtime);
    static void Uninstall();
    // The window's icon, rendered from the catalogued picture (Install sets it on the runtime's
    // window). False, and no icon set, when the picture is missing or damaged.
    static constexpr const char* WINDOW_ICON = "startup/app_icon";
    static constexpr int WINDOW_ICON_PIXELS = 128;
    static bool SetWindowIcon(SDL_Window* window);
    // The build's assets/fonts when it holds the Noto faces, else the system's Noto folder.
    static std::filesystem::path DefaultFontsFolder();

    // Advances every visible drawable (the Render hook calls it each frame).
    void Simulate(float deltaTime);
    // Draws the world and overlays now; presents to the window when `present`.
    void DrawFrame(bool present = true);
    // Rasterises ahead what is about to be shown, drawing nothing: `prepare` gets a context of
    // the frame as it would be drawn now (the main camera's projection). PrepareVisible does it
    // for every visible drawable, PrepareScene for every enabled drawable of the world, shown or
    // not yet (a hero started later, an effect), and PrepareSceneThisFrame asks for PrepareScene
    // in this frame's render phase, after the late updates have placed and sized everything (a
    // level just built), when frames are drawn.
    void Prepare(const std::function<void(RenderContext&)>& prepare);
    void PrepareVisible();
    void PrepareScene();
    void PrepareSceneThisFrame();
    // A window's launch picture: rasterised at once at the size that covers the target (centred
    // across, pinned to the bottom edge, `background` around it) and presented, then drawn under
    // every frame until EndLaunchPicture, when the game's first screen shows the same picture
    // (from the same cached texture). Nothing when frames are not drawn (a headless run). `own`
    // is the picture's size as the game lays it out (its aspect is kept), given so that nothing
    // has to parse the picture before the first frame: on the default window the build has baked
    // it (engine/picture_loader.h).
    void ShowLaunchPicture(std::string_view picture, Vector2 own, Color background);
    void EndLaunchPicture();
    // Draws a frame and writes it as PNG (parent folders made). False, logged, on failure.
    bool WriteScreenshot(const std::filesystem::path& file);
    // A copy of the last drawn frame (ARGB8888); the caller frees it. Null before any frame.
    SDL_Surface* CaptureFrame();

    // `prepare`, when given, fetches what the overlay will draw, drawing nothing: PrepareScene
    // calls it with the scene's drawables (an overlay shown later in the level, a banner).
    int AddOverlay(Overlay overlay, int order = 0, Overlay prepare = {});
    void RemoveOverlay(int id);

    bool Headless() const;
    // Whether frames are drawn as the loop runs (a window, or a headless run told to draw):
    // only then is rasterising ahead worth its time.
    bool DrawsFrames() const;
    // The whole target (window or offscreen surface) in pixels; the world and the interface draw
    // into its play column (Screen::Column()).
    int Width() const;
    int Height() const;
    // The SDL renderer, made on first use.
    SDL_Renderer* Sdl();
    TextureCache& Textures();
    TextRenderer& Text();
    // Releases textures and text runs nobody draws any more; returns how many.
    std::size_t PurgeUnused();
    int FramesDrawn() const;
    // The draws of the last frame over its background (the drawables', the overlays').
    std::size_t LastDrawCalls() const;
    // How many visible drawables the last frame skipped as hidden under an opaque cover.
    std::size_t LastHiddenDrawables() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
