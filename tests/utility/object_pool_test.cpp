/*
 * Checks that a pool reuses waiting objects before it copies its template, and that its hooks run
 * at the right moments. The fixture supplies a copy hook that counts its calls and a hook that
 * sets the active flag, so the tests can tell a fresh copy from a reused object by the counter.
 * The last test runs a pool of ints with no hooks.
 */
#include "utility/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Utility::ObjectPool;

namespace {

// A stand-in for a scene object: a name and an active flag.
struct Thing {
    std::string name;
    bool active = false;
};
using ThingPtr = std::shared_ptr<Thing>;

struct PoolFixture : ::testing::Test {
    int made = 0;
    ObjectPool<ThingPtr> pool{std::make_shared<Thing>(Thing{"bullet", false}),
        [this](const ThingPtr& t) {
            // Counted before the name is built, so the first copy is "bullet1".
            ++made;
            return std::make_shared<Thing>(Thing{t->name + std::to_string(made), false});
        },
        [](ThingPtr& t, bool active) { t->active = active; }};
};

TEST_F(PoolFixture, GetMakesCopiesOfTheTemplateWhenNoneIsWaiting)
{
    ThingPtr a = pool.Get();
    ThingPtr b = pool.Get();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(a->name, "bullet1");
    EXPECT_EQ(b->name, "bullet2");
    EXPECT_TRUE(a->active);
    EXPECT_FALSE(pool.Template()->active);
    EXPECT_EQ(pool.Active(), (std::vector<ThingPtr>{a, b}));
}

TEST_F(PoolFixture, ReturnedObjectsComeBackOldestFirst)
{
    ThingPtr a = pool.Get();
    ThingPtr b = pool.Get();
    // b goes back first, so it comes out first although a was made earlier.
    pool.Return(b);
    pool.Return(a);
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(pool.Active().empty());
    ASSERT_EQ(pool.Inactive().size(), 2u);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(made, 2);
    pool.Get();
    EXPECT_EQ(made, 3);
}

TEST_F(PoolFixture, AnObjectReturnedTwiceIsQueuedTwice)
{
    ThingPtr a = pool.Get();
    pool.Return(a);
    // Return doesn't look for duplicates, so two later calls of Get hand out the same object.
    pool.Return(a);
    EXPECT_EQ(pool.Inactive().size(), 2u);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(made, 1);
}

TEST_F(PoolFixture, AnObjectThatWasNeverHandedOutCanJoinThePool)
{
    auto stranger = std::make_shared<Thing>(Thing{"stranger", true});
    pool.Return(stranger);
    EXPECT_FALSE(stranger->active);
    EXPECT_EQ(pool.Get(), stranger);
}

TEST(ObjectPoolTest, PlainValuesAreCopiedWithoutHooks)
{
    ObjectPool<int> pool(7);
    EXPECT_EQ(pool.Get(), 7);
    pool.Return(9);
    EXPECT_EQ(pool.Get(), 9);
    EXPECT_EQ(pool.Active(), (std::vector<int>{7, 9}));
}

}  // namespace
