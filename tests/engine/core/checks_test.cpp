// Checks that hold in Release too: a failed invariant is one logged line and a safe way out,
// never a read of freed or out-of-range memory.

#include "world_fixture.h"

#include "engine/check.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"

namespace {

// The failing path returns the macro's third argument from this function. For 7 the remainder is
// 1, so -1 comes back and the division is not reached. For 8 the condition holds and the result is
// 4.
int Halve(int value)
{
    ENGINE_CHECK(value % 2 == 0, "only even numbers halve", -1);
    return value / 2;
}

class Probe : public Engine::Component {
public:
    int answer = 42;
};

TEST(Checks, AFailedCheckLogsItsConditionAndReturnsTheSafeValue)
{
    Engine::LogCapture log;
    EXPECT_EQ(Halve(8), 4);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(Halve(7), -1);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    // The logged text quotes the condition as written in Halve, so rewording that expression or
    // its message breaks this expectation.
    EXPECT_TRUE(log.Contains("`value % 2 == 0` does not hold: only even numbers halve"));
    EXPECT_TRUE(log.Contains("checks_test.cpp"));
}

TEST(Checks, NoWorldIsAFailureNotARead)
{
    Engine::LogCapture log;
    EXPECT_THROW(Engine::World::Current(), Engine::CheckFailure);
    EXPECT_TRUE(log.Contains("no engine world exists"));
}

TEST_F(WorldTest, AccessThroughAWeakReferenceToADestroyedObjectFails)
{
    Engine::GameObject* object = Engine::GameObject::Create("Probe");
    Engine::WeakRef<Probe> probe(object->AddComponent<Probe>());
    EXPECT_EQ(probe->answer, 42);
    Engine::GameObject::Destroy(object);
    RunFrames(1);
    ASSERT_EQ(probe.Get(), nullptr);
    // Capture starts after the destroy and the frame, so the count of two covers just the two
    // dereferences below, one through the arrow and one through the star.
    Engine::LogCapture log;
    EXPECT_THROW((void)probe->answer, Engine::CheckFailure);
    EXPECT_THROW((void)(*probe).answer, Engine::CheckFailure);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(WorldTest, AChildIndexOutOfRangeFailsAndAnObjectNeverBecomesItsOwnChild)
{
    Engine::GameObject* parent = Engine::GameObject::Create("Parent");
    Engine::GameObject* child = Engine::GameObject::Create("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    Engine::LogCapture log;
    // The parent has one child, at index 0, so 1 is the first index past the end.
    EXPECT_THROW(parent->GetTransform().GetChild(1), Engine::CheckFailure);
    // Unlike GetChild, this refusal does not throw. It logs and returns, and both links stay as
    // they were: the parent has no parent and the child still hangs under it.
    parent->GetTransform().SetParent(&child->GetTransform());
    EXPECT_EQ(parent->GetTransform().Parent(), nullptr) << "the cycle is refused";
    EXPECT_EQ(&child->GetTransform().Parent()->GetGameObject(), parent);
    EXPECT_TRUE(log.Contains("cannot become its own descendant"));
}

}  // namespace
