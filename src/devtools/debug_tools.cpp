/*
 * Starts the developer tools through the normal component lifecycle. CreateObject makes the host
 * object, injection fills in the settings pointer, and OnAppInitialized then either removes the
 * object or builds the tools. IsEnabled keeps no flag of its own but asks whether a panel exists.
 */
#include "devtools/debug_tools.h"

#include "devtools/bug_reporter.h"
#include "devtools/debug_panel.h"
#include "devtools/debug_panel_options.h"

#include "core/settings/application_settings.h"

#include "engine/game_object.h"
#include "engine/log.h"

DebugTools* DebugTools::CreateObject()
{
    Engine::GameObject* object = Engine::GameObject::Create(OBJECT_NAME);
    object->DontDestroyOnLoad();
    return object->AddComponent<DebugTools>();
}

bool DebugTools::IsEnabled() { return DebugPanel::Instance() != nullptr; }

void DebugTools::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&DebugTools::_applicationSettings);
}

void DebugTools::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    // Missing settings count as production, so the tools stay off when the pointer is null.
    if (!_applicationSettings || _applicationSettings->production) {
        Engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    DebugPanel& panel = DebugPanel::Create();
    DebugPanelOptions::CreateCurrent(panel);
    BugReporter::RegisterTemplate();
    Engine::Log::Info("[DebugTools] Debug panel ready; {0} shows it", Engine::KeyName(DebugPanel::TOGGLE_KEY));
}

void DebugTools::OnDestroy() { DIBehaviour::OnDestroy(); }
