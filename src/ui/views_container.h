#pragma once
// The component of the interface root: the five layer nodes, drawn in this order (screens at
// the bottom, the locker on top), and the root's pointer-hit tester.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui_hit_tester.h"

namespace UI {

class ViewsContainer final : public Engine::Component {
public:
    Engine::WeakRef<Engine::GameObject> ScreensLayer;
    Engine::WeakRef<Engine::GameObject> WidgetsLayer;
    Engine::WeakRef<Engine::GameObject> DialogsLayer;
    Engine::WeakRef<Engine::GameObject> LoaderLayer;
    Engine::WeakRef<Engine::GameObject> LockerLayer;
    Engine::WeakRef<Engine::UiHitTester> Raycaster;
};

}  // namespace UI
