/*
 * Checks the order in which components get their callbacks, and what becomes of objects that are
 * hidden, destroyed or created while the world runs. The order tests attach Recorder components,
 * which add "name:Callback" entries to the fixture's journal, and compare the whole journal, so a
 * missing, extra or swapped callback fails. Destroy only marks an object; the next frame frees it,
 * so the tests call RunFrames between destroying something and checking that it is gone. The
 * remaining tests use small components that count, throw or spawn, and cover handles, lookup and
 * transforms.
 */
#include "world_fixture.h"

#include "engine/log.h"

using Engine::GameObject;
using Journal = std::vector<std::string>;

TEST_F(WorldTest, LifecycleFromCreationToDestruction)
{
    Journal& j = journal;
    GameObject* o = GameObject::Create("hero");
    o->AddComponent<Recorder>(j, "a");
    // Both callbacks come from inside AddComponent, before a frame has run; Start waits for the
    // first frame.
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));

    RunFrames(1);
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));

    j.clear();
    // OnDisable comes once, and the frame that follows adds no Update or LateUpdate.
    o->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(j, (Journal{"a:OnDisable"}));

    j.clear();
    // Enabling again repeats neither Awake nor Start: each comes once in a component's life.
    o->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(j, (Journal{"a:OnEnable", "a:Update", "a:LateUpdate"}));

    j.clear();
    GameObject::Destroy(o);
    // The object is only marked here, so `o` may still be read until the next frame has run.
    EXPECT_TRUE(o->IsDestroyed());
    RunFrames(1);
    EXPECT_EQ(j, (Journal{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(WorldTest, AwakeWaitsForTheWholeTreeAndForActivation)
{
    Journal& j = journal;
    GameObject* hidden = nullptr;
    // Inside BuildTree, Awake is put off until the callback returns, which is why "built-root"
    // comes before "root:Awake". Outside it, AddComponent would call Awake at once.
    Engine::BuildTree([&] {
        GameObject* root = GameObject::Create("root");
        root->AddComponent<Recorder>(j, "root");
        j.push_back("built-root");
        hidden = GameObject::Create("hidden", root);
        // Switched off before the component is added, so the finished tree wakes the root but not
        // this child.
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>(j, "hidden");
        return root;
    });
    EXPECT_EQ(j, (Journal{"built-root", "root:Awake", "root:OnEnable"}));

    // Fields set while inactive are seen by Awake at first activation.
    j.clear();
    hidden->SetActive(true);
    EXPECT_EQ(j, (Journal{"hidden:Awake", "hidden:OnEnable"}));
}

TEST_F(WorldTest, ChildrenAreDestroyedFirst)
{
    Journal& j = journal;
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Recorder>(j, "parent");
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Recorder>(j, "child");
    j.clear();
    GameObject::Destroy(parent);
    RunFrames(1);
    // OnDisable goes from parent to child, OnDestroy from child to parent, so a parent's OnDestroy
    // runs after its child's.
    EXPECT_EQ(j, (Journal{"parent:OnDisable", "child:OnDisable", "child:OnDestroy", "parent:OnDestroy"}));
    EXPECT_EQ(world->ObjectCount(), 0u);
}

namespace {

// On each Update, destroys its victims and creates an object with another Spawner. That one gets
// this one's empty `_none` by reference: it destroys nothing, but it would spawn in its turn, and
// this Spawner must outlive its updates.
class Spawner : public Engine::Component {
public:
    explicit Spawner(std::vector<Engine::WeakRef<GameObject>>& victims)
        : _victims(victims)
    {
    }
    void Update() override
    {
        ++updates;
        for (auto& v : _victims) GameObject::Destroy(v.Get());
        GameObject::Create("spawned")->AddComponent<Spawner>(_none);
    }
    int updates = 0;

private:
    std::vector<Engine::WeakRef<GameObject>>& _victims;
    std::vector<Engine::WeakRef<GameObject>> _none;
};

class Counter : public Engine::Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class Throws : public Engine::Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST_F(WorldTest, DestroyAndCreateDuringIteration)
{
    std::vector<Engine::WeakRef<GameObject>> victims;
    // Created before the victim, so its Update comes first in the frame. The list is still empty
    // here, but the component holds a reference and sees the victim added below.
    GameObject::Create("killer")->AddComponent<Spawner>(victims);
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>(journal, "victim");
    victims.push_back(victim);

    Engine::WeakRef<GameObject> handle = victim;
    RunFrames(1);
    // Destroyed earlier in this frame's update loop: it no longer ticks, and is freed at its end.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim:Update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim:OnDestroy"), 1);
    EXPECT_FALSE(handle);
    // Two roots also show that the spawned object did not tick in the frame that made it, or its
    // own Spawner would have added a third.
    EXPECT_EQ(world->Roots().size(), 2u);  // the killer and the object it spawned
}

TEST_F(WorldTest, HandlesDieWithTheirTargetAndSlotsAreNotConfused)
{
    GameObject* a = GameObject::Create("a");
    auto* counter = a->AddComponent<Counter>();
    Engine::WeakRef<GameObject> objectRef = a;
    Engine::WeakRef<Counter> componentRef = counter;
    EXPECT_TRUE(objectRef.IsAlive());
    GameObject::Destroy(a);
    EXPECT_TRUE(objectRef);             // still reachable in this frame
    EXPECT_FALSE(objectRef.IsAlive());  // but marked
    RunFrames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    // A new object may take the slot; the old handle must not resolve to it.
    GameObject* b = GameObject::Create("b");
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(Engine::WeakRef<GameObject>(b).Get(), b);
}

TEST_F(WorldTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn)
{
    Engine::LogCapture log;
    GameObject::Create("faulty")->AddComponent<Throws>();
    // Created after the faulty object, so its Update is due after the throw; a count of 1 shows
    // the loop went on.
    auto* counter = GameObject::Create("fine")->AddComponent<Counter>();
    RunFrames(1);
    EXPECT_EQ(counter->updates, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "faulty"));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(WorldTest, OnlyComponentsThatOverrideUpdateStayTicking)
{
    // The plain component has no Update of its own, and its neighbour on the same object must
    // still get one for each of the three frames.
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Engine::Component>();
    auto* counter = o->AddComponent<Counter>();
    RunFrames(3);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(WorldTest, ApplicationPauseReachesEveryComponent)
{
    Journal& j = journal;
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(j, "a");
    GameObject::Create("child", o)->AddComponent<Recorder>(j, "b");
    j.clear();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    // No frame is run: the calls come from inside SetApplicationPaused, with the parent's
    // component before the child's.
    EXPECT_EQ(j, (Journal{"a:Pause", "b:Pause", "a:Resume", "b:Resume"}));
}

TEST_F(WorldTest, FindByNameAndType)
{
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("Settings", root);
    auto* counter = child->AddComponent<Counter>();
    EXPECT_EQ(GameObject::Find("Settings"), child);
    EXPECT_EQ(world->FindObjectOfType<Counter>(), counter);
    // Both lookups skip inactive objects unless the search by type is given true.
    child->SetActive(false);
    EXPECT_EQ(GameObject::Find("Settings"), nullptr);
    EXPECT_EQ(world->FindObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(world->FindObjectOfType<Counter>(true), counter);
}

TEST_F(WorldTest, TransformHierarchyKeepsWorldPosition)
{
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform().SetLocalPosition({10, 5});
    parent->GetTransform().SetLocalScale({2, 2});
    GameObject* child = GameObject::Create("child", parent);
    child->GetTransform().SetLocalPosition({1, 1});
    // The parent's scale applies before its position: 10 + 2 × 1 = 12 and 5 + 2 × 1 = 7.
    EXPECT_EQ(child->GetTransform().Position(), (Engine::Vector2{12, 7}));
    // Leaving the parent keeps the world position, so the local one changes from (1, 1) to (12,
    // 7).
    child->GetTransform().SetParent(nullptr);
    EXPECT_EQ(child->GetTransform().Position(), (Engine::Vector2{12, 7}));
    EXPECT_EQ(child->ParentObject(), nullptr);
    // Angles are in degrees, counter-clockwise: (1, 0) scales to (2, 0), turns to (0, 2) and moves
    // to (10, 7).
    parent->GetTransform().SetRotation(90);
    Engine::Vector2 p = parent->GetTransform().TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 7, 1e-4);
}
