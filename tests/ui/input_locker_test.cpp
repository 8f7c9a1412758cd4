// The input locker around the hero's fall and finish animations: it takes every press and draws
// nothing, so dying or winning does not read as loading.

#include "screen_fixture.h"

#include "ui/interface_builder.h"
#include "ui/ui_locker.h"

#include "engine/image.h"
#include "engine/ui_hit_tester.h"

#include <vector>

namespace {

using Core::Notifications::NotificationType;

class InputLockerTest : public ScreenTests::ScreenFixture {
protected:
    // The pixels of the screen's middle, where a spinner would be.
    std::vector<Uint32> Middle()
    {
        std::vector<Uint32> pixels;
        SDL_Surface* f = Draw();
        if (!f) return pixels;
        for (int y = f->h / 2 - 80; y < f->h / 2 + 80; ++y)
            for (int x = f->w / 2 - 80; x < f->w / 2 + 80; ++x)
                pixels.push_back(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(f->pixels) + y * f->pitch)[x]);
        return pixels;
    }
};

TEST_F(InputLockerTest, TheLockerTakesEveryPressAndDrawsNothing)
{
    auto* sky
        = UI::Build::Stretched(dialogs->GetScreensRootTransform(), "Sky")->GetGameObject().AddComponent<Engine::Image>();
    sky->picture = "background/sky_low";
    sky->raycastTarget = false;  // the game world, not a control
    RunFrames(1);
    const std::vector<Uint32> before = Middle();
    ASSERT_FALSE(before.empty());

    // The fall (or the finish) blocks the interface while its animation plays.
    Core::App::Instance->Dispatch(NotificationType::UiBlockingOperationStart);
    RunFrames(1);
    ASSERT_NE(dialogs->Locker(), nullptr);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Middle(), before) << "nothing drawn over the game";
        RunFrames(1);
    }
    Engine::Vector2 middle{static_cast<float>(frame->w) / 2, static_cast<float>(frame->h) / 2};
    EXPECT_NE(Engine::UiHitTester::Raycast(middle), nullptr) << "a press there is the locker's";
    Core::App::Instance->Dispatch(NotificationType::UiBlockingOperationEnd);
    RunFrames(1);
    EXPECT_EQ(Engine::UiHitTester::Raycast(middle), nullptr);
}

}  // namespace

namespace {

using Core::Notifications::UiBlockingNotificationParams;

void Block(NotificationType type, const char* description)
{
    Core::App::Instance->Dispatch(type, std::make_shared<UiBlockingNotificationParams>(description));
}

TEST_F(InputLockerTest, AWaitOnSomethingOutsideShowsTheWheelAfterHalfASecond)
{
    // The game's own animations (no description) never show it.
    Core::App::Instance->Dispatch(NotificationType::UiBlockingOperationStart);
    AdvanceSeconds(1);
    EXPECT_FALSE(dialogs->IsWheelLoaderShown());

    Block(NotificationType::UiBlockingOperationStart, "Waiting for the ad");
    AdvanceSeconds(0.4);
    EXPECT_FALSE(dialogs->IsWheelLoaderShown()) << "a short wait shows nothing";
    AdvanceSeconds(0.2);
    EXPECT_TRUE(dialogs->IsWheelLoaderShown());
    ASSERT_NE(dialogs->GetLoaderRootTransform(), nullptr);

    // Something full-screen on top (the ad itself): the wheel goes and the wait starts anew.
    Engine::Time::HoldGameTime();
    RunFrames(1);
    EXPECT_FALSE(dialogs->IsWheelLoaderShown());
    Engine::Time::ReleaseGameTime();
    AdvanceSeconds(0.3);
    EXPECT_FALSE(dialogs->IsWheelLoaderShown());

    Block(NotificationType::UiBlockingOperationEnd, "Waiting for the ad");
    AdvanceSeconds(1);
    EXPECT_FALSE(dialogs->IsWheelLoaderShown());
    EXPECT_NE(dialogs->Locker(), nullptr) << "the animation's block still holds";
    Core::App::Instance->Dispatch(NotificationType::UiBlockingOperationEnd);
    RunFrames(1);
    EXPECT_EQ(dialogs->Locker(), nullptr);
}

}  // namespace
