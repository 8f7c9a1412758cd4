#pragma once
// Asks the player to rate the game with stars. Opening it stamps the time, so it is not offered
// again within a day; the rate button works once a star is chosen, reports the rating and
// marks the game rated, and the top star leads to the game's page in the app store one frame
// later. Closing without rating reports 0. RateUsDialogClosed is announced once it has closed.

#include "ui/base_view_controller.h"

#include "engine/button.h"

#include <string>
#include <vector>

namespace Core::Services {
class IPlayerDataService;
}

namespace UI {

class RateUsDialog final : public BaseViewController {
public:
    static constexpr const char* STORE_ADDRESS_PREFIX = "market://details?id=";

    // Authored in the template.
    std::vector<Engine::WeakRef<Engine::GameObject>> stars;
    // The star buttons, bound to OnStarClick with their index.
    std::vector<Engine::WeakRef<Engine::Button>> starButtons;
    Engine::WeakRef<Engine::GameObject> buttonRate;
    Engine::WeakRef<Engine::GameObject> buttonRateDisabled;
    Engine::WeakRef<Engine::Button> exitButton;

    void InitWithData(const std::any& data) override;
    void OnStarClick(int starIndex);
    void OnRateUsClick();
    void OnExitClick();
    void OnShroudClicked() override;
    Engine::Routine RedirectWithDelay();
    void RedirectToStore();

    int CurrentRate() const { return _currentRate; }

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;
    void OnClosedInternal() override;

private:
    void Report(int rateResult);

    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    int _currentRate = 4;
    std::string _reason = "new_player";
    bool _answered = false;
};

}  // namespace UI
