#include "game/rice_star.h"

#include "game/burst_effect.h"
#include "game/player.h"

#include "engine/collider2d.h"
#include "engine/game_object.h"
#include "engine/rigidbody2d.h"

void RiceStar::OnTriggerEnter2D(Engine::Collider2D& other)
{
    if (!GetGameObject().ActiveSelf()) return;
    Player* hero = other.GetGameObject().GetComponentInParent<Player>();
    if (!hero)
        if (Engine::Rigidbody2D* body = other.AttachedRigidbody()) hero = body->GetComponent<Player>();
    // A star touched during a death fall, a revive or the finish is not won.
    if (!hero || !hero->TakesPickups()) return;
    Dispatch(Core::Notifications::NotificationType::PickupRiceStar);
    BurstEffect::Spawn(BurstKind::StarPickup, GetTransform().Position());
    GetGameObject().SetActive(false);
}
