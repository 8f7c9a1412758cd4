#pragma once
// The game's page of the debug panel: actions for testers that move the player data's clocks
// and counters, reset the saved data, hide the interface and open the mediation debugger.
//
// One instance, Current, made by CreateCurrent once the panel exists and registered with its
// option registry. It takes the player data service from the application each time the panel
// becomes visible (and once at creation, as if it just had), so it never holds a service of a
// previous start-up. The two property-change events carry the property name and let the panel
// refresh what it shows.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Services {
class IPlayerDataService;
}
class DebugPanel;

// One button of a page.
struct DebugAction {
    std::string category;
    std::string name;
    std::function<void()> run;
};

class DebugPanelOptions {
public:
    static constexpr int SECONDS_PER_DAY = 86400;
    using PropertyChangedHandler = std::function<void(std::string_view propertyName)>;

    explicit DebugPanelOptions(DebugPanel& panel);
    ~DebugPanelOptions();
    DebugPanelOptions(const DebugPanelOptions&) = delete;
    DebugPanelOptions& operator=(const DebugPanelOptions&) = delete;

    static DebugPanelOptions* Current() { return _current.get(); }
    // Makes Current for `panel` and registers it (once; later calls return the same options).
    static DebugPanelOptions& CreateCurrent(DebugPanel& panel);
    static void DestroyCurrent();

    // Deactivates (HideAllUI) or activates (ShowAllUI) the application's game root object.
    void HideAllUI();
    void ShowAllUI();
    // Moves the first-launch time one day into the past.
    void AddLoginDay();
    void AddLoginSession();
    // Moves the last rate-us offer one day into the past.
    void AddRateUsDay();
    void ResetRateUsShow();
    // Deletes every key of the preference store.
    void ResetAllSavedData();
    void ShowMediationDebugger();

    // The page's buttons, in the panel's order.
    std::vector<DebugAction> Actions();

    std::vector<PropertyChangedHandler> PropertyChanging;
    std::vector<PropertyChangedHandler> PropertyChanged;

    Core::Services::IPlayerDataService* GetPlayerDataService() const { return _playerDataService; }

private:
    void OnPanelVisibilityChanged(bool visible);
    // The service, or nullptr with one warning naming the action.
    Core::Services::IPlayerDataService* PlayerData(std::string_view action);
    void NotifyChanging(std::string_view property);
    void NotifyChanged(std::string_view property);

    static inline std::unique_ptr<DebugPanelOptions> _current;
    DebugPanel* _panel;
    int _visibilityHandler = 0;
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
};
