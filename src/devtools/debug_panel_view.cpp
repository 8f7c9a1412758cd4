/*
 * Draws the debug panel and the bug-report form in a Dear ImGui context of their own, as a
 * renderer overlay, and claims the presses that land on them. EnsureOverlay registers Draw with
 * the renderer and TakesPress with the touch input, and can be repeated when either is replaced.
 * Draw records the rectangles of its windows, and TakesPress tests later presses against them.
 * Code that enters ImGui from outside must make this view's context current first. Builds without
 * ImGui get the same interface with empty bodies.
 */
#include "devtools/debug_panel_view.h"

#include "engine/log.h"

#if SKYHOP_HAS_IMGUI

#include "devtools/bug_reporter.h"
#include "devtools/debug_panel.h"
#include "devtools/debug_panel_options.h"
#include "devtools/report_secrets.h"
#include "devtools/sdk_state.h"

#include "engine/frame_stats.h"
#include "engine/render_context.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/touch.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The view the window's events go to; the runtime's listeners cannot be removed, so the one
// listener added per run forwards to whichever view is alive.
DebugPanelView* g_liveView = nullptr;
// Set and cleared together with g_liveView, so the listener, which captures nothing, can find the
// context and knows whether the SDL backend is there to take events.
ImGuiContext* g_liveContext = nullptr;
bool g_livePlatformBackend = false;
// Remembers which runtime already has the listener. Without it a second view in the same run would
// add another, and ImGui would get each event twice.
Engine::Runtime* g_listeningRuntime = nullptr;

// Where the panel's window first opens, in parts of the target's width and height.
constexpr float PANEL_LEFT = 0.03f, PANEL_TOP = 0.03f, PANEL_WIDTH = 0.94f, PANEL_HEIGHT = 0.55f;

// How many frames the slow-to-gather pages keep what they read.
constexpr int REFRESH_FRAMES = 15;

ImVec4 LevelColor(const std::string& type)
{
    if (type == "Error" || type == "Exception") return {1.0f, 0.45f, 0.4f, 1.0f};
    if (type == "Warning") return {1.0f, 0.85f, 0.35f, 1.0f};
    return {0.9f, 0.9f, 0.9f, 1.0f};
}

// Objects become nodes that start open, and their members are drawn by recursion. Anything else is
// one bullet: an array prints as compact JSON, so a list of 1 and 2 under "sizes" reads "sizes:
// [1,2]".
void JsonTree(const char* label, const nlohmann::ordered_json& json)
{
    if (json.is_object()) {
        if (ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const auto& [key, value] : json.items()) JsonTree(key.c_str(), value);
            ImGui::TreePop();
        }
        return;
    }
    // Strings are taken out directly because dump would put quotes round them and escape their
    // contents.
    const std::string text = json.is_string() ? json.get<std::string>() : json.dump();
    ImGui::BulletText("%s: %s", label, text.c_str());
}

void Lines(const std::vector<std::string>& lines, const char* none)
{
    if (lines.empty()) ImGui::TextDisabled("%s", none);
    // The line is passed as an argument and not as the format, so a percent sign in logged data
    // prints as itself.
    for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
}

}  // namespace

struct DebugPanelView::Impl {
    DebugPanel* panel = nullptr;
    ImGuiContext* context = nullptr;
    // True once the SDL backend has started on a window. It decides whether size, time and mouse
    // come from SDL or are filled in by Draw.
    bool platformBackend = false;
    // The SDL renderer the ImGui backend is initialised for, or null while it is not initialised.
    SDL_Renderer* boundRenderer = nullptr;
    // The renderer that overlayId belongs to; the id means nothing to another one.
    Engine::Renderer* overlayRenderer = nullptr;
    int overlayId = -1;
    int framesDrawn = 0;
    Engine::Touch::PressLayer pressLayer;
    // The windows drawn in the last frame, in target pixels (y down), and ImGui's wish for the mouse.
    std::vector<ImVec4> windows;
    bool wantsMouse = false;
    // Converts between the touch input's y, which grows upwards, and ImGui's, which grows
    // downwards.
    int targetHeight = 0;

    // Must run between Begin and End, since ImGui reports the current window. The four numbers are
    // left, top, right and bottom: a window at (10, 20) sized 100 by 50 is stored as 10, 20, 110,
    // 70.
    void NoteWindow()
    {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        windows.push_back({pos.x, pos.y, pos.x + size.x, pos.y + size.y});
    }
    // Without the platform backend (headless), the mouse is the first press the panel owns.
    void FeedOwnedPress(ImGuiIO& io)
    {
        if (!Engine::Touch::HasCurrent()) return;
        std::vector<Engine::Finger> owned = Engine::Touch::Current().FingersOwnedBy(pressLayer.id);
        // Released by default: when the owned finger disappears, ImGui sees the button go up at
        // the last position, which ends a click or drag.
        io.MouseDown[0] = false;
        if (owned.empty()) return;
        const Engine::Finger& f = owned.front();
        // Flips y: on a target 1920 high, a finger at y 1900 is 20 below the top.
        io.MousePos = ImVec2(f.screenPosition.x, static_cast<float>(targetHeight) - f.screenPosition.y);
        io.MouseDown[0] = !f.up;
    }

    // Starting one interval back makes the page gather at its first drawing, even on frame 0,
    // where 0 - (-15) reaches the 15 required.
    int stateFrame = -REFRESH_FRAMES;
    SdkState sdkState;
    int consoleFrame = -REFRESH_FRAMES;
    std::vector<ConsoleEntry> console;
    std::string consoleFilter;
    int systemFrame = -REFRESH_FRAMES * 4;
    nlohmann::ordered_json system;

    void ReleaseRendererBackend()
    {
        if (!boundRenderer) return;
        ImGui::SetCurrentContext(context);
        // The backend's shutdown destroys textures through the SDL renderer, so it may run only
        // while that same renderer still exists.
        const bool rendererAlive = Engine::Renderer::HasCurrent() && Engine::Renderer::Current().Sdl() == boundRenderer;
        if (rendererAlive) {
            ImGui_ImplSDLRenderer_Shutdown();
        } else {
            // The SDL renderer went with its textures: only forget the backend, touching nothing of it.
            ImGui::GetIO().BackendRendererUserData = nullptr;
            // Once the user data is null, the backend's Init accepts this context again; it
            // asserts that none is set.
            ImGui::GetIO().BackendRendererName = nullptr;
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        }
        boundRenderer = nullptr;
    }

    void DrawPanelWindow(const Engine::RenderContext& target);
    void DrawGamePage();
    void DrawSdkPage();
    void DrawConsolePage();
    void DrawSystemPage();
    void DrawFramesPage();
    void DrawBugReportWindow(const Engine::RenderContext& target);
};

bool DebugPanelView::Available() { return true; }

DebugPanelView::DebugPanelView(DebugPanel& panel)
    : _impl(std::make_unique<Impl>())
{
    _impl->panel = &panel;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _impl->context = ImGui::CreateContext();
    // CreateContext switches to the new context only if none was current, so the switch is made
    // explicitly before the settings below are written.
    ImGui::SetCurrentContext(_impl->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (Engine::Runtime::HasCurrent()) {
        Engine::Runtime& runtime = Engine::Runtime::Current();
        // A run without a window leaves the flag false, and Draw then supplies the input itself.
        if (SDL_Window* window = runtime.Window()) _impl->platformBackend = ImGui_ImplSDL2_InitForSDLRenderer(window);
        if (g_listeningRuntime != &runtime) {
            g_listeningRuntime = &runtime;
            runtime.AddEventListener([](const SDL_Event& event) {
                if (!g_liveView || !g_livePlatformBackend) return;
                // Another user of ImGui may have its own context current when an event arrives, so
                // it is put back afterwards.
                ImGuiContext* current = ImGui::GetCurrentContext();
                ImGui::SetCurrentContext(g_liveContext);
                ImGui_ImplSDL2_ProcessEvent(&event);
                ImGui::SetCurrentContext(current);
            });
        }
    }
    // The newest view takes over the window's events from any earlier one.
    g_liveView = this;
    g_liveContext = _impl->context;
    g_livePlatformBackend = _impl->platformBackend;
    // Hands back the context that was current before; if there was none, this view's stays
    // current.
    ImGui::SetCurrentContext(previous ? previous : _impl->context);
    EnsureOverlay();
}

DebugPanelView::~DebugPanelView()
{
    // A newer view may have taken these globals over, and they must then stay as they are.
    if (g_liveView == this) {
        g_liveView = nullptr;
        g_liveContext = nullptr;
        g_livePlatformBackend = false;
    }
    // The stored pointer is compared before it is used, since the renderer may have been destroyed
    // or replaced since the overlay was added.
    if (_impl->overlayRenderer && Engine::Renderer::HasCurrent() && &Engine::Renderer::Current() == _impl->overlayRenderer)
        _impl->overlayRenderer->RemoveOverlay(_impl->overlayId);
    // Both backend shutdowns work on the current context, so it is selected first and destroyed
    // last.
    ImGui::SetCurrentContext(_impl->context);
    _impl->ReleaseRendererBackend();
    if (_impl->platformBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_impl->context);
}

// Says whether a press at x, y, with y growing upwards, belongs to the panel or the form and not
// to the game. It answers from the last drawn frame, as touches arrive between drawings.
bool DebugPanelView::TakesPress(float x, float y) const
{
    const Impl& impl = *_impl;
    auto panel = [&impl]() -> const DebugPanel& { return *impl.panel; };
    if (panel().CanvasesHidden() || (!panel().IsVisible() && !BugReporter::IsOpened())) return false;
    // While an item is active, such as a scrollbar being dragged, the press is taken even when it
    // has left the window.
    if (impl.wantsMouse) return true;
    std::vector<ImVec4> windows = impl.windows;
    float height = static_cast<float>(impl.targetHeight);
    if (windows.empty() && panel().IsVisible() && Engine::Renderer::HasCurrent()) {
        // Not drawn yet (a headless run draws only the frames it keeps): where it first opens.
        const auto w = static_cast<float>(Engine::Renderer::Current().Width());
        height = static_cast<float>(Engine::Renderer::Current().Height());
        windows.push_back(
            {w * PANEL_LEFT, height * PANEL_TOP, w * (PANEL_LEFT + PANEL_WIDTH), height * (PANEL_TOP + PANEL_HEIGHT)});
    }
    // With a height of 1000, a press at y 900 becomes 100 from the top, inside the panel's opening
    // range of 30 to 580. The right and bottom edges are outside.
    const float down = height - y;
    return std::any_of(windows.begin(), windows.end(),
        [&](const ImVec4& w) { return x >= w.x && x < w.z && down >= w.y && down < w.w; });
}

// Safe to repeat: the layer is added only if the current touch input lacks it, and the overlay
// only if the renderer differs from the remembered one. Both callbacks capture this view.
void DebugPanelView::EnsureOverlay()
{
    if (Engine::Touch::HasCurrent() && !Engine::Touch::Current().HasPressLayer(_impl->pressLayer.id))
        _impl->pressLayer = Engine::Touch::Current().AddPressLayer(
            Engine::Touch::PANEL_LAYER, [this](Engine::Vector2 p) { return TakesPress(p.x, p.y); });
    if (!Engine::Renderer::HasCurrent()) return;
    Engine::Renderer& renderer = Engine::Renderer::Current();
    if (_impl->overlayRenderer == &renderer) return;
    // The id from a previous renderer is simply overwritten, without a call to that renderer,
    // which may no longer exist.
    _impl->overlayRenderer = &renderer;
    _impl->overlayId
        = renderer.AddOverlay([this](Engine::RenderContext& context) { Draw(context); }, DebugPanel::OVERLAY_ORDER);
}

int DebugPanelView::FramesDrawn() const { return _impl->framesDrawn; }

void DebugPanelView::Draw(Engine::RenderContext& target)
{
    Impl& impl = *_impl;
    DebugPanel& panel = *impl.panel;
    // Clearing the rectangles and the mouse wish keeps a reopened panel from claiming presses by
    // where it used to be, or by an item that was active when it was hidden.
    if (panel.CanvasesHidden() || (!panel.IsVisible() && !BugReporter::IsOpened())) {
        impl.windows.clear();
        impl.wantsMouse = false;
        return;
    }
    if (!target.Sdl()) return;

    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(impl.context);
    // A recreated SDL renderer has a different backend binding, so the old one is released before
    // the new one is initialised.
    if (impl.boundRenderer != target.Sdl()) {
        impl.ReleaseRendererBackend();
        // On failure boundRenderer stays null, so the next frame tries again and logs again.
        if (!ImGui_ImplSDLRenderer_Init(target.Sdl())) {
            Engine::Log::Error("[DebugPanel] Dear ImGui could not use the renderer");
            ImGui::SetCurrentContext(previous);
            return;
        }
        impl.boundRenderer = target.Sdl();
    }
    ImGuiIO& io = ImGui::GetIO();
    // The backends' NewFrame calls and the io values must precede ImGui::NewFrame, which reads
    // them to lay out the frame.
    ImGui_ImplSDLRenderer_NewFrame();
    if (impl.platformBackend) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(target.TargetWidth()), static_cast<float>(target.TargetHeight()));
        // ImGui requires a positive time step, so a paused or zero-length frame counts as one
        // millisecond.
        io.DeltaTime = std::max(Engine::Time::UnscaledDeltaTime(), 1.0f / 1000);
        impl.FeedOwnedPress(io);
    }
    impl.targetHeight = target.TargetHeight();
    impl.windows.clear();
    ImGui::NewFrame();
    if (panel.IsVisible()) impl.DrawPanelWindow(target);
    // Asked after the panel is drawn, so a form opened from its Game page can appear in the same
    // frame.
    if (BugReporter::IsOpened()) impl.DrawBugReportWindow(target);
    // WantCaptureMouse is also true for mere hovering; requiring an active item limits the claim
    // to a press or edit in progress. It is read once the windows have submitted their items.
    impl.wantsMouse = io.WantCaptureMouse && ImGui::IsAnyItemActive();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // Hidden frames and failed initialisations return earlier and are not counted.
    ++impl.framesDrawn;
    ImGui::SetCurrentContext(previous ? previous : impl.context);
}

void DebugPanelView::Impl::DrawPanelWindow(const Engine::RenderContext& target)
{
    const float width = static_cast<float>(target.TargetWidth());
    const float height = static_cast<float>(target.TargetHeight());
    // The position and size apply to the window's first appearance in this context; later the
    // tester's own moves hold. No settings file is kept, so a new context starts from here again.
    ImGui::SetNextWindowPos(ImVec2(width * PANEL_LEFT, height * PANEL_TOP), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width * PANEL_WIDTH, height * PANEL_HEIGHT), ImGuiCond_FirstUseEver);
    bool open = true;
    // False means collapsed or clipped. End is still required then, unlike EndTabBar and
    // EndTabItem, which are called only after their Begin returned true.
    const bool expanded = ImGui::Begin("Debug panel (F1)", &open);
    NoteWindow();
    if (expanded) {
        if (ImGui::BeginTabBar("pages")) {
            if (ImGui::BeginTabItem("Game")) {
                DrawGamePage();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("SDK")) {
                DrawSdkPage();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Console")) {
                DrawConsolePage();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("System")) {
                DrawSystemPage();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Frames")) {
                DrawFramesPage();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
    // Waits until End because SetVisible runs the visibility handlers, which should not find a
    // half-built window.
    if (!open) panel->SetVisible(false);
}

void DebugPanelView::Impl::DrawGamePage()
{
    if (ImGui::Button(BugReporter::IsOpened() ? "Bug report (open)" : "Report a bug...")) BugReporter::Show();
    // The panel's own list is walked while buttons run, so an action must not register or remove a
    // page.
    for (DebugPanelOptions* options : panel->Options()) {
        std::string category;
        for (DebugAction& action : options->Actions()) {
            // The category starts empty for each page. "Hide all UI" opens the "Interface"
            // heading, "Show all UI" joins its line, and "Add login day" starts "Player data"
            // below.
            if (action.category != category) {
                category = action.category;
                ImGui::Spacing();
                ImGui::TextDisabled("%s", category.c_str());
            } else {
                ImGui::SameLine();
            }
            if (ImGui::Button(action.name.c_str()) && action.run) action.run();
        }
    }
}

void DebugPanelView::Impl::DrawSdkPage()
{
    const int frame = Engine::Time::FrameCount();
    // Data gathered on frame 100 is kept until frame 115. A frame number below the stored one
    // means the counter restarted, and then the old data is dropped at once.
    if (frame - stateFrame >= REFRESH_FRAMES || frame < stateFrame) {
        sdkState = SdkState::Collect(ReportSecrets::FromRunningGame());
        stateFrame = frame;
    }
    if (ImGui::CollapsingHeader("Ads: fill settings and units", ImGuiTreeNodeFlags_DefaultOpen)) {
        Lines(sdkState.adSettings, "(no settings)");
        ImGui::Separator();
        Lines(sdkState.adUnits, "(no ad units yet)");
    }
    if (ImGui::CollapsingHeader("Analytics events of this session")) {
        Lines(sdkState.analyticsEvents, "(none yet)");
    }
    if (ImGui::CollapsingHeader("Scheduled reminders")) {
        Lines(sdkState.reminders, "(none scheduled)");
    }
    if (ImGui::CollapsingHeader("Haptic pulses")) {
        ImGui::TextWrapped("%s", sdkState.hapticsSummary.c_str());
        Lines(sdkState.recentPulses, "(none yet)");
    }
}

void DebugPanelView::Impl::DrawConsolePage()
{
    const int frame = Engine::Time::FrameCount();
    if (frame - consoleFrame >= REFRESH_FRAMES || frame < consoleFrame) {
        console = panel->ConsoleSnapshot();
        consoleFrame = frame;
    }
    ImGui::InputTextWithHint("##filter", "filter", &consoleFilter);
    ImGui::BeginChild("console", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const ConsoleEntry& entry : console) {
        // Matches case-sensitively within the message. It filters the kept snapshot on each
        // drawing, so typing takes effect without waiting for a refresh.
        if (!consoleFilter.empty() && entry.message.find(consoleFilter) == std::string::npos) continue;
        ImGui::PushStyleColor(ImGuiCol_Text, LevelColor(entry.type));
        ImGui::TextUnformatted(entry.message.c_str());
        ImGui::PopStyleColor();
    }
    // Follows new lines only while the view is at the bottom; after scrolling up, the tester keeps
    // the place.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

void DebugPanelView::Impl::DrawSystemPage()
{
    const int frame = Engine::Time::FrameCount();
    // Waits four times as long as the other pages, 60 frames, between gatherings.
    if (frame - systemFrame >= REFRESH_FRAMES * 4 || frame < systemFrame) {
        system = panel->SystemReportCategories();
        systemFrame = frame;
    }
    for (const auto& [category, values] : system.items()) JsonTree(category.c_str(), values);
}

void DebugPanelView::Impl::DrawFramesPage()
{
    // The drawn frames' times since launch, and the last few seconds of them against the budget.
    constexpr float BUDGET_MS = 1000.0f / 30;
    Engine::FrameStats::Summary drawn = Engine::FrameStats::Drawn();
    ImGui::Text("Drawn frames since launch: %zu", drawn.frames);
    ImGui::Text("p50 %.2f ms   p99 %.2f ms   max %.2f ms   (budget %.1f ms)", drawn.p50, drawn.p99, drawn.max, BUDGET_MS);
    std::vector<float> recent = Engine::FrameStats::Recent();
    // The scale starts at 50 ms, one and a half times the 33.3 ms budget, and grows to the slowest
    // recent frame so that no peak is cut off.
    float top = BUDGET_MS * 1.5f;
    for (float ms : recent) top = std::max(top, ms);
    std::string overlay = recent.empty() ? std::string("no frames drawn") : fmt::format("last {:.2f} ms", recent.back());
    ImGui::PlotLines("##frames", recent.data(), static_cast<int>(recent.size()), 0, overlay.c_str(), 0.0f, top,
        ImVec2(ImGui::GetContentRegionAvail().x, 120));
    ImGui::TextDisabled("the last %zu drawn frames, 0 to %.0f ms", recent.size(), top);
}

void DebugPanelView::Impl::DrawBugReportWindow(const Engine::RenderContext& target)
{
    BugReporter* form = BugReporter::Instance();
    if (!form) return;
    const float width = static_cast<float>(target.TargetWidth());
    const float height = static_cast<float>(target.TargetHeight());
    // The form first opens at 62% of the height, below the panel, which ends at 58%.
    ImGui::SetNextWindowPos(ImVec2(width * 0.05f, height * 0.62f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width * 0.9f, height * 0.32f), ImGuiCond_FirstUseEver);
    bool open = true;
    const bool expanded = ImGui::Begin("Bug report", &open);
    NoteWindow();
    if (expanded) {
        if (form->DescriptionField.visible) {
            ImGui::TextUnformatted("What went wrong?");
            // ImGui edits a copy, and the form receives it through SetDescription only when the
            // text changed.
            std::string text = form->DescriptionField.text;
            ImGuiInputTextFlags flags = 0;
            if (form->DescriptionField.readOnly || !form->DescriptionField.interactable)
                flags |= ImGuiInputTextFlags_ReadOnly;
            if (ImGui::InputTextMultiline("##description", &text, ImVec2(-1, height * 0.12f), flags))
                form->SetDescription(std::move(text));
        }
        if (form->OptionsContainer.visible) {
            // The buttons below pass on value minus or plus step without a range check: from 0
            // with a step of 10, the minus button sends -10 to SetLogPercent.
            FormStepper& stepper = form->NumericStepper;
            ImGui::Text("Console log to include: %d%%", stepper.value);
            ImGui::SameLine();
            if (ImGui::Button(" - ")) form->SetLogPercent(stepper.value - stepper.step);
            ImGui::SameLine();
            if (ImGui::Button(" + ")) form->SetLogPercent(stepper.value + stepper.step);
            if (form->ScreenshotToggle.visible) {
                // The checkbox flips a local copy; the form's state changes through its setter, as
                // with the other switches here.
                bool on = form->ScreenshotToggle.isOn;
                if (ImGui::Checkbox("Include screenshot", &on)) form->SetIncludeScreenshot(on);
            }
            bool traces = form->StackTraceToggle.isOn;
            if (ImGui::Checkbox("Include stack traces", &traces)) form->SetIncludeStackTraces(traces);
            if (form->RecordingToggle.visible) {
                bool attach = form->RecordingToggle.isOn;
                if (ImGui::Checkbox("Attach the last run's recording", &attach)) form->SetIncludeRecording(attach);
            }
        }
        ImGui::TextUnformatted(form->EstimatedSizeText.c_str());
        if (form->ProgressBar.visible) ImGui::ProgressBar(form->ProgressBar.value, ImVec2(-1, 0));
        if (!form->ResultMessageText.text.empty()) ImGui::TextWrapped("%s", form->ResultMessageText.text.c_str());
        if (form->ButtonsContainer.visible) {
            if (form->SubmitButton.visible) {
                ImGui::BeginDisabled(!form->SubmitButton.interactable);
                if (ImGui::Button("Submit")) form->Submit();
                ImGui::EndDisabled();
                // Follows each optional button, so that Close ends up on the same line whichever
                // of them are shown.
                ImGui::SameLine();
            }
            if (form->CopyToClipboardButton.visible) {
                if (ImGui::Button("Copy address")) form->CopyToClipboard();
                ImGui::SameLine();
            }
            if (form->OpenInBrowserButton.visible) {
                if (ImGui::Button("Open in browser")) form->OpenInBrowser();
                ImGui::SameLine();
            }
            // Takes the same way out as the title bar's cross, so Hide is called in one place,
            // after End.
            if (ImGui::Button("Close")) open = false;
        }
    }
    ImGui::End();
    if (!open) BugReporter::Hide();
}

#else  // no Dear ImGui in this build

// Empty, but it must be a complete type for the unique_ptr to create and delete it.
struct DebugPanelView::Impl { };

bool DebugPanelView::Available() { return false; }

DebugPanelView::DebugPanelView(DebugPanel&)
    : _impl(std::make_unique<Impl>())
{
    Engine::Log::Warning("[DebugPanel] This build has no Dear ImGui: the panel works but cannot be drawn");
}
DebugPanelView::~DebugPanelView() = default;
void DebugPanelView::EnsureOverlay() { }
// Nothing is on screen to hit, so presses are left to the game even while the panel counts as
// visible.
bool DebugPanelView::TakesPress(float, float) const { return false; }
void DebugPanelView::Draw(Engine::RenderContext&) { }
int DebugPanelView::FramesDrawn() const { return 0; }

#endif
