// Skyhop: registers the game's scenes, templates and start-up entries, then hands control to
// the engine's runtime.

#include "game_registry.h"

#include "game/run_recorder.h"

#include "engine/exit_codes.h"
#include "engine/harness_options.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Engine::HarnessParse parsed = Engine::HarnessFlags::Parse(args);
    if (parsed.version) {
        // The version is the application settings' appVersion.
        Engine::Log::SetEcho(false);
        auto settings = Engine::Resources::LoadJson("settings/application_settings.json");
        if (!settings || !settings->contains("appVersion")) {
            std::fputs("skyhop: the game's assets are missing, so is its version\n", stderr);
            return Engine::ExitCode::AssetsMissing;
        }
        std::printf("skyhop %s\n", (*settings)["appVersion"].get<std::string>().c_str());
        return Engine::ExitCode::Ok;
    }
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    // --replay FILE: the recorded run's flags and starting state, in a data folder of its own.
    if (!parsed.options->replay.empty() && !Replays::PrepareReplay(*parsed.options)) {
        Engine::Log::Flush();
        return Engine::ExitCode::BadInput;
    }
    Engine::Runtime runtime(*parsed.options);
    if (runtime.DataFolderBusy()) return Engine::ExitCode::DataFolderBusy;
    int firstScene = RegisterGame(runtime);
    return runtime.Run(firstScene);
}
