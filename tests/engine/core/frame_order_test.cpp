#include "world_fixture.h"

using Engine::GameObject;

namespace {

class Ordered : public Engine::Component {
public:
    explicit Ordered(std::vector<std::string>& j)
        : _j(j)
    {
    }
    void Start() override
    {
        _j.push_back("Start");
        StartCoroutine(Wait_co());
        StartCoroutine(End_co());
        RegisterInvokable("Delayed", [this] { _j.push_back("Invoke"); });
        Invoke("Delayed", 0);
    }
    void Update() override { _j.push_back("Update"); }
    void LateUpdate() override { _j.push_back("LateUpdate"); }

private:
    Engine::Routine Wait_co()
    {
        co_await Engine::NextFrame{};
        _j.push_back("Routine");
    }
    Engine::Routine End_co()
    {
        co_await Engine::NextFrame{};
        co_await Engine::WaitForEndOfFrame{};
        _j.push_back("EndOfFrame");
    }
    std::vector<std::string>& _j;
};

}  // namespace

// The order of one frame is what the game's timing relies on (the camera's late update sees
// physics and tweens of the same frame).
TEST_F(WorldTest, OneFrameRunsItsPhasesInOrder)
{
    std::vector<std::string>& j = journal;
    world->AddHook(Engine::FramePhase::Render, [&] { j.push_back("Render"); });
    world->AddHook(Engine::FramePhase::Tweens, [&] { j.push_back("Tweens"); });
    world->AddHook(Engine::FramePhase::Physics, [&] { j.push_back("Physics"); });
    world->AddHook(Engine::FramePhase::Input, [&] { j.push_back("Input"); });
    world->AddHook(Engine::FramePhase::EndOfFrame, [&] { j.push_back("EndHook"); });
    GameObject::Create("o")->AddComponent<Ordered>(j);

    RunFrames(1);  // first frame: Start registers the routines and the invoke
    j.clear();
    RunFrames(1);
    EXPECT_EQ(j,
        (std::vector<std::string>{
            "Input", "Physics", "Update", "Routine", "Tweens", "LateUpdate", "Render", "EndOfFrame", "EndHook"}));
}

TEST_F(WorldTest, InvokeRunsAfterRoutinesAndBeforeTweens)
{
    std::vector<std::string>& j = journal;
    world->AddHook(Engine::FramePhase::Tweens, [&] { j.push_back("Tweens"); });
    GameObject::Create("o")->AddComponent<Ordered>(j);
    RunFrames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"Start", "Update", "Invoke", "Tweens", "LateUpdate"}));
}

// A hook runs in place: what it keeps in its own state lasts from one frame to the next.
TEST_F(WorldTest, AHookKeepsItsOwnStateFromFrameToFrame)
{
    int seen = 0;
    world->AddHook(Engine::FramePhase::EndOfFrame, [&seen, count = 0]() mutable { seen = ++count; });
    RunFrames(3);
    EXPECT_EQ(seen, 3);
}

// The hooks of a phase are the ones there as it starts: one added meanwhile runs from the next
// frame, one removed meanwhile (its owner gone) runs no more, not even in that phase.
TEST_F(WorldTest, AHookAddedOrRemovedDuringAPhaseCountsFromThatMoment)
{
    std::vector<std::string>& j = journal;
    Engine::FrameHookId later{};
    bool added = false;
    world->AddHook(Engine::FramePhase::Tweens, [&] {
        j.push_back("first");
        if (!added) {
            added = true;
            world->AddHook(Engine::FramePhase::Tweens, [&] { j.push_back("added"); });
        } else {
            world->RemoveHook(later);
        }
    });
    later = world->AddHook(Engine::FramePhase::Tweens, [&] { j.push_back("later"); });
    RunFrames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"first", "later"}));
    j.clear();
    RunFrames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"first", "added"}));
}

// A hook that removes itself finishes its run.
TEST_F(WorldTest, AHookMayRemoveItself)
{
    Engine::FrameHookId self{};
    std::string note = "kept by the hook";
    std::vector<std::string> seen;
    self = world->AddHook(Engine::FramePhase::Render, [&, note] {
        world->RemoveHook(self);
        seen.push_back(note);
    });
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"kept by the hook"}));
}
