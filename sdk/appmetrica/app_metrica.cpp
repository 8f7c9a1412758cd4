/*
 * Turns analytics calls into JSON lines for a local file. Both report methods build an ordered
 * object and pass it to Write, which checks activation and the sending switch before the text
 * reaches the line buffer. Activation has to come first, because it stores the configuration and
 * opens the file. Session calls only track a flag, and a pause also syncs the buffer.
 */
#include "sdk/appmetrica/app_metrica.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/time.h"
#include "sdk/appmetrica/secret_text.h"

namespace Sdk::AppMetrica {

AppMetricaStandIn::AppMetricaStandIn()
    : _lines("[AppMetrica] ")
{
}

AppMetricaStandIn::~AppMetricaStandIn() { _lines.Sync(); }

void AppMetricaStandIn::ActivateWithConfiguration(const AppMetricaConfig& config)
{
    if (_activated) {
        Engine::Log::Warning("[AppMetrica] Already activated; the new configuration is ignored");
        return;
    }
    _config = config;
    _activated = true;
    _lines.Open(Engine::DataFolder::Path() / FILE_NAME);
    if (_config.logs)
        Engine::Log::Info("[AppMetrica] Activated with API key {}, session timeout {} s", MaskSecret(_config.apiKey),
            _config.sessionTimeout);
}

void AppMetricaStandIn::ResumeSession()
{
    if (_sessionActive) return;
    _sessionActive = true;
    // _config.logs defaults to true, so _activated is tested as well to keep the log quiet before
    // activation.
    if (_config.logs && _activated) Engine::Log::Info("[AppMetrica] Session resumed");
}

void AppMetricaStandIn::PauseSession()
{
    _sessionActive = false;
    _lines.Sync();
    if (_config.logs && _activated) Engine::Log::Info("[AppMetrica] Session paused");
}

void AppMetricaStandIn::Write(nlohmann::ordered_json line)
{
    if (!_activated) {
        // Logged for the first dropped line only; later ones vanish silently.
        if (!_warnedInactive) Engine::Log::Warning("[AppMetrica] Not activated: events are dropped");
        _warnedInactive = true;
        return;
    }
    if (!_config.statisticsSending) return;
    // Indent -1 keeps the object on one line, and the replace handler substitutes invalid UTF-8,
    // which would make the default handler throw.
    _lines.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AppMetricaStandIn::ReportEvent(const std::string& name, const EventParameters& parameters)
{
    nlohmann::ordered_json line;
    line["timestamp"] = Engine::Time::UtcNowMilliseconds();
    line["event"] = name;
    // Null, an array or a plain value becomes {}, so readers of the file find an object under this
    // key.
    line["parameters"] = parameters.is_object() ? parameters : nlohmann::ordered_json::object();
    Write(std::move(line));
}

void AppMetricaStandIn::ReportError(
    const std::string& groupIdentifier, const std::string& message, const std::string& stackTrace)
{
    nlohmann::ordered_json line;
    line["timestamp"] = Engine::Time::UtcNowMilliseconds();
    line["error"] = groupIdentifier;
    line["message"] = message;
    line["stack_trace"] = stackTrace;
    Write(std::move(line));
}

void AppMetricaStandIn::SendEventsBuffer() { _lines.Flush(); }

void AppMetricaStandIn::SetUserProfileID(const std::string& id) { _userProfileId = id; }

void AppMetricaStandIn::Shutdown() { _lines.Sync(); }

}  // namespace Sdk::AppMetrica
