/*
 * Turns off contacts between chosen pairs of layers; enemies keep meeting the hero and the
 * platforms, but not pickups or each other.
 */
#include "game/gameplay_layers.h"

#include "engine/physics2d.h"

void GameplayLayers::Configure()
{
    Engine::Physics2D::IgnoreLayerCollision(SHURIKEN, DEFAULT);
    Engine::Physics2D::IgnoreLayerCollision(SHURIKEN, PLAYER);
    Engine::Physics2D::IgnoreLayerCollision(SHURIKEN, PICKUP);
    Engine::Physics2D::IgnoreLayerCollision(SHURIKEN, SHURIKEN);
    Engine::Physics2D::IgnoreLayerCollision(ENEMY, PICKUP);
    Engine::Physics2D::IgnoreLayerCollision(ENEMY, ENEMY);
}
