#pragma once
// The app-analytics SDK (AppMetrica) as the game sees it, and its desktop stand-in.
//
// The stand-in keeps no network connection: every reported event becomes one JSON line
//   {"timestamp":<ms since 1970 UTC>,"event":"<name>","parameters":{...}}
// in analytics/appmetrica.jsonl of the data folder (errors: "error", "message", "stack_trace"
// instead of "event" and "parameters"). Lines are buffered and written in batches, on
// SendEventsBuffer, on PauseSession, on Shutdown and when the SDK object goes away, so a normal
// exit never loses one; SendEventsBuffer (a level's start or finish) does not wait for the disk,
// the pause, the shutdown and the SDK going away sync the file. The API key is never logged in
// the clear.
//
// All calls come from the main thread.

#include "sdk/appmetrica/json_lines_file.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Sdk::AppMetrica {

// Parameters of one event, in the order they were added; values keep their JSON type.
using EventParameters = nlohmann::ordered_json;

struct AppMetricaConfig {
    std::string apiKey;
    std::uint32_t sessionTimeout = 10;  // seconds in the background after which a session ends
    bool logs = true;
    bool handleFirstActivationAsUpdate = false;
    bool statisticsSending = true;  // false: events are accepted and dropped
    bool locationTracking = true;
};

class IAppMetrica {
public:
    virtual ~IAppMetrica() = default;
    virtual void ActivateWithConfiguration(const AppMetricaConfig& config) = 0;
    virtual void ResumeSession() = 0;
    virtual void PauseSession() = 0;
    // `parameters` is an object, or null for an event without parameters.
    virtual void ReportEvent(const std::string& name, const EventParameters& parameters) = 0;
    virtual void ReportError(const std::string& groupIdentifier, const std::string& message, const std::string& stackTrace)
        = 0;
    // Sends (here: writes) the buffered events now.
    virtual void SendEventsBuffer() = 0;
    virtual void SetUserProfileID(const std::string& id) = 0;
};

// The desktop stand-in: JSON lines in the data folder.
class AppMetricaStandIn final : public IAppMetrica {
public:
    static constexpr const char* FILE_NAME = "analytics/appmetrica.jsonl";

    AppMetricaStandIn();
    ~AppMetricaStandIn() override;

    // The file is analytics/appmetrica.jsonl under the data folder at activation time.
    void ActivateWithConfiguration(const AppMetricaConfig& config) override;
    void ResumeSession() override;
    void PauseSession() override;
    void ReportEvent(const std::string& name, const EventParameters& parameters) override;
    void ReportError(
        const std::string& groupIdentifier, const std::string& message, const std::string& stackTrace) override;
    void SendEventsBuffer() override;
    void SetUserProfileID(const std::string& id) override;

    // Writes what is buffered (application exit).
    void Shutdown();

    bool Activated() const { return _activated; }
    bool SessionActive() const { return _sessionActive; }
    const AppMetricaConfig& Config() const { return _config; }
    const std::filesystem::path& File() const { return _lines.File(); }
    std::size_t PendingLines() const { return _lines.PendingLines(); }
    const std::string& Buffered() const { return _lines.Buffered(); }
    // How many times the file was synced to the disk, for tests.
    std::size_t Syncs() const { return _lines.Syncs(); }
    // How many events are buffered before they are written (32 by default), and dropping the
    // buffer unwritten: for measurements.
    void SetBatchLines(std::size_t lines) { _lines.SetBatchLines(lines); }
    void DiscardBuffered() { _lines.Discard(); }
    bool HasUserProfileId() const { return !_userProfileId.empty(); }

private:
    void Write(nlohmann::ordered_json line);

    AppMetricaConfig _config;
    bool _activated = false;
    bool _sessionActive = false;
    bool _warnedInactive = false;
    std::string _userProfileId;  // a device identifier: never logged
    JsonLinesFile _lines;
};

}  // namespace Sdk::AppMetrica
