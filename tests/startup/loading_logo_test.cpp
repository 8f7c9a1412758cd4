// The loading logo on its own: the displayed fill runs after the target at the authored speed
// on unscaled time and is capped by it, the bar's width follows between its authored widths,
// the target is clamped, the wait for the fill, the fade-out and survival across a scene load.

#include "startup_fixture.h"

namespace {

using namespace StartupTests;

class LoadingLogoTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        Boot();
        RunFrames(12);  // through App's start-up barriers, so the logo can be injected
        Engine::GameObject* object = Engine::Templates::Instantiate(Startup::LOADING_LOGO_TEMPLATE);
        ASSERT_NE(object, nullptr);
        logo = object->GetComponent<LoadingLogo>();
        ASSERT_NE(logo, nullptr);
        logo->loadingProgressBarSpeed = 100;  // the whole bar in 1 s
    }
    float BarWidth() const { return logo->loadingProgressBar->sizeDelta.x; }
    float WidthAt(float fill) const { return logo->_minWidth + (logo->_maxWidth - logo->_minWidth) * fill; }

    LoadingLogo* logo = nullptr;
};

TEST_F(LoadingLogoTest, StartsEmptyAndSurvivesSceneLoads)
{
    EXPECT_EQ(logo->LoadingProgress(), 0);
    EXPECT_EQ(logo->CurrentWidth(), 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(BarWidth(), logo->_minWidth);
    EXPECT_TRUE(logo->GetGameObject().SurvivesSceneLoad());
}

TEST_F(LoadingLogoTest, FillRunsAfterTheTargetAtItsSpeedAndStopsThere)
{
    struct Case {
        float target;
        int frames;       // at 1/30 s
        float displayed;  // expected fill afterwards
    };
    // Each row continues from the one before.
    const Case cases[] = {
        {0.5f, 6, 0.2f},   // 0.2 s at 100 %/s
        {0.5f, 30, 0.5f},  // capped at the target
        {1.0f, 3, 0.6f},
        {0.3f, 1, 0.3f},   // a lower target lowers the fill at the next frame
        {1.5f, 60, 1.0f},  // targets are clamped to 0..1
        {-1.0f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        logo->SetLoadingProgress(c.target);
        RunFrames(c.frames);
        EXPECT_NEAR(logo->CurrentWidth(), c.displayed, 1e-4) << "target " << c.target;
        EXPECT_NEAR(BarWidth(), WidthAt(c.displayed), 1e-2) << "target " << c.target;
    }
}

TEST_F(LoadingLogoTest, FillsOnUnscaledTimeAndKeepsItsHeight)
{
    const float height = logo->loadingProgressBar->sizeDelta.y;
    Engine::Time::SetTimeScale(0);
    logo->SetLoadingProgress(1);
    RunFrames(15);
    EXPECT_NEAR(logo->CurrentWidth(), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(logo->loadingProgressBar->sizeDelta.y, height);
}

TEST_F(LoadingLogoTest, WaitForProgressEndsOnceTheFillHasReachedTheTarget)
{
    logo->SetLoadingProgress(0.4f);
    int framesWaited = -1;
    auto* waiter = Engine::GameObject::Create("Waiter")->AddComponent<Engine::CanvasGroup>();
    waiter->StartCoroutine([](LoadingLogo* l, int& frames) -> Engine::Routine {
        int start = Engine::Time::FrameCount();
        co_await l->WaitForProgress();
        frames = Engine::Time::FrameCount() - start;
    }(logo, framesWaited));
    RunFrames(10);
    EXPECT_EQ(framesWaited, -1);
    RunFrames(4);
    // 0.4 of the bar at 100 %/s is 12 frames of 1/30 s (13 when the sum rounds down).
    EXPECT_NEAR(framesWaited, 12, 1);
}

TEST_F(LoadingLogoTest, FadeOutTakesAThirdOfASecond)
{
    bool done = false;
    auto* waiter = Engine::GameObject::Create("Waiter")->AddComponent<Engine::CanvasGroup>();
    waiter->StartCoroutine([](LoadingLogo* l, bool& finished) -> Engine::Routine {
        co_await l->FadeOut();
        finished = true;
    }(logo, done));
    RunFrames(5);
    EXPECT_GT(logo->fadeGroup->alpha, 0);
    EXPECT_LT(logo->fadeGroup->alpha, 1);
    EXPECT_FALSE(done);
    RunFrames(6);
    EXPECT_FLOAT_EQ(logo->fadeGroup->alpha, 0);
    EXPECT_TRUE(done);
}

}  // namespace
