#pragma once
// A booted application on a manual clock for the course generator's tests: input and touch are
// installed (the hero starts at a tap), the game's templates registered, the playfield 8 units
// wide with rows 2.4 apart and the catalogue of every level object kind. Log lines are not kept,
// so long runs stay flat. The headless stage, with frames of 1/30 s.

#include "core/data/level_objects_database.h"
#include "game/camera_controller.h"
#include "game/endless_course.h"
#include "game/game_controller.h"
#include "game/gameplay_templates.h"
#include "game/level_generator.h"
#include "game/level_object.h"
#include "game/player.h"

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

class GeneratorWorld : public TestFakes::HeadlessStage {
public:
    static constexpr float LEVEL_WIDTH = 8;
    static constexpr float GAP = 2.4f;

protected:
    void SetUp() override
    {
        Engine::Random::Seed(11);
        OpenInput();
        Core::App::Initialize();
        RunFrames(12);
        ASSERT_NE(Settings(), nullptr);
        Settings()->levelWidth = LEVEL_WIDTH;
        Settings()->platformsGap = GAP;
        RegisterGameplayTemplates();
        database = std::make_shared<LevelObjectsDatabase>();
        database->LevelObjects = LevelObjectTemplateNames();
        Settings()->ObjectsDatabase = database;
        GameController::CurrentGameState = GameState::InMenu;
    }
    void TearDown() override
    {
        CloseWorld();
        ResetEngineState();
        ForgetGameplayTuning();
    }
    static Core::Settings::GameSettings* Settings()
    {
        return static_cast<Core::Settings::GameSettings*>(
            Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
    }

    // A generator set up on an inactive object and then woken (so its first rows are laid out
    // with `source`'s draws), with no hero and no camera unless given.
    LevelGenerator* MakeGenerator(LevelGenerator::UniformSource source, Player* player = nullptr)
    {
        Engine::GameObject* object = Engine::GameObject::Create("LevelGenerator");
        object->SetActive(false);
        auto* generator = object->AddComponent<LevelGenerator>();
        generator->SetReferences(database.get(), player);
        if (source) generator->SetRandomSource(std::move(source));
        object->SetActive(true);
        return generator;
    }

    // Draws handed out in order; 0.5 once they run out (an empty mask whose one platform is the
    // middle cell, plain, with no enemy).
    struct ScriptedDraws {
        std::shared_ptr<std::deque<float>> values = std::make_shared<std::deque<float>>();
        std::shared_ptr<int> taken = std::make_shared<int>(0);
        LevelGenerator::UniformSource Source() const
        {
            return [values = values, taken = taken] {
                ++*taken;
                if (values->empty()) return 0.5f;
                float v = values->front();
                values->pop_front();
                return v;
            };
        }
        void Add(std::initializer_list<float> draws) { values->insert(values->end(), draws); }
    };

    struct Placed {
        LevelObjectId id;
        Engine::Vector2 position;
    };
    static std::vector<Placed> Describe(const std::vector<Engine::GameObject*>& objects)
    {
        std::vector<Placed> placed;
        for (Engine::GameObject* object : objects)
            if (auto* levelObject = object->GetComponent<LevelObject>())
                placed.push_back({levelObject->Id(), object->GetTransform().Position()});
        return placed;
    }

    std::shared_ptr<LevelObjectsDatabase> database;
};
