#pragma once
// A small notice over every view ("ids_progress_not_saved") while the session holds a value the
// disk refused (a full disk, an unwritable data folder): the game goes on, its progress lives in
// memory, and the notice goes away once a later write stores everything.
//
// The component stays active and shows or hides `_notice`, a child node with the label.

#include "core/di_behaviour.h"

#include "engine/game_object.h"

namespace Core::Services {
class IPreferencesService;
}

namespace UI {

class ProgressNotSavedNotice final : public Core::DIBehaviour {
public:
    Engine::WeakRef<Engine::GameObject> _notice;

    void OnAppInitialized() override;
    void Update() override;
    bool IsShown() const;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Services::IPreferencesService* _preferencesService = nullptr;
};

}  // namespace UI
