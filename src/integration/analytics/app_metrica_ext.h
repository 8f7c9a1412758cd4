#pragma once
// The launcher that activates the app-analytics SDK (AppMetrica): configured while its object is
// inactive, it activates the SDK once per run when the object becomes active (a second launcher
// destroys itself), resumes the session when it starts, pauses and resumes it with the
// application, and while ExceptionsReporting is on reports the exceptions the engine logs.
//
// The SDK instance is created on first use under a lock: on the desktop it is the JSON-lines
// stand-in of sdk/appmetrica.

#include "engine/component.h"
#include "engine/log.h"
#include "sdk/appmetrica/app_metrica.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orbel::Client::Integration::Runtime::Analytics {

class AppMetricaExt final : public Engine::Component {
public:
    static constexpr const char* VERSION = "3.7.0";

    std::string ApiKey;
    bool ExceptionsReporting = true;
    std::uint32_t SessionTimeoutSec = 10;
    bool LocationTracking = true;
    bool Logs = true;
    bool HandleFirstActivationAsUpdate = false;
    bool StatisticsSending = true;

    // The SDK, created on first use.
    static Sdk::AppMetrica::IAppMetrica& Instance();
    // The desktop stand-in behind Instance() (for tests and the debug page).
    static Sdk::AppMetrica::AppMetricaStandIn& StandIn();
    static bool IsInitialized();
    // Writes the buffered events and forgets the SDK and the activation (application exit; tests
    // between runs). The next Instance() makes a fresh SDK.
    static void Shutdown();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void ReportLoggedExceptions();

    bool _actualPauseStatus = false;
    bool _active = false;  // this launcher activated the SDK (a duplicate never does)
    std::unique_ptr<Engine::LogCapture> _logMessages;
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
