/*
 * Drives the bug report form through its static entry points and public controls, on an
 * application the fixture has booted. A typical path is to open the form, change it through a
 * setter or Submit, run frames so that it redraws, and then read back the widgets, the report JSON
 * and the report text. Sending goes through a callback given to SetReportSender, which the fixture
 * clears in TearDown so that it does not reach the next test. What the form looks for while
 * opening, such as the renderer, the log and the last run's recording, has to be arranged before
 * the form is opened.
 */
#include "devtools_fixture.h"

#include "core/data/replay_files.h"
#include "sdk/appmetrica/secret_text.h"

#include "engine/game_object.h"
#include "engine/url_opener.h"

#include <fstream>

namespace {

class BugReporterForm : public DevtoolsTest { };

TEST_F(BugReporterForm, OpensOnceStartsInItsFirstStateAndShowsTheEstimatedSize)
{
    // Show is called directly here, not through OpenForm, so that the opened state and the
    // one-form rule are checked before a frame has run.
    BugReporter* form = BugReporter::Show();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(BugReporter::IsOpened());
    EXPECT_EQ(BugReporter::Show(), form) << "one form at a time";
    // The checks below need these frames: the form starts up, takes its screenshot and draws its
    // first report in them.
    RunFrames(3);
    EXPECT_EQ(form->GetGameObject().GetLayer(), BugReporter::FORM_LAYER);
    EXPECT_FALSE(touch->Enabled()) << "the form keeps touches from the scene behind it";
    EXPECT_TRUE(form->SubmitButton.visible);
    EXPECT_FALSE(form->CopyToClipboardButton.visible);
    EXPECT_FALSE(form->OpenInBrowserButton.visible);
    EXPECT_FALSE(form->ProgressBar.visible);
    EXPECT_TRUE(form->ButtonsContainer.visible);
    EXPECT_FALSE(form->StackTraceToggle.isOn);
    EXPECT_FALSE(form->ScreenshotToggle.isOn);
    EXPECT_TRUE(form->ScreenshotToggle.visible) << "shown once the screenshot was taken";
    EXPECT_TRUE(form->HasScreenshot());
    EXPECT_EQ(form->GetState(), InvalidationState::Active);

    const nlohmann::ordered_json& report = form->ReportData();
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["userDescription"], "");
    EXPECT_TRUE(report["console"].is_array());
    // An ordered_json object compares as a sequence of pairs, so the order Version, Number, Debug
    // is part of the check. The version and number are the values the fixture wrote to the
    // settings in SetUp.
    EXPECT_EQ(report["systemInformation"]["Build"],
        nlohmann::ordered_json({{"Version", "1.4.2"}, {"Number", "142"}, {"Debug", true}}));
    EXPECT_TRUE(report["systemInformation"].contains("Device"));
    EXPECT_FALSE(report.contains("screenshot")) << "the toggle starts off";
    EXPECT_EQ(form->EstimatedSizeText, BugReport::EstimatedSizeText(form->ReportText()));
    EXPECT_EQ(form->ReportText().size(), BugReport::ReportText(report).size());

    BugReporter::Hide();
    EXPECT_FALSE(BugReporter::IsOpened());
    // Hide clears the opened state at once but removes the object later. After this frame 0.05 s
    // have passed, so the object must still be there; the three frames below bring the total to
    // 0.2 s, past the 0.1 s delay.
    RunFrames(1, 0.05);
    EXPECT_NE(Engine::GameObject::Find(BugReporter::TEMPLATE_NAME), nullptr) << "the object goes 0.1 s later";
    RunFrames(3, 0.05);
    EXPECT_EQ(Engine::GameObject::Find(BugReporter::TEMPLATE_NAME), nullptr);
    EXPECT_TRUE(touch->Enabled());
}

TEST_F(BugReporterForm, EditsRedrawTheReportOnceOnTheNextFrame)
{
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // A setter only marks the form as waiting and leaves the old report in place. The description
    // and the stack trace option are both changed before one frame runs, and that single frame
    // takes the form back to Active.
    form->SetDescription("The hero fell through a platform");
    EXPECT_EQ(form->GetState(), InvalidationState::WaitValidation);
    EXPECT_EQ(form->ReportData()["userDescription"], "") << "not before the next frame";
    form->SetIncludeStackTraces(true);
    RunFrames(1);
    EXPECT_EQ(form->GetState(), InvalidationState::Active);
    EXPECT_EQ(form->ReportData()["userDescription"], "The hero fell through a platform");

    // Taken before the log percentage is touched, so this is the entry count of the untouched
    // form. It serves as the full amount to compare with once the percentage is back at 100.
    const std::size_t everything = form->ReportData()["console"].size();
    ASSERT_GT(everything, 1u) << "start-up wrote log lines";
    // Zero percent still leaves one console entry in the report, so the console array does not
    // become empty while there are log lines.
    form->SetLogPercent(0);
    RunFrames(1);
    EXPECT_EQ(form->ReportData()["console"].size(), 1u);
    // Values above the range are clamped in the setter itself: 250 becomes 100 in the stepper
    // before a frame runs. The next frame then brings back the full count measured above.
    form->SetLogPercent(250);
    EXPECT_EQ(form->NumericStepper.value, 100);
    RunFrames(1);
    EXPECT_EQ(form->ReportData()["console"].size(), everything);

    form->SetIncludeScreenshot(true);
    RunFrames(1);
    ASSERT_TRUE(form->ReportData().contains("screenshot"));
    // A copy, because the report is redrawn below and the encoded text from before that redraw is
    // what the later one is compared with.
    const std::string base64 = form->ReportData()["screenshot"];
    // Starting the backward search at position 0 lets it match only at the very beginning, which
    // makes this a prefix test.
    EXPECT_EQ(base64.rfind("iVBORw0KGgo", 0), 0u) << "a PNG in Base64";
    const std::string withShot = form->EstimatedSizeText;
    form->SetDescription("again");
    RunFrames(1);
    EXPECT_EQ(form->ReportData()["screenshot"], base64) << "the encoded screenshot is kept";
    form->SetIncludeScreenshot(false);
    RunFrames(1);
    EXPECT_FALSE(form->ReportData().contains("screenshot"));
    EXPECT_NE(form->EstimatedSizeText, withShot);
}

TEST_F(BugReporterForm, TheReportNeverHoldsASecret)
{
    // The key has to be in the settings for the form to know it as a secret. It then gets into the
    // report by two routes, the log line written before the form opens and the description typed
    // by the tester, while the install id comes in through the log line.
    Core::App::GetSettings()->AppSettings()->appMetricApiKey = "appmetrica-secret-key-9876";
    const std::string id = Engine::DeviceInfo::InstallId();
    Engine::Log::Info("[Test] activating with appmetrica-secret-key-9876 for device {0}", id);
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    form->SetDescription("my key is appmetrica-secret-key-9876");
    RunFrames(1);
    const std::string& text = form->ReportText();
    EXPECT_EQ(text.find("appmetrica-secret-key-9876"), std::string::npos);
    EXPECT_EQ(text.find(id), std::string::npos);
    // Finding the masked forms shows that the secrets were replaced and that the text around them
    // was not simply dropped.
    EXPECT_NE(text.find(Sdk::MaskSecret("appmetrica-secret-key-9876")), std::string::npos);
    EXPECT_NE(text.find(Sdk::MaskSecret(id)), std::string::npos);
}

TEST_F(BugReporterForm, SubmittingWithoutAServerKeepsTheFormWaiting)
{
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // No sender is set in this test, so no answer arrives. The checks up to the next RunFrames
    // show that Submit itself locks the fields and swaps the buttons for the progress bar, without
    // waiting for a redraw.
    form->Submit();
    EXPECT_TRUE(form->ProgressBar.visible);
    EXPECT_EQ(form->ProgressBar.value, 0);
    EXPECT_FALSE(form->ButtonsContainer.visible);
    EXPECT_FALSE(form->SubmitButton.interactable);
    EXPECT_FALSE(form->DescriptionField.interactable);
    EXPECT_FALSE(form->OptionsContainer.visible);
    RunFrames(5);
    EXPECT_TRUE(form->IsSubmitting());
    EXPECT_TRUE(form->ProgressBar.visible);
    EXPECT_TRUE(form->ReportUrl().empty());
    // The setter can still be called from code while the field is locked, so the form itself has
    // to ignore the edit; otherwise the report could differ from the one being sent.
    form->SetDescription("typed while sending");
    RunFrames(1);
    EXPECT_EQ(form->ReportData()["userDescription"], "") << "the description is locked while submitting";
}

TEST_F(BugReporterForm, AServersAnswerShowsTheAddressOrTheErrorMessage)
{
    // Both variables are captured by reference: the sender hands the report out through
    // `received`, and changing `succeed` later turns the same sender into a failing one for the
    // second form.
    std::string received;
    bool succeed = true;
    BugReporter::SetReportSender(
        [&](const std::string& report, BugReporter::SentCallback onSent, BugReporter::ErrorCallback onError) {
            // The sender answers before it returns, so the form has to cope with a callback that
            // arrives while it is still inside the sending call.
            received = report;
            if (succeed)
                onSent({{"url", "https://bugs.example.invalid/r/42"}});
            else
                onError();
        });
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    form->SetDescription("broken");
    form->Submit();
    RunFrames(2);
    // The search text has no space after the colon, so it also expects the report to be sent as
    // compact JSON.
    EXPECT_NE(received.find("\"userDescription\":\"broken\""), std::string::npos);
    EXPECT_EQ(form->ReportUrl(), "https://bugs.example.invalid/r/42");
    EXPECT_EQ(form->ResultMessageText.text, "https://bugs.example.invalid/r/42");
    EXPECT_TRUE(form->DescriptionField.readOnly);
    EXPECT_TRUE(form->CopyToClipboardButton.visible);
    EXPECT_TRUE(form->OpenInBrowserButton.visible);
    EXPECT_FALSE(form->SubmitButton.visible);
    EXPECT_FALSE(form->ProgressBar.visible);
    EXPECT_TRUE(form->ButtonsContainer.visible);

    // The list of opened addresses is shared state. It is emptied first so that the count of one
    // belongs to this call, and it is emptied again afterwards with the headless switch turned
    // back off.
    Engine::UrlOpener::ClearOpened();
    Engine::UrlOpener::SetHeadless(true);
    form->OpenInBrowser();
    ASSERT_EQ(Engine::UrlOpener::Opened().size(), 1u);
    EXPECT_EQ(Engine::UrlOpener::Opened()[0], "https://bugs.example.invalid/r/42");
    Engine::UrlOpener::SetHeadless(false);
    Engine::UrlOpener::ClearOpened();

    // No video subsystem in this test: the clipboard is not there, and the form says so.
    form->CopyToClipboard();
    // When copying fails, the message still carries the address, so the tester can read it from
    // the form.
    EXPECT_FALSE(form->ResultMessageText.text.empty());
    EXPECT_NE(form->ResultMessageText.text.find("https://bugs.example.invalid/r/42"), std::string::npos);

    // Five frames of 0.05 s make 0.25 s, longer than the 0.1 s removal delay, so the second round
    // works on a new form and not on the one that already has an address.
    BugReporter::Hide();
    RunFrames(5, 0.05);
    succeed = false;
    form = OpenForm();
    ASSERT_NE(form, nullptr);
    form->Submit();
    RunFrames(2);
    EXPECT_EQ(form->ResultMessageText.text, "Error sending bug report");
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Error sending bug report"));
    EXPECT_FALSE(form->ProgressBar.visible);
    // A failed sending unlocks the form again, so the tester can change the report and submit once
    // more.
    EXPECT_TRUE(form->OptionsContainer.visible);
    EXPECT_TRUE(form->SubmitButton.interactable);
    EXPECT_TRUE(form->DescriptionField.interactable);
    EXPECT_FALSE(form->IsSubmitting());
}

TEST_F(BugReporterForm, AnAnswerWithoutAnAddressIsAnError)
{
    BugReporter::SetReportSender([](const std::string&, BugReporter::SentCallback onSent, BugReporter::ErrorCallback) {
        // The sender reports success, but the answer has no "url" entry. The form must treat that
        // like a failed sending, since it would have no address to show, copy or open.
        onSent({{"status", "ok"}});
    });
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    form->Submit();
    RunFrames(2);
    EXPECT_EQ(form->ResultMessageText.text, "Error sending bug report");
    EXPECT_TRUE(form->ReportUrl().empty());
    // Without an address this changes only the message line, which takes the place of the sending
    // error shown before.
    form->OpenInBrowser();
    EXPECT_EQ(form->ResultMessageText.text, "There is no report address to open yet");
}

TEST_F(BugReporterForm, AFailedScreenshotLeavesOneLineAndAReportWithoutIt)
{
    // This has to come before OpenForm, because the screenshot is taken while the form opens.
    renderer.reset();  // nothing to take a screenshot with
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->ScreenshotToggle.visible);
    EXPECT_FALSE(form->HasScreenshot());
    EXPECT_EQ(form->ResultMessageText.text, "The screenshot could not be taken; the report goes without one");
    // Calling the setter goes round the hidden toggle: even with the option turned on, no
    // screenshot entry may appear when there is no image.
    form->SetIncludeScreenshot(true);
    RunFrames(1);
    EXPECT_FALSE(form->ReportData().contains("screenshot"));
}

}  // namespace

namespace {

// Adds a last-run file to the booted application. The form decides on opening whether to offer a
// recording, so WriteLastRun has to be called before OpenForm.
class BugReporterRecording : public DevtoolsTest {
protected:
    // A last run's recording in the data folder, holding a secret in one of its settings files.
    nlohmann::json WriteLastRun(const std::string& text = {})
    {
        // The secret sits inside a string that is itself JSON text, so masking has to reach into
        // the contents of the recorded files as well as the recording's own fields.
        nlohmann::json recording = {{"format", Replays::FORMAT_NAME}, {"version", Replays::FORMAT_VERSION}, {"seed", 1},
            {"input", nlohmann::json::array({{{"frame", 30}, {"tap", {270, 480}}}})},
            {"preferences", nlohmann::json::array()}, {"steps", nlohmann::json::array({{600, 1.0 / 30}})},
            {"files", {{"sdk/house_ads.json", "{\"key\":\"appmetrica-secret-key-9876\"}"}}},
            {"run",
                {{"level", 0}, {"outcome", "win"}, {"stars", 3}, {"seconds", 12.5}, {"frames", 600},
                    {"hash", "0123456789abcdef"}}}};
        // An output stream does not create folders, so without this the file would silently not be
        // written.
        std::filesystem::create_directories(Replays::Folder());
        // A non-empty `text` is written in place of the recording, which is how a damaged file is
        // made; the returned JSON then does not describe the file. The temporary stream closes at
        // the end of the statement, so the file is complete before a form reads it.
        std::ofstream(Replays::LastRunFile()) << (text.empty() ? recording.dump() : text);
        return recording;
    }
};

// The last run's recording goes into a report only when the tester turns its toggle on: the
// toggle starts off each time the form opens, and the report is then exactly the one without.
TEST_F(BugReporterRecording, TheLastRunIsAttachedOnlyWhenItsToggleIsTurnedOn)
{
    Core::App::GetSettings()->AppSettings()->appMetricApiKey = "appmetrica-secret-key-9876";
    BugReporter* without = OpenForm();
    ASSERT_NE(without, nullptr);
    EXPECT_FALSE(without->RecordingToggle.visible) << "no recording, nothing to offer";
    // What changes with the time of day (the log, the run's clocks) aside.
    auto steady = [](nlohmann::ordered_json report) {
        // The report is passed by value, so these removals change a copy and leave the form's own
        // report whole.
        report.erase("console");
        report["systemInformation"].erase("Run");
        return report;
    };
    // Kept as a copy because the form it came from is hidden and removed before the comparison.
    nlohmann::ordered_json plain = steady(without->ReportData());
    BugReporter::Hide();
    RunFrames(5, 0.05);

    nlohmann::json recording = WriteLastRun();
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->RecordingToggle.visible);
    EXPECT_FALSE(form->RecordingToggle.isOn) << "off by default";
    EXPECT_FALSE(form->ReportData().contains("recording"));
    EXPECT_EQ(steady(form->ReportData()), plain) << "the report is unchanged unless the tester asks";

    form->SetIncludeRecording(true);
    RunFrames(1);
    ASSERT_TRUE(form->ReportData().contains("recording"));
    // Read before the next RunFrames, since a redraw builds the report again.
    const nlohmann::ordered_json& attached = form->ReportData()["recording"];
    EXPECT_EQ(attached["run"]["stars"], 3);
    // The two sides are different JSON types, so their texts are compared. The recording sorts its
    // keys and the report keeps insertion order, but "frame" comes before "tap" either way.
    EXPECT_EQ(attached["input"].dump(), recording["input"].dump());
    EXPECT_EQ(form->ReportText().find("appmetrica-secret-key-9876"), std::string::npos) << "masked like the rest";
    EXPECT_EQ(form->EstimatedSizeText, BugReport::EstimatedSizeText(form->ReportText()));

    form->SetIncludeRecording(false);
    RunFrames(1);
    EXPECT_FALSE(form->ReportData().contains("recording"));
}

TEST_F(BugReporterRecording, ADamagedRecordingIsNotOfferedAndSaidInOneLine)
{
    // The text stops inside the open input array, so it cannot be parsed even though its format
    // and version look right.
    WriteLastRun("{\"format\": \"skyhop-replay\", \"version\": 1, \"input\": [");
    // Warnings from start-up are dropped here, so the count of one below belongs to opening the
    // form.
    log->Clear();
    BugReporter* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->RecordingToggle.visible);
    EXPECT_FALSE(form->ReportData().contains("recording"));
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "last_run.json"));
    EXPECT_TRUE(std::filesystem::exists(Replays::LastRunFile())) << "nothing is deleted";
}

}  // namespace
