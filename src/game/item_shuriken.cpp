/*
 * Throws the pickup's stars one by one from a coroutine that Use starts. Use works once: _used is
 * never cleared here, so later calls do nothing.
 */
#include "game/item_shuriken.h"

#include "game/player.h"
#include "game/shuriken.h"

#include "engine/game_object.h"

void ItemShuriken::SetReferences(std::vector<Shuriken*> shurikens, Engine::GameObject* sprite)
{
    _shurikens.clear();
    for (Shuriken* s : shurikens) _shurikens.emplace_back(s);
    _sprite = sprite;
}

void ItemShuriken::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    _feedback.Resolve();
}

void ItemShuriken::Use(Player* player)
{
    if (_used) return;
    _player = player;
    _used = true;
    if (Engine::GameObject* sprite = _sprite.Get()) sprite->SetActive(false);
    StartCoroutine(Throw_co());
}

Engine::Routine ItemShuriken::Throw_co()
{
    for (std::size_t i = 0; i < _shurikens.size(); ++i) {
        Shuriken* star = _shurikens[i].Get();
        Player* player = _player.Get();
        // Stars and hero are looked up afresh for each throw, as either may vanish during the
        // waits. A skipped star still takes up its interval.
        if (star && !star->IsDestroyed() && player) {
            _feedback.PlaySound("Shuriken", 1);
            star->FlyTowardsEnemy(player);
        }
        co_await Engine::WaitForSeconds{THROW_INTERVAL};
    }
}
