#pragma once
// A bench for the persistence, options and audio services: a world on a manual clock, a fresh
// data folder (so the shared preference store starts empty), the settings objects, and a
// notification hub that records what is sent. Services are added with Add<T>(), then Wire()
// builds an injection map over them and the settings, injects and initializes them, and
// RunAll() runs them in the order they were added.

#include "core_fixture.h"
#include "fakes/temp_folder.h"

#include "core/injection_aliases_parser.h"
#include "core/injector.h"
#include "core/notifications/notification_dispatcher.h"
#include "core/services/service.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/game_settings.h"
#include "core/settings/sound_settings.h"

#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/preference_store.h"

#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The core stage with a data folder of the test's own.
class ServicesTest : public CoreTest {
protected:
    ServicesTest()
        : CoreTest({.captureLog = true, .dataFolderPrefix = "skyhop_services"})
    {
    }
    void SetUp() override
    {
        CoreTest::SetUp();
        audioSettings.musicChannel = "Music";
        audioSettings.uiChannel = "UI";
        audioSettings.battleChannel = "Battle";
        for (auto type : {Core::Notifications::NotificationType::ToggleSoundState,
                 Core::Notifications::NotificationType::ToggleMusicState}) {
            hub.Subscribe(type,
                Core::Notifications::NotificationHandler::Function(
                    [this](Core::Notifications::NotificationType t, const Core::Notifications::NotificationParamsPtr& p) {
                        sent.emplace_back(t, p && p->Data.has_value() ? p->As<bool>() : false);
                    }));
        }
    }
    void TearDown() override
    {
        world.reset();
        Engine::PreferenceStore::ResetShared();
        CoreTest::TearDown();
    }

    template <class T> T* Add()
    {
        if (!host) host = Engine::GameObject::Create("Services");
        T* service = host->AddComponent<T>();
        services.push_back(service);
        return service;
    }

    // Injects every added service from the services and the settings; `withAudioSettings`
    // false leaves GameAudioSettings out of the map.
    void Wire(bool withAudioSettings = true)
    {
        std::vector<Core::Attributes::Injectable*> objects(services.begin(), services.end());
        objects.push_back(&gameSettings);
        objects.push_back(&soundSettings);
        if (withAudioSettings) objects.push_back(&audioSettings);
        map = Core::InjectionAliasesParser::GenerateInjectionMap(objects, true);
        Core::Injector injector([this](const std::type_info& type) -> void* {
            auto it = map.find(type);
            return it == map.end() ? nullptr : it->second.pointer;
        });
        for (Core::Services::Service* s : services) injector.Inject(*s, true);
        for (Core::Services::Service* s : services) s->Initialize(&hub);
    }
    void RunAll()
    {
        for (Core::Services::Service* s : services) s->Run();
    }

    Engine::PreferenceStore& Store() { return Engine::PreferenceStore::Shared(); }

    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Authored levels whose default status unlocks the first `unlocked` of `count`.
    void AuthorLevels(int count, int unlocked = 1)
    {
        gameSettings.Levels.clear();
        for (int i = 0; i < count; ++i) {
            SavedLevel level;
            level.Name = "level_" + std::to_string(i);
            level.DefaultLevelStatus.Unlocked = i < unlocked;
            gameSettings.Levels.push_back(level);
        }
    }

    Core::Notifications::NotificationDispatcher hub;
    std::vector<std::pair<Core::Notifications::NotificationType, bool>> sent;
    Core::Settings::GameSettings gameSettings;
    Core::Settings::SoundSettings soundSettings;
    Core::Settings::GameAudioSettings audioSettings;
    Core::InjectionMap map;
    Engine::GameObject* host = nullptr;
    std::vector<Core::Services::Service*> services;
};
