#include "game/level_controller.h"

#include "game/enemy.h"

#include "engine/transform.h"

void LevelController::AddEnemy(Enemy* enemy)
{
    if (enemy) _enemies.emplace_back(enemy);
}

bool LevelController::HasEnemyWithinRange(Engine::Vector2 position, float range) const
{
    for (const Engine::WeakRef<Enemy>& ref : _enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy->IsDestroyed() || enemy->IsDead()) continue;
        if (Engine::Vector2::Distance(enemy->transform().position(), position) <= range) return true;
    }
    return false;
}
