#pragma once
// The pieces of a bug report, as plain data and pure functions, so the form (BugReporter) and
// the tests build exactly the same report:
//   {"userDescription": "...",
//    "console": [["Log", "message", ""], ["Error", "message", "stack trace"], ...],
//    "systemInformation": {"Build": {"Version": ..., "Number": ..., "Debug": true}, ...},
//    "screenshot": "<PNG in Base64>"}            (only with a screenshot)
// The report's estimated size is the length of its JSON text, in ASCII bytes.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Settings {
class ApplicationSettings;
}
class ReportSecrets;

// One line of the console log as the report keeps it.
struct ConsoleEntry {
    std::string type;  // "Log", "Warning", "Error" (or "Exception", "Assert")
    std::string message;
    std::string stackTrace;  // empty when none was recorded
};

class BugReport {
public:
    // The engine's recent log lines, oldest first, with every secret masked.
    static std::vector<ConsoleEntry> SnapshotConsole(const ReportSecrets& secrets, std::size_t maxLines = 2000);

    // Where the dump starts for a stepper value in percent: clamp(trunc((1 − 0.01 × percent) ×
    // count), 0, count − 1), so 100 keeps everything and 0 keeps the newest entry. 0 for an
    // empty snapshot.
    static int ConsoleStartIndex(int count, int percent);
    // The newest share of `entries` as an array of [type, message, stack trace]; the stack trace
    // is kept when `withStackTraces` is set and always for errors and exceptions.
    static nlohmann::ordered_json ConsoleDump(
        const std::vector<ConsoleEntry>& entries, int percent, bool withStackTraces);

    // "Build" (Version, Number, Debug) followed by every category of `panelCategories`.
    static nlohmann::ordered_json SystemInformation(
        const Core::Settings::ApplicationSettings& settings, const nlohmann::ordered_json& panelCategories);

    // The report object; "screenshot" only when `screenshotBase64` holds one.
    static nlohmann::ordered_json ReportData(std::string_view description, const nlohmann::ordered_json& console,
        const nlohmann::ordered_json& systemInformation, const std::optional<std::string>& screenshotBase64);
    // The report's text: compact JSON, non-ASCII escaped, so its length is its size in ASCII bytes.
    static std::string ReportText(const nlohmann::ordered_json& report);
    // "Estimated size: 1.5 KB" for a report text.
    static std::string EstimatedSizeText(std::string_view reportText);

    static std::string Base64(const std::vector<std::uint8_t>& bytes);
};
