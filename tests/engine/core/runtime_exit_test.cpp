// How a harness run ends: success when it reached its frames, ExitCode::RunError when an
// exception escaped a component or a scene failed to build on the way.

#include "engine/exit_codes.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

class Thrower : public Engine::Component {
public:
    void Update() override { throw std::runtime_error("broken update"); }
};

TEST(RuntimeExit, AHarnessRunEndsOnItsErrors)
{
    struct Case {
        const char* name;
        std::function<void()> scene;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"a clean run", [] { Engine::GameObject::Create("calm"); }, Engine::ExitCode::Ok},
        {"an exception escaping a component", [] { Engine::GameObject::Create("thrower")->AddComponent<Thrower>(); },
            Engine::ExitCode::RunError},
        {"a scene that fails to build", [] { throw std::runtime_error("no such layout"); }, Engine::ExitCode::RunError},
    };
    // The errors below are provoked, so they are kept off the console. The switch is shared by the
    // whole process and is put back at the end.
    Engine::Log::SetEcho(false);
    auto folder = std::filesystem::temp_directory_path() / "skyhop_runtime_exit";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::HarnessOptions options;
        options.headless = true;
        options.frames = 3;
        options.dataDir = folder;
        // Opened before the runtime and closed after it, so errors from building the scene, from
        // the frames and from shutdown can all be caught.
        Engine::LogCapture log;
        int code = -1;
        {
            Engine::Runtime runtime(options);
            // Registered before Run(0), which builds the scene with that index; the third case
            // throws from there.
            Engine::SceneManager::Register(0, "Test", c.scene);
            code = runtime.Run(0);
        }
        EXPECT_EQ(code, c.exitCode);
        // Checked both ways: the closing message must appear in a failed run and be absent from a
        // clean one.
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "The run ended after"), c.exitCode != Engine::ExitCode::Ok);
    }
    // The cases share one folder, removed once the last runtime has closed.
    std::filesystem::remove_all(folder);
    Engine::Log::SetEcho(true);
}

}  // namespace
