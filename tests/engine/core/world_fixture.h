#pragma once
// A world on a manual clock for engine tests: Step() advances the clock and runs one frame.

#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
    }
    void TearDown() override
    {
        world.reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Time::SetSource(nullptr);
    }
    void Step(double dt = 1.0 / 30, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }

    std::vector<std::string> journal;  // outlives the world, which records into it until cleared
    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
};

// Records every lifecycle call of its kind into a shared journal as "name:Call".
class Recorder : public Engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag)
        : _journal(journal)
        , _tag(std::move(tag))
    {
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* what) { _journal.push_back(_tag + ":" + what); }
    std::vector<std::string>& _journal;
    std::string _tag;
};
