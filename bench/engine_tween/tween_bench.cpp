// What the tween runner costs per frame: a thousand position tweens advanced through the world's
// tween phase against a bare loop that eases the same values by hand, and a thousand sequences.

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tweens.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Also the multiplier in PerTween, so changing it keeps the per-tween figure comparable.
constexpr int TWEENS = 1000;

// The constructor installs the manual clock before the world exists, so the world never sees
// another time source. The destructor undoes this in reverse: tweens, then world, then clock.
struct QuietWorld {
    QuietWorld()
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        Engine::Tweens::Init();
    }
    ~QuietWorld()
    {
        // Tweens are started through static calls rather than on the world object, so they are
        // killed first, while the world they act in still exists.
        Engine::Tweens::KillAll();
        world.reset();
        Engine::Time::SetSource(nullptr);
    }
    void Frame()
    {
        // The clock and the frame take the same step, so code reading the time and code given the
        // frame length agree.
        clock->Advance(1.0 / 30);
        world->RunFrame(1.0 / 30);
    }
    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
};

double g_runnerNs = 0;
double g_bareNs = 0;

void PerTween(benchmark::State& state)
{
    // Rate and invert together give time divided by iterations times 1000. A 50 µs frame comes out
    // as 5e-8 seconds per tween, which the console prints with an n suffix.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * TWEENS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RunnerMoves1k(benchmark::State& state)
{
    QuietWorld w;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < TWEENS; ++i) objects.push_back(Engine::GameObject::Create("mover"));
    // A duration of a million seconds, looped without end, keeps every tween running for the whole
    // measurement. One frame moves its progress by only about 3.3e-8.
    for (auto* o : objects)
        Engine::Tweens::Move(o->GetTransform(), {10, 10}, 1e6f).SetLoops(-1, Engine::LoopType::Yoyo);
    // One frame runs untimed, so that work done once on a tween's first update stays out of the
    // figure.
    w.Frame();
    for (auto _ : state) w.Frame();
    PerTween(state);
}
BENCHMARK(BM_RunnerMoves1k)->Unit(benchmark::kMicrosecond);

void BM_BareEasedMoves1k(benchmark::State& state)
{
    // The bare case keeps the same thousand objects and runs the same world frame, so the ratio
    // compares whole frames and not easing alone.
    QuietWorld w;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < TWEENS; ++i) objects.push_back(Engine::GameObject::Create("mover"));
    double elapsed = 0;
    for (auto _ : state) {
        elapsed += 1.0 / 30;
        for (auto* o : objects) {
            // Time is summed as a double and narrowed only after the division. After 30 frames
            // elapsed is 1.0 and the easing input 1e-6.
            float k = Engine::Easing::Evaluate(Engine::Ease::OutQuad, static_cast<float>(elapsed / 1e6));
            o->GetTransform().SetPosition(Engine::Vector2::Lerp({}, {10, 10}, k));
        }
        benchmark::ClobberMemory();
        w.Frame();
    }
    PerTween(state);
}
BENCHMARK(BM_BareEasedMoves1k)->Unit(benchmark::kMicrosecond);

void BM_RunnerSequences1k(benchmark::State& state)
{
    QuietWorld w;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < TWEENS; ++i) objects.push_back(Engine::GameObject::Create("picture"));
    // One loop lasts 0.05 + 0.025 + 0.5 = 0.575 s, about 17 frames, of which the scaling takes
    // little more than two. All sequences start together, so those busier frames coincide for the
    // whole thousand.
    for (auto* o : objects) {
        Engine::Sequence s = Engine::Tweens::NewSequence();
        s.Append(Engine::Tweens::Scale(o->GetTransform(), {1.15f, 0.7f}, 0.05f))
            .Append(Engine::Tweens::Scale(o->GetTransform(), 1, 0.025f))
            .AppendInterval(0.5f)
            .SetLoops(-1);
    }
    w.Frame();
    for (auto _ : state) w.Frame();
    PerTween(state);
}
BENCHMARK(BM_RunnerSequences1k)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs the benchmarks, then prints what the runner costs over easing the values by hand.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Prints as usual and also keeps the two times needed for the ratio. They arrive in each
    // benchmark's own unit, microseconds for both here, so the two units must stay the same.
    struct Collect : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                double ns = r.GetAdjustedRealTime();
                if (r.benchmark_name().find("RunnerMoves") != std::string::npos) g_runnerNs = ns;
                if (r.benchmark_name().find("BareEased") != std::string::npos) g_bareNs = ns;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The bare time stays zero when a filter leaves that benchmark out, and no ratio is printed
    // then.
    if (g_bareNs > 0) std::printf("ratio runner / hand-eased frame: %.2f\n", g_runnerNs / g_bareNs);
    benchmark::Shutdown();
    return 0;
}
