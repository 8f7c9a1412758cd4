#pragma once
// The in-game debug panel of development builds, drawn with Dear ImGui over the game (a renderer
// overlay above the interface). F1 shows and hides it. It holds:
//   - the option registry: pages of game actions (DebugPanelOptions) shown as buttons;
//   - the console: the engine's recent log lines, with secrets masked;
//   - the system report: device, application, display and run facts (install id masked);
//   - the SDK stand-ins' state: ad units and fill settings, this session's analytics events,
//     scheduled reminders, haptic pulses;
//   - the screenshot capture the bug-report form uses.
//
// One panel per run, on a persistent object ("DebugPanel") made by Create; DebugTools makes it
// in development builds only. The panel's logic works without ImGui (tests drive it directly);
// a build without ImGui only has nothing to draw it with.

#include "devtools/bug_report.h"

#include "engine/component.h"
#include "engine/key.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DebugPanelOptions;
class DebugPanelView;

class DebugPanel final : public Engine::Component {
public:
    static constexpr Engine::Key TOGGLE_KEY = Engine::Key::F1;
    static constexpr const char* OBJECT_NAME = "DebugPanel";
    // Above every interface overlay and the house ads.
    static constexpr int OVERLAY_ORDER = 1'000'000;
    // Where CaptureScreenshot draws its frame, inside the data folder (removed after reading).
    static constexpr const char* SCREENSHOT_FILE = "devtools/bug_report_screenshot.png";

    using VisibilityHandler = std::function<void(bool visible)>;

    DebugPanel();
    ~DebugPanel() override;

    // The panel of this run, or nullptr when there is none (production builds, before Create).
    static DebugPanel* Instance();
    // Makes the persistent "DebugPanel" object once and returns its panel.
    static DebugPanel& Create();
    // Whether Dear ImGui is built in to draw the panel.
    static bool CanDraw();

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible);
    void Toggle() { SetVisible(!_visible); }
    // Called with the new visibility after every change; returns an id for removal.
    int AddVisibilityChanged(VisibilityHandler handler);
    void RemoveVisibilityChanged(int id);

    // The option registry: each registered page shows its actions as buttons.
    void AddOptions(DebugPanelOptions& options);
    void RemoveOptions(DebugPanelOptions& options);
    const std::vector<DebugPanelOptions*>& Options() const { return _options; }

    // The console log kept by the panel, oldest first, secrets masked.
    std::vector<ConsoleEntry> ConsoleSnapshot() const;
    // The panel's system report categories.
    nlohmann::ordered_json SystemReportCategories() const;

    // While hidden, neither the panel nor the bug-report form is drawn (screenshots of the game).
    void SetCanvasesHidden(bool hidden) { _canvasesHidden = hidden; }
    bool CanvasesHidden() const { return _canvasesHidden; }
    // Draws a frame of the game without the panel and the form and returns it as PNG bytes;
    // empty (one error line) when there is no renderer or the frame cannot be written.
    std::optional<std::vector<std::uint8_t>> CaptureScreenshot();
    // ImGui frames drawn so far (0 in a build without ImGui).
    int FramesDrawn() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _visible = false;
    bool _canvasesHidden = false;
    int _nextHandlerId = 1;
    std::vector<std::pair<int, VisibilityHandler>> _visibilityHandlers;
    std::vector<DebugPanelOptions*> _options;
    std::unique_ptr<DebugPanelView> _view;
};
