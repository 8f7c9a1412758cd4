/*
 * Plays animation clips on game objects and checks what they write to transforms and colours after
 * a known number of frames. Clips are parsed from short JSON strings, added to an Animation
 * component and started by name; RunFrames then moves time on, by a quarter of a second per frame
 * unless a step is given. The tests also cover looping, events, unscaled time and clips loaded
 * from asset files. The expected numbers follow from the keys and the time played.
 */
#include "fakes/temp_folder.h"
#include "tween_fixture.h"

#include "engine/animation.h"
#include "engine/animation_clip.h"
#include "engine/resources.h"
#include "engine/transform.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Engine::Animation;
using Engine::AnimationClip;
using Engine::GameObject;

namespace {

// A clip that fails to parse marks the test as failed but gives back an empty clip, so the caller
// never reads an empty optional.
AnimationClip ClipFrom(const char* json)
{
    auto clip = AnimationClip::FromJson(nlohmann::ordered_json::parse(json), "test");
    EXPECT_TRUE(clip) << json;
    return clip.value_or(AnimationClip{});
}

std::shared_ptr<const AnimationClip> Shared(const char* json)
{
    return std::make_shared<const AnimationClip>(ClipFrom(json));
}

// Position x rises by 2 per second while scale y climbs to 2 at half a second and returns to 1. No
// length is given, so it comes from the last key, at 1.
const char* MOVE = R"({"name": "Move", "curves": [
    {"property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
    {"property": "localScale.y", "keys": [[0, 1], [0.5, 2], [1, 1]]}]})";

}  // namespace

TEST_F(TweenTest, ClipsPlayByNameAndMoveTheTransform)
{
    GameObject* go = GameObject::Create("Trampoline");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Shared(MOVE));
    anim->AddClip(Shared(R"({"name": "Rest", "curves": [{"property": "localPosition.x", "keys": [[0, 5]]}]})"));
    ASSERT_EQ(anim->ClipCount(), 2u);
    EXPECT_FLOAT_EQ(anim->GetClip("Move")->length, 1);

    ASSERT_TRUE(anim->Play("Move"));
    EXPECT_TRUE(anim->IsPlaying("Move"));
    EXPECT_FALSE(anim->IsPlaying("Rest"));
    // One entry per quarter-second frame: after the second, at 0.5, x is 1 and y is at its peak of
    // 2. The fourth frame reaches the clip's end, so playing stops there and the last values stay.
    const float xs[] = {0.5f, 1, 1.5f, 2};
    const float ys[] = {1.5f, 2, 1.5f, 1};
    for (int i = 0; i < 4; ++i) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(go->GetTransform().LocalScale().y, ys[i]);
    }
    EXPECT_FALSE(anim->IsPlaying());
    RunFrames(1);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 2);

    // Playing again starts from the beginning.
    anim->Play("Move");
    // No frame runs between Play and this check: Play itself applies the clip's values at time 0,
    // which takes x from 2 back to 0.
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 0.5f);
    anim->Play("Rest");
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 5);
}

TEST_F(TweenTest, UnknownClipNamesAreLoggedAndIgnored)
{
    Engine::LogCapture log;
    GameObject* go = GameObject::Create("Smoke");
    auto* anim = go->AddComponent<Animation>();
    EXPECT_FALSE(anim->Play("Play"));
    EXPECT_FALSE(anim->IsPlaying());
    // The message names both the object and the clip asked for, so a misspelt name can be traced
    // to its owner.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Smoke has no clip named \"Play\""));
}

TEST_F(TweenTest, LoopingClipsWrapAndStopHolds)
{
    GameObject* go = GameObject::Create("Bubble");
    auto* anim = go->AddComponent<Animation>();
    AnimationClip clip = ClipFrom(MOVE);
    clip.wrapMode = Engine::WrapMode::Loop;
    // Both clips carry the name "Move" from their JSON, so the second argument gives each the name
    // it is played by. The clip is copied here, so changing its wrap mode below leaves "Spin"
    // looping.
    anim->AddClip(std::make_shared<const AnimationClip>(clip), "Spin");
    clip.wrapMode = Engine::WrapMode::PingPong;
    anim->AddClip(std::make_shared<const AnimationClip>(clip), "Sway");
    anim->Play("Spin");
    // Five frames are 1.25 seconds. Looping brings that to 0.25 and x to 0.5; ping-pong, below, is
    // on the way back at 0.75 and gives 1.5.
    RunFrames(5);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 0.5f);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    anim->Play("Sway");
    RunFrames(5);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 1.5f);
    anim->Stop();
    RunFrames(1);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 1.5f);
}

TEST_F(TweenTest, ClipsReachChildrenAndColourTargets)
{
    GameObject* root = GameObject::Create("Platform");
    GameObject* smoke = GameObject::Create("Smoke", root);
    GameObject* puff = GameObject::Create("Puff", smoke);
    auto* tint = puff->AddComponent<Tinted>();
    auto* anim = root->AddComponent<Animation>();
    // Paths start from the object that holds the Animation and name one child per step, so
    // "Smoke/Puff" is a grandchild of the platform.
    anim->AddClip(Shared(R"({"name": "Play", "curves": [
        {"path": "Smoke/Puff", "property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Smoke/Puff", "property": "color.g", "keys": [[0, 1], [1, 0.5]]},
        {"path": "Smoke", "property": "localRotation", "keys": [[0, 0], [1, 90]]}]})"));
    anim->Play("Play");
    // One frame of half a second puts the curves at their midpoints: alpha 0.5, green 0.75 and
    // rotation 45 degrees. Red has no curve, so it must keep its value of 1.
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(tint->color.a, 0.5f);
    EXPECT_FLOAT_EQ(tint->color.g, 0.75f);
    EXPECT_FLOAT_EQ(tint->color.r, 1);
    EXPECT_FLOAT_EQ(smoke->GetTransform().LocalRotation(), 45);

    // A missing child or colour target: one warning, the rest still plays.
    Engine::LogCapture log;
    GameObject* bare = GameObject::Create("Bare");
    auto* other = bare->AddComponent<Animation>();
    other->AddClip(Shared(R"({"name": "Fade", "curves": [
        {"property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Nobody", "property": "localScale.x", "keys": [[0, 1], [1, 0]]},
        {"property": "localPosition.y", "keys": [[0, 0], [1, 4]]}]})"));
    other->Play("Fade");
    RunFrames(2);
    EXPECT_FLOAT_EQ(bare->GetTransform().LocalPosition().y, 2);
    // Two curves have no target here, the alpha on an object without a colour component and the
    // scale of a child that does not exist, and several frames run, yet the total is one warning.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
}

TEST_F(TweenTest, ClipEventsFireAsPlayingPassesThem)
{
    GameObject* go = GameObject::Create("Enemy");
    auto* anim = go->AddComponent<Animation>();
    // There are no curves to take a length from, so the clip states its own.
    AnimationClip clip = ClipFrom(R"({"name": "Die", "length": 1, "wrap": "loop",
        "events": [{"time": 0, "name": "begin"}, {"time": 0.5, "name": "half"}]})");
    anim->AddClip(std::make_shared<const AnimationClip>(clip));
    std::vector<std::string> journal;
    anim->OnEvent([&](const std::string& name) { journal.push_back(name); });
    anim->Play("Die");
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin"}));
    RunFrames(1, 0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "half"}));
    // Time goes from 0.75 to 1.25, which wraps to 0.25. That passes the event at 0 again but not
    // yet the one at 0.5, so only "begin" is added.
    RunFrames(1, 0.5);  // across the loop's end
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "half", "begin"}));
}

TEST_F(TweenTest, UnscaledClipsPlayWhileTimeStandsStill)
{
    GameObject* scaledObject = GameObject::Create("World");
    GameObject* uiObject = GameObject::Create("Dialog");
    auto* scaled = scaledObject->AddComponent<Animation>();
    auto* ui = uiObject->AddComponent<Animation>();
    ui->unscaledTime = true;
    for (auto* a : {scaled, ui}) {
        a->AddClip(Shared(MOVE));
        a->Play("Move");
    }
    // With the scale at 0 the scaled clip stays at its first key, while the unscaled one advances
    // by the full half second and reaches x = 1.
    Engine::Time::SetTimeScale(0);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(scaledObject->GetTransform().LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(uiObject->GetTransform().LocalPosition().x, 1);
}

TEST_F(TweenTest, ClipAssetsLoadOnceAndPlayAutomatically)
{
    // The assets root is a static setting, so the old one is kept here and put back at the end,
    // before the temporary folder is removed.
    const std::filesystem::path savedRoot = Engine::Resources::AssetsRoot();
    const SkyhopTest::TempFolder temp("skyhop_animation");
    const std::filesystem::path& root = temp.Path();
    std::filesystem::create_directories(root / "animations");
    std::ofstream(root / "animations" / "lift.json")
        << R"({"curves": [{"property": "localPosition.y", "keys": [[0, 0], [2, 1]]}]})";
    std::ofstream(root / "animations" / "broken.json") << R"({"curves": 3})";
    Engine::Resources::SetAssetsRoot(root);

    auto clip = AnimationClip::Load("animations/lift.json");
    ASSERT_TRUE(clip);
    // The JSON has no name, so the clip takes the file's name without its extension. Its length of
    // 2 comes from the last key.
    EXPECT_EQ(clip->name, "lift");
    EXPECT_FLOAT_EQ(clip->length, 2);
    // Equality of the returned pointers is what shows that the second load reuses the first clip
    // instead of parsing the file again.
    EXPECT_EQ(AnimationClip::Load("animations/lift.json"), clip);
    {
        Engine::LogCapture log;
        // One file exists but has a number where the curves belong, the other does not exist. Both
        // loads return null and log one error each.
        EXPECT_FALSE(AnimationClip::Load("animations/broken.json"));
        EXPECT_FALSE(AnimationClip::Load("animations/missing.json"));
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    }

    GameObject* go = GameObject::Create("Lifter");
    auto* anim = go->AddComponent<Animation>();
    ASSERT_TRUE(anim->LoadClip("animations/lift.json"));
    // The default clip is chosen by the name it was added under, and both fields are set before
    // the first frame, which starts the clip without a call to Play. Half a second into a
    // two-second rise gives y = 0.25.
    anim->defaultClip = "lift";
    anim->playAutomatically = true;
    RunFrames(1, 0.5);
    EXPECT_TRUE(anim->IsPlaying("lift"));
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().y, 0.25f);

    Engine::Resources::SetAssetsRoot(savedRoot);
    std::filesystem::remove_all(root);
}
