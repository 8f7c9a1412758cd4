/*
 * Checks scene loading and object templates: which objects survive a change of scene, how an
 * asynchronous load reports progress and waits for permission to activate, and how unknown names
 * are handled. Scenes are registered as functions under an index, and loading one runs its
 * function in the fixture's world. An asynchronous load advances only as frames run, so the tests
 * step the world while they watch the operation.
 */
#include "world_fixture.h"

#include "engine/log.h"

using Engine::GameObject;
using Engine::SceneManager;

TEST_F(WorldTest, AsyncLoadReportsProgressAndKeepsSurvivors)
{
    SceneManager::Register(0, "Startup", [] { GameObject::Create("Settings"); });
    SceneManager::Register(1, "Game", [] { GameObject::Create("Level"); });
    SceneManager::LoadSceneNow(0);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    GameObject* app = GameObject::Create("App");
    // Keeps the object through the load below; "Settings", which has no such mark, is gone
    // afterwards.
    app->DontDestroyOnLoad();

    auto op = SceneManager::LoadSceneAsync(1);
    std::vector<float> progress;
    while (!op->IsDone()) {
        progress.push_back(op->Progress());
        RunFrames(1);
        // A limit, so a load that never finishes fails the test and does not loop forever.
        ASSERT_LT(progress.size(), 20u);
    }
    EXPECT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(op->Progress(), 1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_NE(GameObject::Find("App"), nullptr);
    EXPECT_NE(GameObject::Find("Level"), nullptr);
    EXPECT_EQ(GameObject::Find("Settings"), nullptr);
}

TEST_F(WorldTest, AsyncLoadWaitsForActivation)
{
    SceneManager::Register(1, "Game", [] { GameObject::Create("Level"); });
    auto op = SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    RunFrames(10);
    // While activation is held back, progress stops at 0.9; one frame after permission the load is
    // done.
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
}

TEST_F(WorldTest, UnknownSceneAndTemplateAreLoggedErrors)
{
    Engine::LogCapture log;
    SceneManager::LoadScene(7);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "7"));
    EXPECT_EQ(Engine::Templates::Instantiate("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "NoSuchThing"));
    // An unknown index gives back an operation that is already done, so a loop waiting on it ends
    // at once. The active index stays at -1, as no scene was loaded.
    auto op = SceneManager::LoadSceneAsync(9);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), -1);
}

TEST_F(WorldTest, TemplateBuildsATreeBeforeAwake)
{
    struct Wired : Engine::Component {
        Engine::WeakRef<GameObject> partner;
        bool sawPartner = false;
        void Awake() override { sawPartner = static_cast<bool>(partner); }
    };
    // Instantiate wakes the tree only after this function returns. If Awake ran inside
    // AddComponent, `partner` would still be empty and `sawPartner` false.
    Engine::Templates::Register("Pair", [](GameObject* parent) {
        GameObject* root = GameObject::Create("Pair", parent);
        auto* w = root->AddComponent<Wired>();
        w->partner = GameObject::Create("Partner", root);  // wired after AddComponent
        return root;
    });
    GameObject* made = Engine::Templates::Instantiate("Pair");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetComponent<Wired>()->sawPartner);
}
