/*
 * Runs the bug-report form from opening to closing. OnStart gathers what stays fixed while the
 * form is open: masked console lines, system information and the last recording. The screenshot
 * follows in a coroutine that ends by invalidating the form. Edits change the form's elements and
 * invalidate it, and Redraw rebuilds the report and its text from them. Submit locks the form,
 * rebuilds the report once more and passes the text to the sender, whose callbacks unlock the form
 * through EnableForm. The static _instance marks the open form and is given up in Hide or
 * OnDestroyed.
 */
#include "devtools/bug_reporter.h"

#include "devtools/debug_panel.h"

#include "core/app.h"
#include "core/data/replay_files.h"
#include "core/settings/application_settings.h"
#include "utility/scene_object_utils.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/touch.h"
#include "engine/url_opener.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

void BugReporter::RegisterTemplate()
{
    Engine::Templates::Register(TEMPLATE_NAME, [](Engine::GameObject* parent) {
        Engine::GameObject* object = Engine::GameObject::Create(TEMPLATE_NAME, parent);
        object->AddComponent<BugReporter>();
        return object;
    });
}

BugReporter* BugReporter::Show()
{
    if (_instance) return _instance;
    if (!DebugPanel::Instance()) {
        Engine::Log::Warning("[BugReporter] There is no debug panel in this build; no form is opened");
        return nullptr;
    }
    if (!Engine::Templates::Has(TEMPLATE_NAME)) RegisterTemplate();
    Engine::GameObject* object = Utility::SceneObjectUtils::CreateSceneObject(TEMPLATE_NAME);
    // CreateSceneObject may give no object, in which case the caller gets nullptr, as it does
    // without a debug panel.
    return object ? object->GetComponent<BugReporter>() : nullptr;
}

void BugReporter::Hide()
{
    BugReporter* form = _instance;
    if (!form) return;
    // Cleared before the delay, so IsOpened is false at once although the object lives on until
    // Close_co destroys it. _closing also stops that form from starting another screenshot.
    _instance = nullptr;
    form->_closing = true;
    form->StartCoroutine(form->Close_co());
}

Engine::Routine BugReporter::Close_co()
{
    // Counts real seconds, so a paused or slowed game clock does not hold the form open.
    co_await Engine::WaitForSecondsRealtime{CLOSE_DELAY};
    Engine::GameObject::Destroy(&GetGameObject());
}

void BugReporter::Awake()
{
    // A form made other than through Show can meet an open one. The newcomer destroys its own
    // object and leaves _instance alone.
    if (_instance && _instance != this) {
        Engine::Log::Warning("[BugReporter] A bug report form is already open");
        Engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    if (!GetGameObject().GetTransform().Parent()) GetGameObject().DontDestroyOnLoad();
}

namespace {

// The last run's recording, masked; null when there is none or it cannot be read (said in one line).
nlohmann::ordered_json ReadLastRunRecording(const ReportSecrets& secrets)
{
    std::error_code ec;
    std::filesystem::path file = Replays::LastRunFile();
    // A missing file is the ordinary case and gives null without a warning. The error_code
    // overload keeps a file system error from throwing.
    if (!std::filesystem::exists(file, ec)) return nullptr;
    std::optional<std::string> text = Replays::ReadSmallFile(file, Replays::MAX_RECORDING_BYTES);
    std::string error;
    // A failed read leaves `error` empty, which the warning shows as "unreadable", while a failed
    // parse supplies its own text.
    if (!text || !Replays::ParseRecording(*text, error)) {
        Engine::Log::Warning("[BugReporter] The last run's recording {} is damaged ({}); it cannot be attached",
            file.string(), error.empty() ? "unreadable" : error);
        return nullptr;
    }
    // Parsed again as plain JSON, because the report nests the recording as a value and MaskJson
    // works on one. With exceptions off, bad text gives a discarded value instead of throwing.
    nlohmann::ordered_json recording = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (recording.is_discarded()) return nullptr;
    secrets.MaskJson(recording);
    return recording;
}

}  // namespace

void BugReporter::OnStart()
{
    // Must come first: the fallback console snapshot, the recording and the system information
    // below are all masked with it.
    _secrets = ReportSecrets::FromRunningGame();
    DebugPanel* panel = DebugPanel::Instance();
    // Taken once, so lines logged while the form is open do not enter the report.
    _consoleEntries = panel ? panel->ConsoleSnapshot() : BugReport::SnapshotConsole(_secrets);

    // The form lies over the whole game: touches must not reach the scene behind it.
    GetGameObject().SetLayer(FORM_LAYER);
    if (Engine::Touch::HasCurrent()) {
        // The earlier state is remembered so that OnDestroyed restores it instead of always
        // switching touch on.
        _touchWasEnabled = Engine::Touch::Current().Enabled();
        Engine::Touch::Current().SetEnabled(false);
        _blocksTouch = true;
    }

    ResultMessageText.text.clear();
    ScreenshotToggle.isOn = false;
    StackTraceToggle.isOn = false;
    // Stays hidden until CaptureScreenshot_co has an image to offer.
    ScreenshotToggle.visible = false;
    RecordingToggle.isOn = false;
    _lastRunRecording = ReadLastRunRecording(_secrets);
    RecordingToggle.visible = !_lastRunRecording.is_null();
    SubmitButton.visible = true;
    CopyToClipboardButton.visible = false;
    OpenInBrowserButton.visible = false;
    ProgressBar.visible = false;
    ButtonsContainer.visible = true;

    Core::Settings::ApplicationSettings defaults;
    // The default-made settings stand in when the app has no settings container or the container
    // holds none.
    const Core::Settings::ApplicationSettings* settings = &defaults;
    if (auto* container = Core::App::GetSettings(); container && container->AppSettings())
        settings = container->AppSettings();
    nlohmann::ordered_json categories = panel ? panel->SystemReportCategories() : nlohmann::ordered_json::object();
    nlohmann::ordered_json information = BugReport::SystemInformation(*settings, categories);
    _secrets.MaskJson(information);
    // Kept as text after masking. BuildReportData parses it back for each report, so the facts
    // stay as they were at opening.
    _cachedSystemInformationAsJson = information.dump();

    CaptureScreenshot();
}

void BugReporter::Redraw()
{
    _reportData = BuildReportData();
    _reportText = BugReport::ReportText(_reportData);
    EstimatedSizeText = BugReport::EstimatedSizeText(_reportText);
}

void BugReporter::OnDestroyed()
{
    // _blocksTouch is set only when OnStart switched touch off, so a form that never got that far
    // leaves touch as it is.
    if (_blocksTouch && Engine::Touch::HasCurrent()) Engine::Touch::Current().SetEnabled(_touchWasEnabled);
    _blocksTouch = false;
    // Brings the panel's canvases back if the form goes while CaptureScreenshot_co is still
    // waiting for the end of the frame.
    if (DebugPanel* panel = DebugPanel::Instance()) panel->SetCanvasesHidden(false);
    // After Hide the pointer may be null or belong to a newer form, which must not be cleared
    // here.
    if (_instance == this) _instance = nullptr;
}

nlohmann::ordered_json BugReporter::BuildReportData()
{
    nlohmann::ordered_json console = BugReport::ConsoleDump(_consoleEntries, NumericStepper.value, StackTraceToggle.isOn);
    nlohmann::ordered_json information = nlohmann::ordered_json::parse(_cachedSystemInformationAsJson, nullptr, false);
    if (information.is_discarded()) information = nlohmann::ordered_json::object();

    std::optional<std::string> screenshot;
    if (ScreenshotToggle.isOn && (_capturedScreenshot || !_cachedScreenshotDataAsBase64String.empty())) {
        // The image is encoded only when a report first needs it. The raw bytes are then dropped
        // and later redraws reuse the text, so switching the toggle off and on does not encode
        // again.
        if (_capturedScreenshot) {
            _cachedScreenshotDataAsBase64String = BugReport::Base64(*_capturedScreenshot);
            _capturedScreenshot.reset();
        }
        screenshot = _cachedScreenshotDataAsBase64String;
    }
    nlohmann::ordered_json report
        = BugReport::ReportData(_secrets.Mask(DescriptionField.text), console, information, screenshot);
    // Added after ReportData, so "recording" is the last key. A null recording is left out even
    // with the toggle on.
    if (RecordingToggle.isOn && !_lastRunRecording.is_null()) report["recording"] = _lastRunRecording;
    return report;
}

void BugReporter::SetDescription(std::string text)
{
    // Edits are ignored while a report is being sent, and after one was sent, when the field is
    // read-only.
    if (DescriptionField.readOnly || !DescriptionField.interactable) return;
    DescriptionField.text = std::move(text);
    Invalidate();
}

void BugReporter::SetLogPercent(int percent)
{
    // Limits the value to the stepper's range, 0 to 100 by default: 130 becomes 100. It is not
    // rounded to the stepper's step.
    NumericStepper.value = std::clamp(percent, NumericStepper.minValue, NumericStepper.maxValue);
    Invalidate();
}

void BugReporter::SetIncludeScreenshot(bool on)
{
    ScreenshotToggle.isOn = on;
    Invalidate();
}

void BugReporter::SetIncludeRecording(bool on)
{
    RecordingToggle.isOn = on;
    Invalidate();
}

void BugReporter::SetIncludeStackTraces(bool on)
{
    StackTraceToggle.isOn = on;
    Invalidate();
}

void BugReporter::Submit()
{
    // A second press while a report is on its way does nothing. EnableForm clears the flag when
    // the answer or the error arrives.
    if (_submitting) return;
    _submitting = true;
    ProgressBar.value = 0;
    ResultMessageText.text.clear();
    ProgressBar.visible = true;
    ButtonsContainer.visible = false;
    SubmitButton.interactable = false;
    DescriptionField.interactable = false;
    OptionsContainer.visible = false;
    StartCoroutine(Submit_co());
}

Engine::Routine BugReporter::Submit_co()
{
    co_await Engine::WaitForEndOfFrame{};
    if (!_sender) {
        Engine::Log::Info("[BugReporter] No report server is set up; the report stays here");
        co_return;
    }
    // The report as it stands now, not as the last redraw left it.
    Redraw();
    // The answer can come after the form was destroyed. The weak reference then yields null and
    // the callback does nothing.
    Engine::WeakRef<BugReporter> self(this);
    _sender(
        _reportText,
        [self](const nlohmann::ordered_json& answer) {
            if (BugReporter* form = self.Get()) form->OnReportSent(answer);
        },
        [self] {
            if (BugReporter* form = self.Get()) form->OnReportError();
        });
}

void BugReporter::OnReportSent(const nlohmann::ordered_json& answer)
{
    const auto url = answer.is_object() ? answer.find("url") : answer.end();
    // The order of the tests matters: `url` may be dereferenced only once the answer is known to
    // be an object that has the key. An answer without a usable address is handled as a failed
    // send.
    if (!answer.is_object() || url == answer.end() || !url->is_string() || url->get_ref<const std::string&>().empty()) {
        Engine::Log::Error("[BugReporter] The report server's answer holds no address");
        OnReportError();
        return;
    }
    _reportUrl = url->get<std::string>();
    ResultMessageText.text = _reportUrl;
    DescriptionField.readOnly = true;
    CopyToClipboardButton.visible = true;
    OpenInBrowserButton.visible = true;
    // EnableForm makes the button interactable again, so hiding it is what keeps a sent report
    // from being submitted twice. The options stay hidden from Submit on.
    SubmitButton.visible = false;
    ProgressBar.visible = false;
    EnableForm();
}

void BugReporter::OnReportError()
{
    Engine::Log::Error("[BugReporter] {0}", ERROR_SENDING);
    ResultMessageText.text = ERROR_SENDING;
    ProgressBar.visible = false;
    EnableForm();
    // Unlike after a success, the options return, so the tester can change the report and submit
    // again.
    OptionsContainer.visible = true;
}

void BugReporter::EnableForm()
{
    _submitting = false;
    ButtonsContainer.visible = true;
    SubmitButton.interactable = true;
    DescriptionField.interactable = true;
}

void BugReporter::CopyToClipboard()
{
    if (_reportUrl.empty()) {
        ResultMessageText.text = "There is no report address to copy yet";
        return;
    }
    // SDL returns 0 on success. On failure the message still shows the address, so it can be
    // copied by hand.
    if (SDL_SetClipboardText(_reportUrl.c_str()) != 0) {
        Engine::Log::Warning("[BugReporter] The clipboard is not available: {0}", SDL_GetError());
        ResultMessageText.text = "The clipboard is not available; the address is: " + _reportUrl;
        return;
    }
    ResultMessageText.text = "Copied: " + _reportUrl;
}

void BugReporter::OpenInBrowser()
{
    if (_reportUrl.empty()) {
        ResultMessageText.text = "There is no report address to open yet";
        return;
    }
    if (!Engine::UrlOpener::Open(_reportUrl)) {
        Engine::Log::Warning("[BugReporter] The browser could not open the report's address");
        ResultMessageText.text = "The browser could not open " + _reportUrl;
    }
}

void BugReporter::CaptureScreenshot()
{
    if (_closing) return;
    StartCoroutine(CaptureScreenshot_co());
}

Engine::Routine BugReporter::CaptureScreenshot_co()
{
    DebugPanel* panel = DebugPanel::Instance();
    std::optional<std::vector<std::uint8_t>> shot;
    if (panel) {
        panel->SetCanvasesHidden(true);
        // The image is taken before the coroutine first waits and is held in a local until the
        // canvases are back.
        shot = panel->CaptureScreenshot();
    }
    co_await Engine::WaitForEndOfFrame{};
    // Looked up again, since the panel may have been destroyed during the wait.
    if (DebugPanel* again = DebugPanel::Instance()) again->SetCanvasesHidden(false);
    if (shot) {
        _capturedScreenshot = std::move(shot);
        // Drops the text of an earlier screenshot, so the next report that includes one encodes
        // the new bytes.
        _cachedScreenshotDataAsBase64String.clear();
        ScreenshotToggle.visible = true;
    } else {
        ScreenshotToggle.visible = false;
        ResultMessageText.text = "The screenshot could not be taken; the report goes without one";
    }
    // Needed in both cases: the redraw brings the report and its estimated size up to date.
    Invalidate();
}
