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
