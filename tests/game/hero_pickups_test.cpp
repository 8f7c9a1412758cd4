// A hero that is no longer in play (falling off, caught by an enemy, being revived or finishing)
// takes nothing: no star is counted, no booster starts, and its animation ends as it began, so
// the death or finish it carries is still reported.

#include "gameplay_test_world.h"

#include "game/bubble.h"
#include "game/enemy.h"
#include "game/item_shuriken.h"
#include "game/jetpack.h"
#include "game/player.h"
#include "game/rice_star.h"

#include "core/notifications/notification_handler.h"

#include "engine/collider2d.h"
#include "engine/finger.h"
#include "engine/game_object.h"

namespace {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

// In all four moments the hero's state is Dead, including the revive and the finish, where nobody
// died. Dead here means out of play, and the tests tell the moments apart by how each one ends.
enum class Moment { FallingOff, CaughtByEnemy, Reviving, Finishing };

struct PickupCase {
    Moment moment;
    const char* pickup;  // template name
};

// Builds the test names as well as the failure output, so each name must be unique and use only
// letters, digits or underscores, as GoogleTest requires. The "?" is reached only by a value
// outside the enum.
std::string MomentName(Moment m)
{
    switch (m) {
    case Moment::FallingOff:
        return "FallingOff";
    case Moment::CaughtByEnemy:
        return "CaughtByEnemy";
    case Moment::Reviving:
        return "Reviving";
    case Moment::Finishing:
        return "Finishing";
    }
    return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PickupCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PickupCase& c, std::ostream* os) { *os << MomentName(c.moment) << " " << c.pickup; }

// Records the type of each notification it listens to, in order of arrival, so a test can count
// what was sent over its whole run.
class HeroOutOfPlayWorld : public GameplayWorld {
protected:
    void SetUp() override
    {
        GameplayWorld::SetUp();
        rig = GameplayRig::Build();
        hero = rig.player;
        // types and handlers grow together, so the same index in both names one subscription.
        // TearDown relies on this to pair them again.
        for (NotificationType type :
            {NotificationType::PlayerDied, NotificationType::PlayerFinished, NotificationType::PickupRiceStar,
                NotificationType::UiBlockingOperationStart, NotificationType::UiBlockingOperationEnd}) {
            handlers.push_back(NotificationHandler::Function(
                [this](NotificationType t, const NotificationParamsPtr&) { sent.push_back(t); }));
            Core::App::Instance->Subscribe(type, handlers.back());
            types.push_back(type);
        }
        hero->StartPlayer();
        GameController::CurrentGameState = GameState::Playing;
    }
    void TearDown() override
    {
        // The handlers write into sent through a captured this, so they are removed before the
        // fixture is destroyed.
        if (Core::App::Instance)
            for (std::size_t i = 0; i < types.size(); ++i) Core::App::Instance->Unsubscribe(types[i], handlers[i]);
        GameplayWorld::TearDown();
    }
    void FirstJump()
    {
        Engine::Finger finger;
        hero->OnFingerDown(finger);
        hero->OnFingerHeld(finger);
    }
    // Puts the hero into the moment, with its animation running.
    void Enter(Moment moment)
    {
        // The two deaths are played out with a real jump and need frames to arrive; Revive and
        // Finish are called directly and need no waiting.
        switch (moment) {
        case Moment::FallingOff:
            Engine::GameObject::Destroy(rig.ground);
            RunFrames(1);
            FirstJump();
            ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Dead; }, 240));
            break;
        case Moment::CaughtByEnemy:
            rig.Place("EnemyNinja2", {0, 2.5f});
            FirstJump();
            ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Dead; }, 120));
            break;
        case Moment::Reviving:
            hero->Revive(rig.Place("Platform", {1, 3}));
            break;
        case Moment::Finishing:
            hero->Finish();
            break;
        }
        // Three frames put the animation under way but not at its end. The state check then proves
        // that the hero is still out of play when the pickup arrives.
        RunFrames(3);
        ASSERT_EQ(hero->State(), PlayerState::Dead);
    }
    // Counts since SetUp, so it also includes what was sent while entering the moment.
    std::size_t Count(NotificationType type) const
    {
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), type));
    }

    GameplayRig rig;
    Player* hero = nullptr;
    std::vector<NotificationHandler> handlers;
    std::vector<NotificationType> types;
    std::vector<NotificationType> sent;
};

// Adds the parameter to the shared fixture. The jetpack test further down uses HeroOutOfPlayWorld
// directly, because it needs no parameter.
class HeroOutOfPlay : public HeroOutOfPlayWorld, public ::testing::WithParamInterface<PickupCase> { };

TEST_P(HeroOutOfPlay, TakesNoPickupAndItsAnimationEndsAsItBegan)
{
    const PickupCase& c = GetParam();
    Enter(c.moment);
    // A failed ASSERT inside Enter leaves only Enter, so the test has to stop here itself, or it
    // would go on with a hero in the wrong state.
    if (HasFatalFailure()) return;
    // Placed right on the hero, so later frames can also bring them into contact by themselves.
    Engine::GameObject* pickup = rig.Place(c.pickup, hero->GetTransform().Position());
    Engine::Collider2D* pickupShape = pickup->GetComponentInChildren<Engine::Collider2D>();
    Engine::Collider2D* heroShape = hero->GetGameObject().GetComponentInChildren<Engine::Collider2D>();
    ASSERT_NE(pickupShape, nullptr);
    ASSERT_NE(heroShape, nullptr);
    // Both sides of the contact, as the physics would deliver it.
    hero->OnTriggerEnter2D(*pickupShape);
    // The star has a trigger handler of its own, so refusing on the hero's side alone would not be
    // enough. The other pickups have no RiceStar and skip this.
    if (RiceStar* star = pickup->GetComponentInChildren<RiceStar>()) star->OnTriggerEnter2D(*heroShape);

    EXPECT_TRUE(pickup->ActiveSelf()) << "the pickup stays for a hero in play";
    EXPECT_EQ(Count(NotificationType::PickupRiceStar), 0u);
    EXPECT_FALSE(hero->JetpackActive());
    Bubble* bubble = hero->GetGameObject().GetComponentInChildren<Bubble>(true);
    // A hero without a bubble component passes as well; only an active bubble fails.
    EXPECT_FALSE(bubble && bubble->Active());
    if (ItemShuriken* item = pickup->GetComponentInChildren<ItemShuriken>()) {
        EXPECT_FALSE(item->Used());
    }
    EXPECT_EQ(hero->State(), PlayerState::Dead);

    // 90 frames are 3 s, time for the interrupted or finished animation to report its end.
    RunFrames(3 * 30);
    switch (c.moment) {
    case Moment::FallingOff:
    case Moment::CaughtByEnemy:
        EXPECT_EQ(Count(NotificationType::PlayerDied), 1u);
        break;
    case Moment::Reviving:
        EXPECT_NE(hero->State(), PlayerState::Dead) << "the revive ends in a jump";
        break;
    case Moment::Finishing:
        EXPECT_EQ(Count(NotificationType::PlayerFinished), 1u);
        // Compares the two counts rather than expecting a number: however many input blocks the
        // finish starts, each must have been released.
        EXPECT_EQ(Count(NotificationType::UiBlockingOperationStart), Count(NotificationType::UiBlockingOperationEnd));
        break;
    }
}

// Crosses 4 moments with 4 pickups into 16 cases. A new pickup template added to the inner list is
// tested in every moment.
std::vector<PickupCase> AllCases()
{
    std::vector<PickupCase> cases;
    for (Moment m : {Moment::FallingOff, Moment::CaughtByEnemy, Moment::Reviving, Moment::Finishing})
        for (const char* pickup : {"RiceStar", "BoosterBubble", "BoosterJetpack", "BoosterShuriken"})
            cases.push_back({m, pickup});
    return cases;
}

// Joins both parts of the case, for example FallingOff_RiceStar, so the names stay unique.
INSTANTIATE_TEST_SUITE_P(Pickups, HeroOutOfPlay, ::testing::ValuesIn(AllCases()),
    [](const auto& info) { return MomentName(info.param.moment) + "_" + info.param.pickup; });

// The fall runs through a jetpack on its way down: the flight must not start, and the death
// must still reach the lose flow (before, the flight stopped the fall's sequence, so the death
// was never reported and the input block around it never released).
TEST_F(HeroOutOfPlayWorld, AFallThroughAJetpackStillEndsInDeath)
{
    Engine::GameObject::Destroy(rig.ground);
    RunFrames(1);
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Dead; }, 240));
    // The booster goes 2 units below where the hero is now, in the path of the fall still going
    // on. Here the contact is left to the running frames, while the parameterised test calls the
    // triggers by hand.
    Engine::Vector2 at = hero->GetTransform().Position();
    Engine::GameObject* jetpack = rig.Place("BoosterJetpack", {at.x, at.y - 2});
    RunFrames(3 * 30);
    EXPECT_TRUE(jetpack->ActiveSelf());
    EXPECT_FALSE(hero->JetpackActive());
    // Exactly one: zero would mean the fall's sequence was cut off, two that the death was
    // reported twice.
    EXPECT_EQ(Count(NotificationType::PlayerDied), 1u);
}

}  // namespace
