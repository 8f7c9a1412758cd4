/*
 * Turns log lines, settings and a screenshot into the JSON of a bug report. SnapshotConsole masks
 * the messages as it copies them, ConsoleDump cuts the list to the newest share, and ReportData
 * joins that dump with the system information and the optional Base64 image. ReportText then
 * writes the object as ASCII text, whose length EstimatedSizeText shows. Nothing is kept between
 * calls.
 */
#include "devtools/bug_report.h"

#include "devtools/report_secrets.h"

#include "core/settings/application_settings.h"
#include "utility/string_util.h"

#include "engine/log.h"

#include <algorithm>

namespace {

const char* ConsoleTypeName(Engine::LogLevel level)
{
    switch (level) {
    case Engine::LogLevel::Info:
        return "Log";
    case Engine::LogLevel::Warning:
        return "Warning";
    case Engine::LogLevel::Error:
        return "Error";
    }
    // Reached only by a level outside the three enumerators, which is then reported as a plain
    // "Log".
    return "Log";
}

}  // namespace

std::vector<ConsoleEntry> BugReport::SnapshotConsole(const ReportSecrets& secrets, std::size_t maxLines)
{
    std::vector<ConsoleEntry> entries;
    // The stack trace is left empty here, since only the level and the message are taken from a
    // line.
    for (const Engine::LogLine& line : Engine::Log::Recent(maxLines))
        entries.push_back({ConsoleTypeName(line.level), secrets.Mask(line.message), {}});
    return entries;
}

int BugReport::ConsoleStartIndex(int count, int percent)
{
    if (count <= 0) return 0;
    // In whole numbers: (1 − 0.01 × percent) × count in floating point gives 0.999… for 90 % of
    // ten lines, and the dump would silently take one line more than asked.
    const long long scaled = (100LL - percent) * count;
    const long long start = scaled / 100;  // truncates toward zero
    // Ten lines at 90 % give 100 / 100 = 1, so nine are kept. At 0 % the start would be 10, past
    // the end, and the clamp brings it back to 9, the newest line. A percent above 100 goes
    // negative and becomes 0.
    return static_cast<int>(std::clamp<long long>(start, 0, count - 1));
}

nlohmann::ordered_json BugReport::ConsoleDump(const std::vector<ConsoleEntry>& entries, int percent, bool withStackTraces)
{
    nlohmann::ordered_json dump = nlohmann::ordered_json::array();
    const int count = static_cast<int>(entries.size());
    for (int i = ConsoleStartIndex(count, percent); i < count; ++i) {
        const ConsoleEntry& entry = entries[static_cast<std::size_t>(i)];
        const bool keepTrace = withStackTraces || entry.type == "Error" || entry.type == "Exception";
        // Three strings in braces become a JSON array, and a dropped trace stays as "", so an
        // entry has three elements either way.
        dump.push_back({entry.type, entry.message, keepTrace ? entry.stackTrace : std::string()});
    }
    return dump;
}

nlohmann::ordered_json BugReport::SystemInformation(
    const Core::Settings::ApplicationSettings& settings, const nlohmann::ordered_json& panelCategories)
{
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    info["Build"]
        = {{"Version", settings.appVersion}, {"Number", settings.appVersionCode}, {"Debug", !settings.production}};
    // A panel category named "Build" is skipped, so it cannot replace the one made from the
    // settings. Anything but an object adds nothing.
    if (panelCategories.is_object())
        for (const auto& [category, values] : panelCategories.items())
            if (category != "Build") info[category] = values;
    return info;
}

nlohmann::ordered_json BugReport::ReportData(std::string_view description, const nlohmann::ordered_json& console,
    const nlohmann::ordered_json& systemInformation, const std::optional<std::string>& screenshotBase64)
{
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["userDescription"] = std::string(description);
    report["console"] = console;
    report["systemInformation"] = systemInformation;
    if (screenshotBase64 && !screenshotBase64->empty()) report["screenshot"] = *screenshotBase64;
    return report;
}

std::string BugReport::ReportText(const nlohmann::ordered_json& report)
{
    // Invalid UTF-8 typed into the description must not throw: it is replaced, never dropped.
    return report.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::string BugReport::EstimatedSizeText(std::string_view reportText)
{
    return "Estimated size: " + Utility::StringUtil::BytesToShortString(static_cast<std::int64_t>(reportText.size()));
}

std::string BugReport::Base64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    // One or two bytes left over are padded with '=' to four characters. The single byte 0x4D
    // gives the indices 19 and 16, hence "TQ==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
