// What the framework's plumbing costs: one notification dispatched to 100 handlers (with the
// snapshot the hub takes) against 100 calls through std::function, and injecting 200
// components as a scene load creates them.

#include "core/app.h"
#include "core/di_behaviour.h"
#include "core/notifications/notification_dispatcher.h"
#include "core/settings/application_settings.h"
#include "core/settings/game_settings.h"
#include "core/settings/sound_settings.h"
#include "goals.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Core::Notifications::NotificationDispatcher;
using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

constexpr int HANDLERS = 100;
constexpr int COMPONENTS = 200;

// The handler does next to nothing, so both benchmarks measure the cost of reaching it.
struct Counter {
    long calls = 0;
    void Handle(NotificationType, const NotificationParamsPtr&) { ++calls; }
};

// Filled by the reporter in main as results arrive. Zero means that no matching benchmark ran.
double g_dispatchNs = 0;
double g_functionNs = 0;
double g_injectMs = 0;

void BM_Dispatch100Handlers(benchmark::State& state)
{
    NotificationDispatcher hub;
    // The vector gets its full size here and must not grow afterwards, because each handler is
    // bound to the address of one element.
    std::vector<Counter> counters(HANDLERS);
    for (Counter& c : counters)
        hub.Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(&c, &Counter::Handle));
    for (auto _ : state) {
        hub.Dispatch(NotificationType::LevelLoaded);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Dispatch100Handlers);

// The baseline makes the same 100 calls to Counter::Handle with the same argument types, but from
// a plain vector of functions, with no hub, subscription lookup or snapshot.
void BM_StdFunction100Calls(benchmark::State& state)
{
    std::vector<Counter> counters(HANDLERS);
    std::vector<std::function<void(NotificationType, const NotificationParamsPtr&)>> calls;
    for (Counter& c : counters)
        calls.emplace_back([&c](NotificationType t, const NotificationParamsPtr& p) { c.Handle(t, p); });
    NotificationParamsPtr none;
    for (auto _ : state) {
        for (auto& call : calls) call(NotificationType::LevelLoaded, none);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StdFunction100Calls);

// A scene component with three injected members, like most of the game's.
class Injected final : public Core::DIBehaviour {
public:
    // The base declaration runs first, so whatever DIBehaviour declares for itself is kept
    // alongside the three fields.
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        DIBehaviour::DeclareInjections(inject);
        inject.Field(&Injected::_gameSettings);
        inject.Field(&Injected::_soundSettings);
        inject.Field(&Injected::_appSettings);
    }
    // The three pointers are null until injection fills them, and they do not own the settings
    // they point to.
    Core::Settings::GameSettings* _gameSettings = nullptr;
    Core::Settings::SoundSettings* _soundSettings = nullptr;
    Core::Settings::ApplicationSettings* _appSettings = nullptr;
};

// 200 components created inside one tree build, as a scene load creates them: each injects
// itself when the build ends.
void BM_Inject200AtSceneLoad(benchmark::State& state)
{
    Engine::Log::SetEcho(false);
    // The clock comes before the world and the world before the app, the order in which each may
    // need the one before.
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Time::SetSource(clock);
    auto world = std::make_unique<Engine::World>();
    Core::App& app = Core::App::CreateAppObject();
    // Bind settings objects the way start-up step 3 does.
    Core::Settings::GameSettings gameSettings;
    Core::Settings::SoundSettings soundSettings;
    Core::Settings::ApplicationSettings appSettings;
    // The app receives the addresses of these locals, so they must outlive every build in the
    // loop. The world is reset at the end of the function, before they go out of scope.
    app.AppendInjectionBindings({&gameSettings, &soundSettings, &appSettings});

    for (auto _ : state) {
        Engine::GameObject* root = nullptr;
        auto start = std::chrono::steady_clock::now();
        // The timed span covers creating the root and its 200 children as well as the injection at
        // the end of the build, so the result is an upper bound for injection alone.
        Engine::BuildTree([&] {
            root = Engine::GameObject::Create("Level");
            for (int i = 0; i < COMPONENTS; ++i) Engine::GameObject::Create("Object", root)->AddComponent<Injected>();
            return root;
        });
        auto end = std::chrono::steady_clock::now();
        // Only this span counts towards the result, because the benchmark is registered with
        // manual time.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.PauseTiming();
        // Each iteration removes its level, so trees do not pile up and every build starts from a
        // similar world.
        world->DestroyNonSurvivingRoots();
        state.ResumeTiming();
    }
    world.reset();
    Engine::Time::SetSource(nullptr);
}
BENCHMARK(BM_Inject200AtSceneLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Passes results on to the console and picks out three of them by a part of their name, so
    // renaming a benchmark means changing the text searched for here.
    struct Collect : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const std::string name = r.benchmark_name();
                if (name.find("Dispatch100") != std::string::npos) g_dispatchNs = r.GetAdjustedRealTime();
                if (name.find("StdFunction100") != std::string::npos) g_functionNs = r.GetAdjustedRealTime();
                // Times come in the unit the benchmark was registered with. The first two use the
                // default nanoseconds, while this one reports microseconds, so 1500 becomes 1.5
                // ms.
                if (name.find("Inject200") != std::string::npos) g_injectMs = r.GetAdjustedRealTime() / 1000.0;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The baseline is the divisor, so nothing is printed or checked when a filter has left it out.
    if (g_functionNs > 0)
        std::printf("ratio dispatch to 100 handlers / 100 std::function calls: %.2f (goal <= 3)\n",
            g_dispatchNs / g_functionNs);
    if (g_injectMs > 0)
        std::printf("injecting %d components at scene load: %.3f ms (goal <= 2 ms)\n", COMPONENTS, g_injectMs);
    // A dispatch of 450 ns against 200 ns of plain calls gives 2.25 and passes. A miss is counted
    // by Goals and turns the exit code to 1 below.
    if (g_functionNs > 0) Goals::AtMost("dispatch / std::function calls", g_dispatchNs / g_functionNs, 3, "x");
    if (g_injectMs > 0) Goals::AtMost("injecting components at scene load", g_injectMs, 2, "ms");
    benchmark::Shutdown();
    return Goals::ExitCode();
}
