#pragma once
// The gameplay world with a private data folder, small authored layouts and a recorder of the
// notifications the level flow sends, for the level and game controller tests.

#include "fakes/temp_folder.h"
#include "gameplay_test_world.h"

#include "core/data/level_objects_database.h"
#include "core/data/saved_level.h"
#include "game/level_controller.h"
#include "game/level_object.h"
#include "game/player.h"

#include "core/notifications/subscription.h"
#include "core/services/i_player_data_service.h"

#include "engine/data_folder.h"
#include "engine/preference_store.h"

#include <any>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

struct Placed {
    LevelObjectId id;
    float x, y;
};

// One notification as the flow sent it: its type and, for the boxed integers, the value.
struct Sent {
    Core::Notifications::NotificationType type;
    std::string detail;
    bool operator==(const Sent&) const = default;
};

// The gameplay world with a data folder of the test's own.
class LevelFlowWorld : public GameplayWorld {
protected:
    LevelFlowWorld()
        : GameplayWorld({.captureLog = true, .dataFolderPrefix = "skyhop_level_flow", .sourceAssets = true})
    {
    }
    void SetUp() override
    {
        Engine::PreferenceStore::ResetShared();
        // Progress for thirty levels, the first unlocked, as a player starting out has it.
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (int i = 0; i < 30; ++i) items.push_back({{"Unlocked", i == 0}, {"Stars", 0}, {"Complete", false}});
        Engine::PreferenceStore::Shared().SetString("levels_progress", nlohmann::ordered_json{{"Items", items}}.dump());
        GameplayWorld::SetUp();
        playerData = static_cast<Core::Services::IPlayerDataService*>(
            Core::App::GetInjectionBinding(typeid(Core::Services::IPlayerDataService)));
        ASSERT_NE(playerData, nullptr);
        // The game's catalogue, mapping kinds to templates once they are all registered.
        if (!Settings()->ObjectsDatabase) {
            auto database = LevelObjectsDatabase::Load("templates/level_objects_database.json");
            ASSERT_TRUE(database.has_value());
            Settings()->ObjectsDatabase = std::make_shared<LevelObjectsDatabase>(std::move(*database));
        }
        Settings()->ObjectsDatabase->Validate();
    }
    void TearDown() override
    {
        // A failure shows what the game logged on the way.
        if (HasFailure())
            for (const auto& line : log->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.c_str());
        subscriptions.clear();
        GameplayWorld::TearDown();
    }

    static SavedLevel Layout(const std::vector<Placed>& placements, const std::string& name = "test")
    {
        SavedLevel level;
        level.Name = name;
        for (const Placed& p : placements) {
            LevelObjectInfo info;
            info.Id = p.id;
            info.Position = {p.x, p.y, 0};
            level.LevelObjects.push_back(info);
        }
        return level;
    }
    // Layouts told apart by their finish height (10, 20, 30, ...).
    void UseNumberedLayouts(int count)
    {
        Settings()->Levels.clear();
        for (int i = 0; i < count; ++i)
            Settings()->Levels.push_back(
                Layout({{LevelObjectId::Platform, 0, 2}, {LevelObjectId::Finish, 1.5f, 10.0f * (i + 1)}}));
    }

    // Records every notification of these types from now on.
    void Record(const std::vector<Core::Notifications::NotificationType>& types)
    {
        for (auto type : types)
            subscriptions.emplace_back(Core::App::Instance->Hub(), type,
                Core::Notifications::NotificationHandler::Bind(this, &LevelFlowWorld::OnSent));
    }
    void OnSent(Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params)
    {
        std::string detail;
        if (params && params->Data.type() == typeid(std::int32_t)) detail = std::to_string(params->As<std::int32_t>());
        if (params && params->Data.type() == typeid(bool)) detail = Engine::BoolText(params->As<bool>());
        sent.push_back({type, detail});
    }
    std::vector<LevelObjectId> Kinds() const
    {
        std::vector<LevelObjectId> kinds;
        for (LevelObject* o : rig.level->LevelObjects()) kinds.push_back(o ? o->Id() : LevelObjectId::Platform);
        return kinds;
    }

    Core::Services::IPlayerDataService* playerData = nullptr;
    GameplayRig rig;
    std::vector<Core::Notifications::Subscription> subscriptions;
    std::vector<Sent> sent;
};
