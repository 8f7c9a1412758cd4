#pragma once
// The running level. This part holds what the gameplay objects ask of it: the level's enemies
// and the query for enemies near a point; building and clearing levels grows around it.

#include "core/di_behaviour.h"

#include "engine/math.h"
#include "engine/object.h"

#include <vector>

class Enemy;

class LevelController : public Core::DIBehaviour {
public:
    // Adds an enemy created for the level (creation order is kept).
    void AddEnemy(Enemy* enemy);
    void ClearEnemies() { _enemies.clear(); }
    // The level's enemies, in creation order; destroyed ones resolve to nullptr.
    const std::vector<Engine::WeakRef<Enemy>>& Enemies() const { return _enemies; }

    // Whether an enemy of the level that still exists and is not dead lies within `range` of
    // `position` (x and y). Enemies hidden without dying still count.
    bool HasEnemyWithinRange(Engine::Vector2 position, float range) const;

private:
    std::vector<Engine::WeakRef<Enemy>> _enemies;
};
