// Cost of one analytics event from the service call to the line buffered by the AppMetrica
// stand-in (log line, destination selection, parameter map, timestamped JSON line), against
// formatting the same JSON line alone.

#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"
#include "goals.h"
#include "integration/analytics/analytics_service.h"
#include "integration/analytics/app_metrica_ext.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

namespace R = Orbel::Client::Integration::Runtime;

constexpr std::int64_t DISCARD_EVERY = 4096;  // keeps the buffer (and the file) out of the measure

// Nanoseconds per event, kept outside the benchmarks for the ratio and for main. The library may
// call a benchmark several times while it settles on an iteration count, and the last call's
// figure stays. Zero means that the benchmark did not run, for instance because a filter left it
// out.
double g_formatNanos = 0.0;
double g_serviceNanos = 0.0;

// The static keeps one random name for the whole process, so every call gives the same folder
// while two processes running at once get different ones.
std::filesystem::path BenchFolder()
{
    static std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("skyhop_bench_integration_" + std::to_string(std::random_device{}()));
    return folder;
}

// The baseline: builds and prints an equivalent line with no service around it. It keeps its own
// clock because the result is needed after the benchmark has ended.
void BM_FormatJsonLineAlone(benchmark::State& state)
{
    std::string buffer;
    int level = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        parameters["level"] = ++level;
        nlohmann::ordered_json line;
        line["timestamp"] = Engine::Time::UtcNowMilliseconds();
        line["event"] = "level_up";
        line["parameters"] = parameters;
        // Indent -1 keeps the JSON on one line, and the replace handler substitutes invalid UTF-8
        // instead of throwing.
        buffer.append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        buffer.push_back('\n');
        if (level % DISCARD_EVERY == 0) buffer.clear();
        benchmark::DoNotOptimize(buffer.data());
    }
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_formatNanos = nanos / static_cast<double>(state.iterations());
}

void BM_AnalyticsServiceEventToBufferedLine(benchmark::State& state)
{
    std::filesystem::create_directories(BenchFolder());
    // Set before the service starts, so that whatever it stores under the data folder lands in the
    // temporary one.
    Engine::DataFolder::SetPath(BenchFolder());
    {
        Engine::World world;
        Engine::GameObject* host = Engine::GameObject::Create("IntegrationSubsystem");
        auto* service = host->AddComponent<R::Analytics::AnalyticsService>();
        service->RunService(R::Settings::IntegrationSettings{});
        service->RunInstant();
        Sdk::AppMetrica::AppMetricaStandIn& sdk = R::Analytics::AppMetricaExt::StandIn();
        // The limit of 8192 lines is twice the discard interval: the loop empties the buffer at
        // 4096 events, before a batch fills up.
        sdk.SetBatchLines(DISCARD_EVERY * 2);
        int level = 0;
        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            service->LevelUp(++level, R::Analytics::AnalyticType::AppMetrica);
            if (level % DISCARD_EVERY == 0) sdk.DiscardBuffered();
        }
        double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        g_serviceNanos = nanos / static_cast<double>(state.iterations());
        // Skipped when the baseline has not run, which also avoids a division by zero.
        if (g_formatNanos > 0.0)
            state.counters["ratio_to_json_alone"] = benchmark::Counter(g_serviceNanos / g_formatNanos);
        sdk.DiscardBuffered();
    }
    R::Analytics::AppMetricaExt::Shutdown();
}

// Registered in this order so the baseline has a time for the ratio.
BENCHMARK(BM_FormatJsonLineAlone)->MinTime(0.5);
BENCHMARK(BM_AnalyticsServiceEventToBufferedLine)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
    // The service logs a line for each event, and echoing those lines would become part of the
    // measured time.
    Engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_formatNanos > 0.0 && g_serviceNanos > 0.0)
        std::printf("AnalyticsService.LevelUp to a buffered line / the same JSON line alone: %.0f ns / %.0f ns = ratio "
                    "%.2f (goal <= 2)\n",
            g_serviceNanos, g_formatNanos, g_serviceNanos / g_formatNanos);
    if (g_formatNanos > 0.0 && g_serviceNanos > 0.0)
        Goals::AtMost("AnalyticsService.LevelUp / the JSON line alone", g_serviceNanos / g_formatNanos, 2, "x");
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // cost the run its exit code.
    std::error_code ec;
    std::filesystem::remove_all(BenchFolder(), ec);
    return Goals::ExitCode();
}
