#include "engine/renderer.h"
#include "engine/check.h"

#include "engine/camera.h"
#include "engine/data_folder.h"
#include "engine/drawable.h"
#include "engine/exit_codes.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/picture_loader.h"
#include "engine/play_column.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"

#include "sdl_image.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <vector>

namespace Engine {
namespace {

Renderer* g_current = nullptr;
std::unique_ptr<Renderer> g_installed;

// Beside the play column in a window wider than it.
constexpr SDL_Color FRAME_COLOR{14, 16, 26, 255};

constexpr const char* SYSTEM_NOTO = "/usr/share/fonts/truetype/noto";

bool DrawsBefore(const Drawable* a, const Drawable* b)
{
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    float za = a->GetTransform().Z(), zb = b->GetTransform().Z();
    if (za != zb) return za > zb;  // farther first
    return a->VisibleSequence() < b->VisibleSequence();
}

}  // namespace

struct Renderer::Impl {
    World* world = nullptr;
    RendererSettings settings;
    FrameHookId hook;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    bool screenshotFailed = false;   // a --screenshot-every frame could not be written
    bool targetFailed = false;
    int width = 540;
    int height = 960;
    SDL_Rect columnRect{0, 0, 540, 960};  // the play column inside the target
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextRenderer> text;
    std::multimap<int, std::pair<int, Overlay>> overlays;
    std::map<int, Overlay> overlayPrepares;  // by overlay id
    int nextOverlay = 1;
    int framesDrawn = 0;
    std::size_t lastDrawCalls = 0;
    bool warnedNoCamera = false;
    std::size_t lastHidden = 0;
    bool prepareScene = false;
    bool presented = false;
    std::shared_ptr<Texture> launch;
    Rect launchRect;
    Color launchBackground = Color::Black();
    double lastStalePurge = 0;

    CameraProjection FrameProjection(bool warn);

    void MakeTarget()
    {
        if (sdl || targetFailed) return;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (settings.headless || !settings.window) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        } else {
            if (!settings.softwareWindow) sdl = SDL_CreateRenderer(settings.window, -1, SDL_RENDERER_ACCELERATED);
            if (!sdl) sdl = SDL_CreateRenderer(settings.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!sdl) {
            targetFailed = true;
            Log::Error("[Render] Cannot create a renderer: {}", SDL_GetError());
            return;
        }
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        textures = std::make_unique<TextureCache>(sdl);
        text->SetRenderer(sdl);
        UpdateSize();
    }

    void UpdateSize()
    {
        if (sdl && !surface) {
            int w = 0, h = 0;
            if (SDL_GetRendererOutputSize(sdl, &w, &h) == 0 && w > 0 && h > 0) {
                width = w;
                height = h;
            }
        }
        Rect column = PlayColumn::Of({static_cast<float>(width), static_cast<float>(height)});
        columnRect = {static_cast<int>(column.x), static_cast<int>(column.y), static_cast<int>(column.width),
            static_cast<int>(column.height)};
        Camera::SetTargetSize(columnRect.w, columnRect.h);
    }

    void DestroyTarget()
    {
        if (textures) textures->Clear();
        textures.reset();
        if (text) text->SetRenderer(nullptr);
        if (sdl) {
            Texture::ReleaseAll(sdl);
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
};

Renderer::Renderer(World& world, RendererSettings settings)
    : _impl(std::make_unique<Impl>())
{
    assert(!g_current && "one Renderer at a time");
    Impl& r = *_impl;
    r.world = &world;
    r.settings = std::move(settings);
    r.width = std::max(1, r.settings.width);
    r.height = std::max(1, r.settings.height);
    PictureLoader::SetArtRoot(r.settings.artFolder.empty() ? Resources::PathOf("art") : r.settings.artFolder);
    PictureLoader::SetCacheFolder(r.settings.pictureCache);
    r.text
        = std::make_unique<TextRenderer>(r.settings.fontsFolder.empty() ? DefaultFontsFolder() : r.settings.fontsFolder);
    // A window's renderer exists from the start, so its size is known to the cameras at once.
    if (!r.settings.headless && r.settings.window) r.MakeTarget();
    r.UpdateSize();
    g_current = this;

    static bool registered = false;
    if (!registered) {
        registered = true;
        Resources::RegisterCache("render", [] { return HasCurrent() ? Current().PurgeUnused() : 0; });
    }

    r.hook = world.AddHook(FramePhase::Render, [this] {
        Impl& s = *_impl;
        Simulate(Time::DeltaTime());
        if (s.prepareScene) {
            s.prepareScene = false;
            if (DrawsFrames()) PrepareScene();
        }
        int frame = s.world->FrameCount() + 1;
        if (s.settings.screenshotEvery > 0 && frame % s.settings.screenshotEvery == 0) {
            if (!WriteScreenshot(s.settings.screenshotDir / fmt::format("frame_{}.png", frame)))
                s.screenshotFailed = true;
        } else if (!s.settings.headless || s.settings.drawEveryFrame)
            DrawFrame();
    });
}

Renderer::~Renderer()
{
    Impl& r = *_impl;
    if (World::HasCurrent() && &World::Current() == r.world) r.world->RemoveHook(r.hook);
    r.DestroyTarget();
    PictureLoader::SetCacheFolder({});
    r.text.reset();
    if (g_current == this) g_current = nullptr;
}

Renderer& Renderer::Current()
{
    ENGINE_CHECK_OR_THROW(g_current, "no Renderer exists");
    return *g_current;
}

bool Renderer::HasCurrent() { return g_current != nullptr; }

Renderer& Renderer::Install(Runtime& runtime)
{
    Uninstall();
    const HarnessOptions& options = runtime.GetOptions();
    RendererSettings settings;
    settings.headless = runtime.Headless() || !runtime.Window();
    settings.window = runtime.Window();
    settings.width = runtime.ScreenWidth();
    settings.height = runtime.ScreenHeight();
    settings.screenshotFile = options.screenshot;
    settings.screenshotEvery = options.screenshotEvery;
    settings.screenshotDir = options.screenshotDir;
    // A window keeps what the SVG rasteriser drew, so the next launch at this size needs none: in
    // the platform's cache folder, or inside a data folder given on the command line, so that a
    // run with a folder of its own (a test, a benchmark) leaves nothing outside it.
    if (!settings.headless)
        settings.pictureCache = options.dataDir.empty() ? DataFolder::DefaultCachePath("skyhop") / "pictures"
                                                        : options.dataDir / "cache" / "pictures";
    g_installed = std::make_unique<Renderer>(runtime.GetWorld(), settings);
    if (runtime.Window()) {
        // (The window icon waits for the first present: it is not what the player sees first.)
        // A resized window is drawn again at once at its new size, so the frame the window
        // system shows meanwhile is never a stretched or blank old one.
        runtime.AddEventListener([](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && g_installed)
                g_installed->DrawFrame();
        });
    }
    runtime.AddShutdownHook([&runtime] {
        if (!g_installed) return;
        const auto& file = g_installed->_impl->settings.screenshotFile;
        bool failed = g_installed->_impl->screenshotFailed;
        if (!file.empty() && !g_installed->WriteScreenshot(file)) failed = true;
        // A screenshot asked for and not written is a failed run, not a quiet success.
        if (failed) runtime.Quit(ExitCode::RunError);
        // Before the window and SDL go.
        Uninstall();
    });
    return *g_installed;
}

void Renderer::Uninstall() { g_installed.reset(); }

bool Renderer::SetWindowIcon(SDL_Window* window)
{
    bool marker = false;
    SDL_Surface* icon = PictureLoader::Rasterize(WINDOW_ICON, WINDOW_ICON_PIXELS, WINDOW_ICON_PIXELS, &marker);
    if (window && !marker) SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return !marker;
}

std::filesystem::path Renderer::DefaultFontsFolder()
{
    std::error_code ec;
    std::filesystem::path built = Resources::PathOf("fonts");
    if (std::filesystem::is_regular_file(built / "NotoSans-Regular.ttf", ec)) return built;
    return SYSTEM_NOTO;
}

void Renderer::Simulate(float deltaTime)
{
    // A copy: an autodestructing trail or a script may change the list.
    std::vector<Drawable*> visible = Drawable::Visible();
    for (Drawable* drawable : visible) drawable->Advance(deltaTime);
}

CameraProjection Renderer::Impl::FrameProjection(bool warn)
{
    // The play column is the target the world and the interface draw into.
    CameraProjection projection;
    projection.pixelRect = {0, 0, static_cast<float>(columnRect.w), static_cast<float>(columnRect.h)};
    projection.aspect = static_cast<float>(columnRect.w) / static_cast<float>(columnRect.h);
    projection.targetHeight = columnRect.h;
    if (Camera* camera = Camera::Main()) {
        projection = camera->Projection();
    } else if (warn && !Drawable::Visible().empty() && !warnedNoCamera) {
        // (A frame before the first scene has nothing to draw and needs no camera.)
        warnedNoCamera = true;
        Log::Warning("[Render] No enabled camera; drawing through a default view at the origin");
    }
    return projection;
}

void Renderer::DrawFrame(bool present)
{
    Impl& r = *_impl;
    r.MakeTarget();
    if (!r.sdl) return;
    r.UpdateSize();
    double now = Time::RealtimeSinceStartupAsDouble();
    r.textures->SetNow(now);

    // Everything draws into the play column: the world, then the interface. Beside it (a window
    // wider than the column) stays the frame, cleared only when there is one.
    SDL_RenderSetViewport(r.sdl, nullptr);
    SDL_RenderSetClipRect(r.sdl, nullptr);
    const int columnWidth = r.columnRect.w, columnHeight = r.columnRect.h;
    if (columnWidth < r.width || columnHeight < r.height) {
        SDL_SetRenderDrawColor(r.sdl, FRAME_COLOR.r, FRAME_COLOR.g, FRAME_COLOR.b, 255);
        SDL_RenderClear(r.sdl);
    }
    SDL_RenderSetViewport(r.sdl, &r.columnRect);

    Camera* camera = Camera::Main();
    CameraProjection projection = r.FrameProjection(true);
    std::vector<Drawable*> visible = Drawable::Visible();
    RenderContext context(r.sdl, *r.textures, *r.text, projection, columnWidth, columnHeight);

    Rect view = projection.pixelRect;
    SDL_Rect clip{static_cast<int>(std::lround(view.x)),
        static_cast<int>(std::lround(columnHeight - view.y - view.height)), static_cast<int>(std::lround(view.width)),
        static_cast<int>(std::lround(view.height))};
    bool fullView = clip.x <= 0 && clip.y <= 0 && clip.w >= columnWidth && clip.h >= columnHeight;
    std::stable_sort(visible.begin(), visible.end(), DrawsBefore);

    // Only what is seen is drawn: everything under the last drawable that paints the whole
    // column opaquely is hidden by it, and so is the clear.
    std::size_t first = 0;
    if (fullView)
        for (std::size_t i = visible.size(); i-- > 0;)
            if (visible[i]->CoversTarget(context)) {
                first = i + 1;
                break;
            }
    bool covered = first > 0;
    if (covered) --first;

    SDL_RenderSetClipRect(r.sdl, nullptr);
    // The background is opaque, so its fills are plain fills: blended, each would cost a blend of
    // every pixel it covers for the same picture.
    Color background = (camera ? camera->backgroundColor : Color::Black()).WithAlpha(1);
    const Rect whole{0, 0, static_cast<float>(columnWidth), static_cast<float>(columnHeight)};
    if (fullView) {
        // (A clear would ignore the viewport: the column is filled instead.)
        if (!covered) context.FillRect(whole, background);
    } else {
        // Inside the column, what the camera's viewport leaves out is black.
        context.FillRect(whole, Color::Black());
        context.FillRect({static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                             static_cast<float>(clip.h)},
            background);
        SDL_RenderSetClipRect(r.sdl, &clip);
    }
    // (The background is the renderer's own, not a draw of the frame's drawables.)
    const std::size_t backgroundDraws = context.DrawCalls();
    r.lastHidden = first;
    if (r.launch && !covered) {
        // The launch picture until the game's own first screen replaces it.
        if (!r.launch->Opaque() || !context.CoversTarget(r.launchRect))
            context.FillRect(projection.pixelRect, r.launchBackground);
        context.DrawTexture(*r.launch, r.launchRect);
    }

    for (std::size_t i = first; i < visible.size(); ++i) visible[i]->Draw(context);

    SDL_RenderSetClipRect(r.sdl, nullptr);
    if (!r.overlays.empty()) {
        // A copy: an overlay may add or remove overlays.
        auto overlays = r.overlays;
        for (auto& [order, entry] : overlays) entry.second(context);
    }
    SDL_RenderSetClipRect(r.sdl, nullptr);
    SDL_RenderSetViewport(r.sdl, nullptr);
    r.text->EndFrame();
    r.lastDrawCalls = context.DrawCalls() - backgroundDraws;
    ++r.framesDrawn;
    FrameStats::MarkDrawn();
    // Memory follows the screen: what was not drawn for a while goes.
    if (now - r.lastStalePurge >= 0.5) {
        r.lastStalePurge = now;
        r.textures->PurgeStale(now);
    }
    if (r.surface) {
        SDL_RenderFlush(r.sdl);
    } else if (present) {
        SDL_RenderPresent(r.sdl);
        if (!r.presented) {
            Log::Info("[Render] First frame presented");
            if (r.settings.window) SetWindowIcon(r.settings.window);
        }
        r.presented = true;
    }
}

void Renderer::Prepare(const std::function<void(RenderContext&)>& prepare)
{
    Impl& r = *_impl;
    r.MakeTarget();
    if (!r.sdl) return;
    r.UpdateSize();
    r.textures->SetNow(Time::RealtimeSinceStartupAsDouble());
    CameraProjection projection = r.FrameProjection(false);
    RenderContext context(r.sdl, *r.textures, *r.text, projection, r.columnRect.w, r.columnRect.h);
    prepare(context);
}

void Renderer::PrepareVisible()
{
    Prepare([](RenderContext& context) {
        std::vector<Drawable*> visible = Drawable::Visible();
        for (Drawable* drawable : visible) drawable->Prepare(context);
    });
}

void Renderer::PrepareScene()
{
    if (!World::HasCurrent()) return;
    Prepare([this](RenderContext& context) {
        for (Drawable* drawable : World::Current().FindObjectsOfType<Drawable>(true))
            if (drawable->Enabled()) drawable->Prepare(context);
        // A copy: a hook may add or remove overlays.
        auto prepares = _impl->overlayPrepares;
        for (auto& [id, prepare] : prepares) prepare(context);
    });
}

void Renderer::ShowLaunchPicture(std::string_view picture, Vector2 own, Color background)
{
    Impl& r = *_impl;
    if (!DrawsFrames()) return;
    r.MakeTarget();
    if (!r.sdl) return;
    r.UpdateSize();
    // Covering the play column without stretching, centred across and pinned to its bottom edge.
    const int columnWidth = r.columnRect.w, columnHeight = r.columnRect.h;
    float aspect
        = own.x > 0 && own.y > 0 ? own.x / own.y : static_cast<float>(columnWidth) / static_cast<float>(columnHeight);
    float height = std::max(static_cast<float>(columnHeight), columnWidth / aspect);
    float width = height * aspect;
    int pixelWidth = static_cast<int>(std::lround(width)), pixelHeight = static_cast<int>(std::lround(height));
    r.textures->SetNow(Time::RealtimeSinceStartupAsDouble());
    r.launch = r.textures->Get(picture, pixelWidth, pixelHeight);
    r.launchRect = {std::round((columnWidth - pixelWidth) / 2.0f), static_cast<float>(columnHeight - pixelHeight),
        static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    r.launchBackground = background;
    DrawFrame(true);
}

void Renderer::EndLaunchPicture() { _impl->launch.reset(); }

void Renderer::PrepareSceneThisFrame() { _impl->prepareScene = true; }

SDL_Surface* Renderer::CaptureFrame()
{
    Impl& r = *_impl;
    if (!r.sdl || r.framesDrawn == 0) return nullptr;
    if (r.surface) {
        SDL_RenderFlush(r.sdl);
        return SDL_DuplicateSurface(r.surface);
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (copy && SDL_RenderReadPixels(r.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, copy->pixels, copy->pitch) != 0) {
        Log::Error("[Render] Cannot read the frame: {}", SDL_GetError());
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

bool Renderer::WriteScreenshot(const std::filesystem::path& file)
{
    Impl& r = *_impl;
    DrawFrame(false);
    SDL_Surface* frame = CaptureFrame();
    if (!r.surface && r.sdl) SDL_RenderPresent(r.sdl);
    if (!frame) {
        Log::Error("[Render] No frame to write to {}", file.string());
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool written = SdlImage::SavePng(frame, file.c_str()) == 0;
    if (!written) Log::Error("[Render] Cannot write the screenshot {}: {}", file.string(), SDL_GetError());
    SDL_FreeSurface(frame);
    return written;
}

int Renderer::AddOverlay(Overlay overlay, int order, Overlay prepare)
{
    int id = _impl->nextOverlay++;
    _impl->overlays.emplace(order, std::make_pair(id, std::move(overlay)));
    if (prepare) _impl->overlayPrepares.emplace(id, std::move(prepare));
    return id;
}

void Renderer::RemoveOverlay(int id)
{
    _impl->overlayPrepares.erase(id);
    auto& overlays = _impl->overlays;
    for (auto it = overlays.begin(); it != overlays.end(); ++it) {
        if (it->second.first == id) {
            overlays.erase(it);
            return;
        }
    }
}

bool Renderer::Headless() const { return _impl->settings.headless; }

bool Renderer::DrawsFrames() const
{
    const RendererSettings& s = _impl->settings;
    return !s.headless || s.drawEveryFrame || s.screenshotEvery > 0;
}
int Renderer::Width() const { return _impl->width; }
int Renderer::Height() const { return _impl->height; }

SDL_Renderer* Renderer::Sdl()
{
    _impl->MakeTarget();
    return _impl->sdl;
}

TextureCache& Renderer::Textures()
{
    _impl->MakeTarget();
    ENGINE_CHECK_OR_THROW(_impl->textures, "the renderer could not make its target");
    return *_impl->textures;
}

TextRenderer& Renderer::Text() { return *_impl->text; }

std::size_t Renderer::PurgeUnused()
{
    std::size_t released = _impl->text->PurgeUnused();
    if (_impl->textures) released += _impl->textures->PurgeUnused();
    return released;
}

int Renderer::FramesDrawn() const { return _impl->framesDrawn; }
std::size_t Renderer::LastDrawCalls() const { return _impl->lastDrawCalls; }
std::size_t Renderer::LastHiddenDrawables() const { return _impl->lastHidden; }

}  // namespace Engine
