#pragma once
// The owner of every open view: creates views by name from the interface settings' templates,
// places them on the layer root of their type with a shroud behind each dialog, closes them by
// name or id, pauses game time under pausing dialogs, and shows the input locker while blocking
// operations run.

#include "core/view_creation_options.h"
#include "core/view_name.h"

#include "engine/math.h"

#include <string>

namespace Engine {
class GameObject;
class UiHitTester;
}  // namespace Engine

namespace UI {
class IDialogController;
}

namespace Core::Services {

class IDialogsService {
public:
    virtual ~IDialogsService() = default;

    // The interface root's size in interface units.
    virtual Engine::Vector2 DialogsRootSize() const = 0;
    virtual void SetDialogsRootSize(Engine::Vector2 size) = 0;
    // True exactly while some view is open; every change is announced once.
    virtual bool IsDisplayingDialog() const = 0;
    virtual void SetIsDisplayingDialog(bool displaying) = 0;
    // The interface's pointer-hit tester; SuppressUI switches it off for a while.
    virtual Engine::UiHitTester* Raycaster() const = 0;
    virtual void SetRaycaster(Engine::UiHitTester* raycaster) = 0;
    // Builds a template under the dialogs root, with no bookkeeping.
    virtual Engine::GameObject* AddViewFromTemplate(const std::string& templateName) = 0;
    // Throws std::runtime_error("Can't find dialog " + id + " to close") for an unknown id.
    virtual void CloseDialog(const std::string& id) = 0;
    virtual void CloseDialogByName(UI::ViewName viewName, bool instant) = 0;
    virtual void SuppressUI(float duration) = 0;
    // Throws std::runtime_error("The view {name} does not have prefab linked") when the settings
    // hold no template for the name. The view belongs to the service until it closes.
    virtual UI::IDialogController* CreateDialog(UI::ViewName viewName, UI::ViewCreationOptions options) = 0;
    virtual UI::IDialogController* GetLastDialog() = 0;
    // The newest open view of that name, or null.
    virtual UI::IDialogController* GetOpenedDialogByName(UI::ViewName viewName) = 0;

    virtual Engine::GameObject* GetScreensRootTransform() const = 0;
    virtual Engine::GameObject* GetWidgetsRootTransform() const = 0;
    virtual Engine::GameObject* GetDialogsRootTransform() const = 0;
    virtual Engine::GameObject* GetLoaderRootTransform() const = 0;
    virtual Engine::GameObject* GetLockerRootTransform() const = 0;
    // Each moves the old root's children under the new one and returns the service.
    virtual IDialogsService& SetScreensRootTransform(Engine::GameObject* root) = 0;
    virtual IDialogsService& SetWidgetsRootTransform(Engine::GameObject* root) = 0;
    virtual IDialogsService& SetDialogsRootTransform(Engine::GameObject* root) = 0;
    virtual IDialogsService& SetLoaderRootTransform(Engine::GameObject* root) = 0;
    virtual IDialogsService& SetLockerRootTransform(Engine::GameObject* root) = 0;
};

}  // namespace Core::Services
