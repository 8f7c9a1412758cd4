#pragma once
// The game loader: takes the application from the end of the framework's start-up to the
// running game scene. App creates it from GameSettings.loader and calls Load(), which returns
// the persistent "GameContainer" at once and runs the flow in routines:
//
//   splash (when authored), then the loading logo fading in over it after 2 s in 0.3 s;
//   the interface root under the game container, handed to the dialogs service; input blocked;
//   0.5 s of game time; the privacy dialog when no consent is on record (input released while
//   it is open, blocked again on accept); the ad SDK started; the game scene loaded
//   asynchronously while the bar fills to 0.5 + 0.5 × the load's progress, then to full;
//   0.5 s of game time; the logo fades out and LoadingLogoFaded is sent. The blocking count is
//   left raised: the game controller releases it on LoadingLogoFaded.
//
// Each milestone is reported to analytics as a technical step ("01_StartGameLoader" to
// "05_Startup"). The loader and the logo destroy themselves at the end.

#include "core/di_behaviour.h"
#include "core/i_game_loader.h"

#include "ui/views_container.h"

#include "engine/game_object.h"

#include <string>

namespace Core::Services {
class IDialogsService;
class IPlayerDataService;
}  // namespace Core::Services
namespace Core::Settings {
class ApplicationSettings;
}
namespace Orbel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}
namespace Orbel::Client::Integration::Runtime::Ads {
class IAdsService;
}

class LoadingLogo;

class GameLoader : public Core::DIBehaviour, public Core::IGameLoader {
public:
    static constexpr float SPLASH_DELAY = 2.0f;
    static constexpr float LOGO_FADE_IN_DURATION = 0.3f;
    static constexpr float PAUSE_DURATION = 0.5f;
    // Canvas drawing orders: the interface root normally lies below the logo (which covers the
    // locker while the game loads) and is raised above it while the privacy dialog is open.
    static constexpr int VIEWS_CONTAINER_ORDER = 1;
    static constexpr int VIEWS_CONTAINER_ORDER_ABOVE_LOGO = 10;

    // Authored in the template: names of object templates.
    std::string loadingLogoTemplate;
    std::string splashScreenTemplate;  // empty: no splash, the logo shows at once
    std::string viewsContainerTemplate;

    Engine::GameObject* Load() override;

    Engine::GameObject* GameContainer() const { return _gameContainer.Get(); }
    LoadingLogo* GetLoadingLogo() const { return _loadingLogo.Get(); }
    Engine::GameObject* SplashScreen() const { return _splashScreen.Get(); }
    UI::ViewsContainer* GetViewsContainer() const { return _viewsContainer.Get(); }

protected:
    // Where the loader reports and starts the ad SDK: the integration layer's services.
    virtual Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService* AnalyticsService() const;
    virtual Orbel::Client::Integration::Runtime::Ads::IAdsService* AdsService() const;

    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

    Core::Settings::ApplicationSettings* _applicationSettings = nullptr;
    Core::Services::IDialogsService* _dialogsService = nullptr;
    Core::Services::IPlayerDataService* _playerDataService = nullptr;

private:
    Engine::Routine Loading_co();
    Engine::Routine StartUp_co();
    void BuildInterfaceRoot();
    void ShowGDPR();
    void OnPrivacyDialogClosed(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);
    void StartUp();
    void Technical(const std::string& stepName);
    void SetViewsContainerOpaque();
    void SetViewsContainerOrder(int order);

    Engine::WeakRef<Engine::GameObject> _gameContainer;
    Engine::WeakRef<LoadingLogo> _loadingLogo;
    Engine::WeakRef<Engine::GameObject> _splashScreen;
    Engine::WeakRef<UI::ViewsContainer> _viewsContainer;
    bool _startedUp = false;
};

// Builds the interface's root from `templateName` under `parent` (layers for screens, widgets,
// dialogs, the loader and the locker) and hands its layers to the dialogs service.
UI::ViewsContainer* InstallViewsContainer(
    const std::string& templateName, Engine::GameObject* parent, Core::Services::IDialogsService* dialogs);
