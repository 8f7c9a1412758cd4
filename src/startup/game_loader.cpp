/*
 * Runs the start-up as two routines. The first shows the logo, builds the interface root and then
 * either goes straight on or opens the privacy dialog, whose closing notification resumes the
 * flow. Both ways meet in StartUp, which starts the ads and the second routine; that one loads the
 * game scene, checks the outcome and removes the logo and the loader. The logo and the views
 * container are held as weak references and looked up again at each use, because they can
 * disappear while a routine waits.
 */
#include "startup/game_loader.h"

#include "startup/game_scene_status.h"
#include "startup/loading_logo.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/scenes.h"
#include "core/settings/application_settings.h"
#include "integration/ads/i_ads_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"
#include "ui/views_container.h"

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/tweens.h"

namespace Integration = Orbel::Client::Integration::Runtime;

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

void GameLoader::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.ProtectedField(&GameLoader::_applicationSettings);
    inject.ProtectedField(&GameLoader::_dialogsService);
    inject.ProtectedField(&GameLoader::_playerDataService);
}

// Looked up at each call rather than kept; null while there is no integration subsystem, which
// callers must handle.
Integration::Analytics::IAnalyticsService* GameLoader::AnalyticsService() const
{
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    return integration ? integration->AnalyticsService() : nullptr;
}

Integration::Ads::IAdsService* GameLoader::AdsService() const
{
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    return integration ? integration->AdsService() : nullptr;
}

Engine::GameObject* GameLoader::Load()
{
    Technical("01_StartGameLoader");
    // The routines run on this object and continue across the scene load, so it has to survive the
    // change of scene.
    GetGameObject().DontDestroyOnLoad();
    Engine::GameObject* container = Engine::GameObject::Create("GameContainer");
    container->DontDestroyOnLoad();
    _gameContainer = container;
    StartCoroutine(Loading_co());
    return container;
}

Engine::Routine GameLoader::Loading_co()
{
    Technical("02_GameLoader");

    if (!splashScreenTemplate.empty()) {
        _splashScreen = Engine::Templates::Instantiate(splashScreenTemplate);
        Engine::GameObject* logoObject = Engine::Templates::Instantiate(loadingLogoTemplate);
        _loadingLogo = logoObject ? logoObject->GetComponent<LoadingLogo>() : nullptr;
        if (Engine::CanvasGroup* group = _loadingLogo ? _loadingLogo->fadeGroup.Get() : nullptr) {
            // The logo starts invisible and the tween waits out its delay first, so the splash
            // stays for 2 + 0.3 = 2.3 s. Without a fade group there is no wait and the splash goes
            // at once.
            group->alpha = 0;
            Engine::Tween fadeIn = Engine::Tweens::Fade(*group, 1, LOGO_FADE_IN_DURATION);
            fadeIn.SetDelay(SPLASH_DELAY);
            co_await fadeIn.WaitForCompletion();
        }
        Engine::GameObject::Destroy(_splashScreen.Get());
        _splashScreen.Reset();
    } else {
        Engine::GameObject* logoObject = Engine::Templates::Instantiate(loadingLogoTemplate);
        _loadingLogo = logoObject ? logoObject->GetComponent<LoadingLogo>() : nullptr;
    }
    // A missing logo is only logged; the later steps test the reference and go on without it.
    if (!_loadingLogo)
        Engine::Log::Error("[GameLoader] The loading logo template \"{}\" has no LoadingLogo", loadingLogoTemplate);

    BuildInterfaceRoot();
    // Raises the blocking count to 1. The privacy path lowers it to 0 while the dialog is open and
    // raises it again on closing, so both paths reach StartUp with 1.
    Dispatch(NotificationType::UiBlockingOperationStart);
    Technical("03_EndGameLoader");

    co_await Engine::WaitForSeconds{PAUSE_DURATION};
    // A missing player data service counts as no consent, so the dialog is shown.
    if (_playerDataService && _playerDataService->IsGdprApplied())
        StartUp();
    else
        ShowGDPR();
}

// Returns null when the template yields no container. Without a dialogs service the container is
// still returned, but its layers are handed to nobody.
UI::ViewsContainer* InstallViewsContainer(
    const std::string& templateName, Engine::GameObject* parent, Core::Services::IDialogsService* dialogs)
{
    Engine::GameObject* root = Engine::Templates::Instantiate(templateName, parent);
    UI::ViewsContainer* container = root ? root->GetComponent<UI::ViewsContainer>() : nullptr;
    if (!container) {
        Engine::Log::Error("[GameLoader] The views container template \"{}\" has no ViewsContainer", templateName);
        return nullptr;
    }
    root->SetName("ViewsContainer");
    if (Engine::Canvas* canvas = root->GetComponent<Engine::Canvas>())
        canvas->sortingOrder = GameLoader::VIEWS_CONTAINER_ORDER;
    if (!dialogs) return container;
    if (auto* rect = root->GetComponent<Engine::RectTransform>()) dialogs->SetDialogsRootSize(rect->size());
    dialogs->SetScreensRootTransform(container->ScreensLayer.Get())
        .SetWidgetsRootTransform(container->WidgetsLayer.Get())
        .SetDialogsRootTransform(container->DialogsLayer.Get())
        .SetLoaderRootTransform(container->LoaderLayer.Get())
        .SetLockerRootTransform(container->LockerLayer.Get());
    dialogs->SetRaycaster(container->Raycaster.Get());
    return container;
}

void GameLoader::BuildInterfaceRoot()
{
    _viewsContainer = InstallViewsContainer(viewsContainerTemplate, _gameContainer.Get(), _dialogsService);
}

void GameLoader::ShowGDPR()
{
    // Subscribed before the dialog is requested, so its closing cannot be missed.
    Subscribe(NotificationType::PrivacyDialogClosed, NotificationHandler::Bind(this, &GameLoader::OnPrivacyDialogClosed));
    Dispatch(NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(
            UI::ViewName::PrivacyDialog, UI::ViewCreationOptions::NoShroud));
    Technical("04_GDPR");
    SetViewsContainerOpaque();
    // The container has to rise from 1 to 10 before input is released, or the dialog would be open
    // beneath the logo.
    SetViewsContainerOrder(VIEWS_CONTAINER_ORDER_ABOVE_LOGO);
    Dispatch(NotificationType::UiBlockingOperationEnd);
}

void GameLoader::OnPrivacyDialogClosed(NotificationType, const NotificationParamsPtr&)
{
    // Consent is given once; a repeated announcement must not start the game twice.
    if (_startedUp) return;
    // Input is blocked before the container drops below the logo again, and stays blocked during
    // the load.
    Dispatch(NotificationType::UiBlockingOperationStart);
    if (auto* analytics = AnalyticsService()) {
        Integration::Analytics::EventParams parameters
            = {{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}};
        analytics->CustomEvent("pop_up", parameters, false, Integration::Analytics::AnalyticType::AppMetrica);
    }
    SetViewsContainerOrder(VIEWS_CONTAINER_ORDER);
    StartUp();
}

void GameLoader::StartUp()
{
    // The flag is set before anything else starts, so the ads and the scene load are launched once
    // whichever path arrives.
    if (_startedUp) return;
    _startedUp = true;
    if (auto* ads = AdsService())
        ads->RunServiceManual();
    else
        Engine::Log::Warning("[GameLoader] No ads service: the ad SDK is not started");
    StartCoroutine(StartUp_co());
}

Engine::Routine GameLoader::StartUp_co()
{
    Technical("05_Startup");
    // Must come before the load begins: a reason left from an earlier build would otherwise be
    // read as this one's.
    GameSceneStatus::Reset();
    std::shared_ptr<Engine::AsyncOperation> load = Engine::SceneManager::LoadSceneAsync(Core::Services::Scenes::GAME);
    while (!load->IsDone()) {
        // The load fills the second half of the bar: progress 0 gives 0.5, and 0.4 gives 0.7.
        if (LoadingLogo* logo = _loadingLogo.Get()) logo->SetLoadingProgress(0.5f + 0.5f * load->Progress());
        co_await Engine::NextFrame{};
    }

    std::optional<std::string> failure = GameSceneStatus::Failure();
    // Catches a load that finished without a reported reason but left another scene active.
    if (!failure && Engine::SceneManager::ActiveSceneIndex() != Core::Services::Scenes::GAME)
        failure = "scene " + std::to_string(Core::Services::Scenes::GAME) + " is not part of the build";
    if (failure) {
        // Stay on the logo with the reason rather than fade into a window with nothing in it.
        Engine::Log::Error("[GameLoader] The game cannot start: {}", *failure);
        if (LoadingLogo* logo = _loadingLogo.Get()) logo->ShowError("The game could not start: " + *failure);
        // Ending here skips LoadingLogoFaded, so the logo and the loader stay and the blocking
        // count is not released.
        co_return;
    }

    if (LoadingLogo* logo = _loadingLogo.Get()) {
        logo->SetLoadingProgress(1);
        // The displayed fill lags behind its target, so the routine waits for the bar to look full
        // before the pause and the fade.
        co_await logo->WaitForProgress();
    }
    co_await Engine::WaitForSeconds{PAUSE_DURATION};
    // Done before the fade, so the interface is already visible behind the logo as it clears.
    SetViewsContainerOpaque();
    if (LoadingLogo* logo = _loadingLogo.Get()) co_await logo->FadeOut();

    Engine::Log::Info("[GameLoader] Loading logo faded");
    Dispatch(NotificationType::LoadingLogoFaded);
    if (LoadingLogo* logo = _loadingLogo.Get()) Engine::GameObject::Destroy(&logo->GetGameObject());
    // The loader goes last, since this routine still uses its members up to here.
    Engine::GameObject::Destroy(&GetGameObject());
}

void GameLoader::Technical(const std::string& stepName)
{
    auto* analytics = AnalyticsService();
    if (!analytics) return;
    // Without a player data service the step is reported as not being a first launch.
    analytics->Technical(
        stepName, _playerDataService && _playerDataService->IsFirstLaunch(), Integration::Analytics::AnalyticType::All);
}

void GameLoader::SetViewsContainerOpaque()
{
    UI::ViewsContainer* container = _viewsContainer.Get();
    if (!container) return;
    Engine::CanvasGroup* group = container->GetComponent<Engine::CanvasGroup>();
    // The template may lack a canvas group, so one is added when needed.
    if (!group) group = container->GetGameObject().AddComponent<Engine::CanvasGroup>();
    group->alpha = 1;
}

void GameLoader::SetViewsContainerOrder(int order)
{
    UI::ViewsContainer* container = _viewsContainer.Get();
    if (Engine::Canvas* canvas = container ? container->GetComponent<Engine::Canvas>() : nullptr)
        canvas->sortingOrder = order;
}
