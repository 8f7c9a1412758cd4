/*
 * Keeps the one debug panel alive across scenes and gives the bug-report form its data. Create
 * makes the object, and Awake claims g_instance and builds the view, which Update keeps ready
 * while watching the toggle key. Console and system data are gathered anew at each request with
 * the current secrets. CaptureScreenshot goes through a temporary file in the data folder.
 */
#include "devtools/debug_panel.h"

#include "devtools/debug_panel_view.h"
#include "devtools/report_secrets.h"
#include "devtools/system_report.h"

#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {
DebugPanel* g_instance = nullptr;
}

DebugPanel::DebugPanel() = default;
// Also clears the pointer here, so Instance cannot return a destroyed panel if OnDestroy did not
// run.
DebugPanel::~DebugPanel()
{
    if (g_instance == this) g_instance = nullptr;
}

DebugPanel* DebugPanel::Instance() { return g_instance; }

DebugPanel& DebugPanel::Create()
{
    if (g_instance) return *g_instance;
    Engine::GameObject* object = Engine::GameObject::Create(OBJECT_NAME);
    object->DontDestroyOnLoad();
    return *object->AddComponent<DebugPanel>();
}

bool DebugPanel::CanDraw() { return DebugPanelView::Available(); }

void DebugPanel::Awake()
{
    // The extra panel leaves before it gets a view, which is why Update and FramesDrawn test
    // _view.
    if (g_instance && g_instance != this) {
        Engine::Log::Warning("[DebugPanel] A second panel was made; keeping the first");
        Engine::GameObject::Destroy(this);
        return;
    }
    g_instance = this;
    _view = std::make_unique<DebugPanelView>(*this);
}

void DebugPanel::Update()
{
    if (Engine::Input::HasCurrent() && Engine::Input::Current().KeyPressed(TOGGLE_KEY)) Toggle();
    if (_view) _view->EnsureOverlay();
}

int DebugPanel::FramesDrawn() const { return _view ? _view->FramesDrawn() : 0; }

void DebugPanel::OnDestroy()
{
    // The view was built with a reference to this panel, so it goes first.
    _view.reset();
    _visibilityHandlers.clear();
    if (g_instance == this) g_instance = nullptr;
}

void DebugPanel::SetVisible(bool visible)
{
    if (visible == _visible) return;
    // Set before the handlers run, so a handler that calls SetVisible with the same value returns
    // at once instead of recursing.
    _visible = visible;
    // A handler may add or remove handlers: call a copy.
    auto handlers = _visibilityHandlers;
    for (auto& [id, handler] : handlers)
        if (handler) handler(visible);
}

int DebugPanel::AddVisibilityChanged(VisibilityHandler handler)
{
    // Ids only count up, so the id of a removed handler is not given to a later one.
    const int id = _nextHandlerId++;
    _visibilityHandlers.emplace_back(id, std::move(handler));
    return id;
}

void DebugPanel::RemoveVisibilityChanged(int id)
{
    std::erase_if(_visibilityHandlers, [id](const auto& entry) { return entry.first == id; });
}

void DebugPanel::AddOptions(DebugPanelOptions& options)
{
    // Stores the address, not a copy, so the options must be removed before they are destroyed.
    // Adding the same object twice has no effect.
    if (std::find(_options.begin(), _options.end(), &options) == _options.end()) _options.push_back(&options);
}

void DebugPanel::RemoveOptions(DebugPanelOptions& options) { std::erase(_options, &options); }

std::vector<ConsoleEntry> DebugPanel::ConsoleSnapshot() const
{
    return BugReport::SnapshotConsole(ReportSecrets::FromRunningGame());
}

nlohmann::ordered_json DebugPanel::SystemReportCategories() const
{
    return SystemReport::Categories(ReportSecrets::FromRunningGame());
}

std::optional<std::vector<std::uint8_t>> DebugPanel::CaptureScreenshot()
{
    if (!Engine::Renderer::HasCurrent()) {
        Engine::Log::Error("[DebugPanel] No renderer to take a screenshot with");
        return std::nullopt;
    }
    const std::filesystem::path file = Engine::DataFolder::Path() / SCREENSHOT_FILE;
    // Saved because BugReporter may already have hidden the canvases, and they must stay hidden
    // until it shows them again.
    const bool wasHidden = _canvasesHidden;
    _canvasesHidden = true;
    const bool written = Engine::Renderer::Current().WriteScreenshot(file);
    _canvasesHidden = wasHidden;
    if (!written) {
        Engine::Log::Error("[DebugPanel] The screenshot could not be written");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    // A failed delete is ignored, as the bytes are already in memory.
    std::filesystem::remove(file, ignored);
    // Also covers a file that could not be opened, since its stream yields no bytes.
    if (bytes.empty()) {
        Engine::Log::Error("[DebugPanel] The screenshot could not be read back");
        return std::nullopt;
    }
    return bytes;
}
