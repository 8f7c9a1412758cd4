// What a frame of the object model costs: ticking many components through the world against a
// bare loop of virtual calls over the same components, and resuming routines.

#include "goals.h"

#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int OBJECTS = 10000;

class Spinner : public Engine::Component {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0;
};

struct QuietWorld {
    QuietWorld()
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
    }
    ~QuietWorld()
    {
        world.reset();
        Engine::Time::SetSource(nullptr);
    }
    void Frame()
    {
        clock->Advance(1.0 / 30);
        world->RunFrame(1.0 / 30);
    }
    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
};

double g_engineNs = 0;
double g_bareNs = 0;

void BM_WorldTick10k(benchmark::State& state)
{
    QuietWorld w;
    for (int i = 0; i < OBJECTS; ++i) Engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * OBJECTS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Each of the pair timed several times and its fastest counts (REPETITIONS): on a shared machine
// other work only ever adds time, and one slow repetition of one side decided the ratio.
constexpr int REPETITIONS = 5;
BENCHMARK(BM_WorldTick10k)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(false);

// The same components, called through a plain loop of virtual calls: what ticking costs
// without the world's bookkeeping.
void BM_BareVirtualLoop10k(benchmark::State& state)
{
    QuietWorld w;
    std::vector<Engine::Component*> spinners;
    for (int i = 0; i < OBJECTS; ++i)
        spinners.push_back(Engine::GameObject::Create("spinner")->AddComponent<Spinner>());
    for (auto _ : state) {
        for (Engine::Component* s : spinners) s->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * OBJECTS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualLoop10k)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(false);

class Waiter : public Engine::Component {
public:
    Engine::Routine Loop_co()
    {
        while (true) {
            co_await Engine::NextFrame{};
            ++resumes;
        }
    }
    long resumes = 0;
};

void BM_RoutineResume1k(benchmark::State& state)
{
    QuietWorld w;
    for (int i = 0; i < 1000; ++i) {
        auto* c = Engine::GameObject::Create("waiter")->AddComponent<Waiter>();
        c->StartCoroutine(c->Loop_co());
    }
    w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume1k)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs the benchmarks, then holds the object model to its goal (world tick ≤ 1.5 × a bare loop).
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            auto fastest = [](double& kept, double ns) { kept = kept > 0 ? std::min(kept, ns) : ns; };
            for (const Run& r : runs) {
                if (r.run_type != Run::RT_Iteration) continue;
                double ns = r.GetAdjustedRealTime();
                if (r.benchmark_name().find("WorldTick") != std::string::npos) fastest(g_engineNs, ns);
                if (r.benchmark_name().find("BareVirtual") != std::string::npos) fastest(g_bareNs, ns);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_bareNs > 0)
        Goals::AtMost("world tick / bare virtual loop", g_engineNs / g_bareNs, 1.5, "x",
            fmt::format("world tick {:.0f} ns, bare loop {:.0f} ns", g_engineNs, g_bareNs));
    else
        Goals::Unmeasured("world tick / bare virtual loop", "the bare loop did not run");
    benchmark::Shutdown();
    return Goals::ExitCode();
}
