#pragma once
// Switches the developer tools on in development builds: once the application is initialised
// it destroys itself when the application settings say `production`, and otherwise makes the
// debug panel, its page of game actions (DebugPanelOptions::Current) and registers the
// bug-report form's template. A production build therefore has no panel and no form.
//
// CreateObject puts one on a persistent "DebugTools" object; it needs the application's
// injection map (create it once App has started, as any DIBehaviour).

#include "core/di_behaviour.h"

namespace Core::Settings {
class ApplicationSettings;
}

class DebugTools final : public Core::DIBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "DebugTools";

    static DebugTools* CreateObject();
    // Whether the tools were switched on in this run.
    static bool IsEnabled();

    void OnAppInitialized() override;
    void OnDestroy() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Settings::ApplicationSettings* _applicationSettings = nullptr;
};
