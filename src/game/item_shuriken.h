#pragma once
// The throwing-stars pickup: when used it hides its picture and throws its stars one after
// another, 0.7 s apart, at the nearest enemies. It owns the stars, so its object must outlive
// their flights (it is only hidden, never destroyed, when used).

#include "game/game_feedback.h"

#include "core/di_behaviour.h"

#include "engine/game_object.h"
#include "engine/object.h"

#include <vector>

class Player;
class Shuriken;

class ItemShuriken : public Core::DIBehaviour {
public:
    static constexpr float THROW_INTERVAL = 0.7f;

    void SetReferences(std::vector<Shuriken*> shurikens, Engine::GameObject* sprite);

    void OnAppInitialized() override;
    void Use(Player* player);
    bool Used() const { return _used; }
    std::size_t StarCount() const { return _shurikens.size(); }

private:
    Engine::Routine Throw_co();

    std::vector<Engine::WeakRef<Shuriken>> _shurikens;
    Engine::WeakRef<Engine::GameObject> _sprite;
    GameFeedback _feedback;
    bool _used = false;
    Engine::WeakRef<Player> _player;
};
