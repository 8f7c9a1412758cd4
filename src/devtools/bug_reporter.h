#pragma once
// The bug-report form of development builds: a description, the chosen share of the console
// log, the system information and optionally a screenshot, gathered into one JSON report whose
// estimated size the form shows. Made from the object template "BugReporter" by Show(); at most
// one is open. The debug panel's view draws its elements with Dear ImGui and reports the
// tester's edits through the setters, which invalidate the form (one redraw per frame).
//
// Nothing is sent unless a sender is installed (SetReportSender): Submit then hands the report
// to it, and its answer reaches OnReportSent (the report's address, which the copy and open
// buttons use) or OnReportError ("Error sending bug report"). Secrets never reach the report:
// the console, description and system facts are masked (ReportSecrets).
//
// When the data folder holds the recording of the last run (replays/last_run.json), the form
// offers to attach it under "recording" (RecordingToggle, off each time the form opens), so a
// report is unchanged unless the tester asks; the recording is masked like the rest.

#include "devtools/bug_report.h"
#include "devtools/invalidating_component.h"
#include "devtools/report_secrets.h"

#include "engine/routine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the form's view draws for each element; the form decides, the view only shows.
struct FormElement {
    bool visible = true;
    bool interactable = true;
};
struct FormText : FormElement {
    std::string text;
    bool readOnly = false;
};
struct FormToggle : FormElement {
    bool isOn = false;
};
struct FormStepper : FormElement {
    int value = 100;
    int minValue = 0;
    int maxValue = 100;
    int step = 10;
};
struct FormProgress : FormElement {
    float value = 0;
};

class BugReporter final : public InvalidatingComponent {
public:
    static constexpr const char* TEMPLATE_NAME = "BugReporter";
    static constexpr int FORM_LAYER = 12;
    static constexpr float CLOSE_DELAY = 0.1f;
    static constexpr const char* ERROR_SENDING = "Error sending bug report";

    // Answers a sent report: the report's address, or the error.
    using SentCallback = std::function<void(const nlohmann::ordered_json& answer)>;
    using ErrorCallback = std::function<void()>;
    using ReportSender = std::function<void(const std::string& reportText, SentCallback onSent, ErrorCallback onError)>;

    // Registers the "BugReporter" template (Show does it when needed).
    static void RegisterTemplate();
    // Makes the form unless one is open or there is no debug panel (production builds). Returns
    // the open form, or nullptr.
    static BugReporter* Show();
    // Closes the open form (its object goes CLOSE_DELAY real seconds later).
    static void Hide();
    static bool IsOpened() { return _instance != nullptr; }
    static BugReporter* Instance() { return _instance; }
    // Where Submit hands reports; empty (the default): nothing is sent.
    static void SetReportSender(ReportSender sender) { _sender = std::move(sender); }

    // --- The form's elements ------------------------------------------------------------
    FormElement ButtonsContainer;
    FormElement CopyToClipboardButton;
    FormText DescriptionField;
    FormStepper NumericStepper;  // percentage of the console log to include
    FormElement OpenInBrowserButton;
    FormElement OptionsContainer;
    FormProgress ProgressBar;
    FormText ResultMessageText;
    FormToggle ScreenshotToggle;
    FormToggle StackTraceToggle;
    FormToggle RecordingToggle;  // visible when there is a last run's recording
    FormElement SubmitButton;
    // "Estimated size: {0}", refreshed by every redraw.
    std::string EstimatedSizeText;

    // --- The tester's edits (each invalidates) ---------------------------------------------
    void SetDescription(std::string text);
    void SetLogPercent(int percent);
    void SetIncludeScreenshot(bool on);
    void SetIncludeStackTraces(bool on);
    void SetIncludeRecording(bool on);

    // --- Buttons ------------------------------------------------------------------------
    void Submit();
    // Copies the report's address to the system clipboard.
    void CopyToClipboard();
    // Opens the report's address in the browser.
    void OpenInBrowser();
    // Takes the screenshot (without the panel and the form), then shows its toggle.
    void CaptureScreenshot();

    // --- Answers of a sent report ------------------------------------------------------------
    void OnReportSent(const nlohmann::ordered_json& answer);
    void OnReportError();

    // The report as the last redraw built it, and its text.
    const nlohmann::ordered_json& ReportData() const { return _reportData; }
    const std::string& ReportText() const { return _reportText; }
    const std::string& ReportUrl() const { return _reportUrl; }
    bool HasScreenshot() const
    {
        return _capturedScreenshot.has_value() || !_cachedScreenshotDataAsBase64String.empty();
    }
    bool IsSubmitting() const { return _submitting; }

    void Awake() override;

protected:
    void OnStart() override;
    void Redraw() override;
    void OnDestroyed() override;

private:
    Engine::Routine Submit_co();
    Engine::Routine CaptureScreenshot_co();
    Engine::Routine Close_co();
    nlohmann::ordered_json BuildReportData();
    void EnableForm();

    static inline BugReporter* _instance = nullptr;
    static inline ReportSender _sender;

    ReportSecrets _secrets;
    std::optional<std::vector<std::uint8_t>> _capturedScreenshot;
    std::string _cachedScreenshotDataAsBase64String;
    std::string _cachedSystemInformationAsJson;
    nlohmann::ordered_json _lastRunRecording;  // null when there is none
    std::vector<ConsoleEntry> _consoleEntries;
    nlohmann::ordered_json _reportData;
    std::string _reportText;
    std::string _reportUrl;
    bool _submitting = false;
    bool _closing = false;
    bool _touchWasEnabled = true;
    bool _blocksTouch = false;
};
