/*
 * Polls the preferences service on each update and mirrors its unsaved-changes answer onto the
 * notice node. A missing service counts as nothing unsaved.
 */
#include "ui/progress_not_saved_notice.h"

#include "core/services/i_preferences_service.h"

namespace UI {

void ProgressNotSavedNotice::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&ProgressNotSavedNotice::_preferencesService);
}

void ProgressNotSavedNotice::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    // Sets the right state at once instead of waiting for the next frame.
    Update();
}

void ProgressNotSavedNotice::Update()
{
    Engine::GameObject* notice = _notice.Get();
    if (!notice) return;
    const bool show = _preferencesService && _preferencesService->HasUnsavedChanges();
    // Touches the node only on a change.
    if (notice->ActiveSelf() != show) notice->SetActive(show);
}

bool ProgressNotSavedNotice::IsShown() const
{
    const Engine::GameObject* notice = _notice.Get();
    return notice && notice->ActiveSelf();
}

}  // namespace UI
