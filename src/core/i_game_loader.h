#pragma once
// What App hands control to at the end of start-up: the component on the loader template named
// by GameSettings.loader. Load() returns the game's root object.

namespace Engine {
class GameObject;
}

namespace Core {

class IGameLoader {
public:
    virtual ~IGameLoader() = default;
    virtual Engine::GameObject* Load() = 0;
};

}  // namespace Core
