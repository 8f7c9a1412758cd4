#include "integration/analytics/app_metrica_ext.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

#include <memory>
#include <mutex>
#include <utility>

namespace Orbel::Client::Integration::Runtime::Analytics {
namespace {

std::mutex g_instanceLock;
// Owned here, but never by a static's destructor: the run closes it explicitly (Shutdown).
Sdk::AppMetrica::AppMetricaStandIn* g_instance = nullptr;
bool g_isInitialized = false;
bool g_shutdownHooked = false;

}  // namespace

Sdk::AppMetrica::IAppMetrica& AppMetricaExt::Instance() { return StandIn(); }

Sdk::AppMetrica::AppMetricaStandIn& AppMetricaExt::StandIn()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance) {
        g_instance = new Sdk::AppMetrica::AppMetricaStandIn();
        // Closed once the world is gone, so that events sent while it is torn down are kept.
        if (Engine::Runtime::HasCurrent()) Engine::Runtime::Current().AddCloseHook(&AppMetricaExt::Shutdown);
    }
    return *g_instance;
}

bool AppMetricaExt::IsInitialized() { return g_isInitialized; }

void AppMetricaExt::Shutdown()
{
    std::unique_ptr<Sdk::AppMetrica::AppMetricaStandIn> instance;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        instance.reset(std::exchange(g_instance, nullptr));
    }
    if (instance) instance->Shutdown();
    g_isInitialized = false;
    g_shutdownHooked = false;
}

void AppMetricaExt::Awake()
{
    if (g_isInitialized) {
        Engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    g_isInitialized = true;
    _active = true;
    Instance().ActivateWithConfiguration({
        .apiKey = ApiKey,
        .sessionTimeout = SessionTimeoutSec,
        .logs = Logs,
        .handleFirstActivationAsUpdate = HandleFirstActivationAsUpdate,
        .statisticsSending = StatisticsSending,
        .locationTracking = LocationTracking,
    });
    // A normal exit runs the runtime's shutdown hooks: the buffered events are written there.
    if (!g_shutdownHooked && Engine::Runtime::HasCurrent()) {
        g_shutdownHooked = true;
        Engine::Runtime::Current().AddShutdownHook([] {
            std::lock_guard<std::mutex> lock(g_instanceLock);
            if (g_instance) g_instance->Shutdown();
        });
    }
}

void AppMetricaExt::Start()
{
    if (_active) Instance().ResumeSession();
}

void AppMetricaExt::OnEnable()
{
    if (_active && ExceptionsReporting) _logMessages = std::make_unique<Engine::LogCapture>();
}

void AppMetricaExt::Update() { ReportLoggedExceptions(); }

void AppMetricaExt::OnDisable()
{
    ReportLoggedExceptions();
    _logMessages.reset();
}

void AppMetricaExt::OnDestroy()
{
    if (_active) StandIn().Shutdown();
}

void AppMetricaExt::ReportLoggedExceptions()
{
    if (!_logMessages) return;
    // The engine logs an exception that escaped a callback or routine as an error line naming it.
    for (const Engine::LogLine& line : _logMessages->Lines())
        if (line.level == Engine::LogLevel::Error && line.message.find("Exception") != std::string::npos)
            Instance().ReportError(line.message, line.message, "");
    _logMessages->Clear();
}

void AppMetricaExt::OnApplicationPause(bool paused)
{
    if (!_active || paused == _actualPauseStatus) return;
    _actualPauseStatus = paused;
    if (paused)
        Instance().PauseSession();
    else
        Instance().ResumeSession();
}

}  // namespace Orbel::Client::Integration::Runtime::Analytics
