// The victory dialog: opened at once without a shroud and without pausing the game, its card
// fading in on game time while the hero's copy flies to its spot, the won stars popping in
// (none, some or all), the next button loading one level however often it is tapped, and the
// rate-us request only when the player data allows it at the moment of the tap.

#include "screen_fixture.h"

#include "ui/victory_dialog.h"

#include "core/services/i_preferences_service.h"

#include "engine/camera.h"
#include "engine/sprite_renderer.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::VictoryDialog;
using UI::VictoryDialogData;
using UI::ViewName;

// Every test here opens the dialog with these options. Without an opening animation or a shroud,
// what the tests measure is the dialog's own fade and flight.
constexpr auto VICTORY_OPTIONS = UI::ViewCreationOptions::DisplayWithoutAnimation | UI::ViewCreationOptions::NoShroud;

// Opens the dialog with chosen data and, for the flight tests, sets up a hero for its copy to
// start from.
class VictoryDialogTest : public ScreenFixture {
protected:
    // `level` counts from 0, so 4 is shown as "Level 5". Without a sprite there is no hero in the
    // data, which is enough for the tests of the fade, stars and buttons.
    VictoryDialog* OpenVictory(int stars, int level, Engine::SpriteRenderer* sprite = nullptr)
    {
        return Open<VictoryDialog>(ViewName::VictoryDialog, VictoryDialogData{stars, level, sprite}, VICTORY_OPTIONS);
    }
    // A camera with a 16-unit view and the hero at (2, -4) under it.
    Engine::SpriteRenderer* HeroInView(Engine::Camera*& camera)
    {
        // The camera goes back through the reference because the tests need it to work out the
        // hero's place on screen. orthographicSize is half the height of the view, so 8 gives 16
        // units, and a hero at y = -4 stands at (-4 + 8) / 16 = 0.25 of the height from the
        // bottom.
        Engine::GameObject* cameraObject = Engine::GameObject::Create("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->orthographicSize = 8;
        Engine::GameObject* hero = Engine::GameObject::Create("Hero");
        hero->GetTransform().SetLocalPosition({2, -4});
        auto* sprite = hero->AddComponent<Engine::SpriteRenderer>();
        sprite->sprite = Engine::Sprite("hero/body", 100);
        RunFrames(1);
        return sprite;
    }
};

TEST_F(VictoryDialogTest, NeverPausesTheGameSoItsFadeOnGameTimeCompletes)
{
    VictoryDialog* view = OpenVictory(2, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->DispatchPause());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // The dialog is the only child of its root; a shroud would make two.
    EXPECT_EQ(dialogs->GetDialogsRootTransform()->GetTransform().ChildCount(), 1u) << "no shroud";
    EXPECT_NEAR(view->_uiGroup->alpha, 0.0f, 0.05f);
    // Half a second in, the card must be about half visible, and after 1.1 seconds fully so. The
    // wide limits in the middle leave room for the curve and the frame steps, while the end value
    // has to be exactly 1.
    AdvanceSeconds(0.5);
    EXPECT_GT(view->_uiGroup->alpha, 0.3f);
    EXPECT_LT(view->_uiGroup->alpha, 0.7f);
    AdvanceSeconds(0.6);
    EXPECT_EQ(view->_uiGroup->alpha, 1.0f);
    EXPECT_EQ(view->_starCounter->Text(), "2/3");
    EXPECT_EQ(view->_levelCounter->GetComponent<Engine::Label>()->Text(), "Level 5");
}

TEST_F(VictoryDialogTest, TheFadeWaitsWhileGameTimeStandsStill)
{
    VictoryDialog* view = OpenVictory(1, 0);
    ASSERT_NE(view, nullptr);
    // Stopped only after the dialog has opened. Two seconds would be ample for the whole fade if
    // it ran on real time.
    Engine::Time::SetTimeScale(0);
    AdvanceSeconds(2);
    EXPECT_NEAR(view->_uiGroup->alpha, 0.0f, 0.05f) << "the fade steps on scaled game time";
    Engine::Time::SetTimeScale(1);
    // The fade still has to run in full once time moves again, so this wait is longer than its
    // length.
    AdvanceSeconds(1.2);
    EXPECT_EQ(view->_uiGroup->alpha, 1.0f);
}

// Number of stars won and the counter text expected for it.
struct StarsCase {
    int stars;
    const char* counter;
};

class VictoryStars : public VictoryDialogTest, public ::testing::WithParamInterface<StarsCase> { };

// Runs once per case and follows the stars from hidden, through the fade, to their final size.
TEST_P(VictoryStars, PopInOnlyTheWonStarsAfterTheFade)
{
    const StarsCase c = GetParam();
    VictoryDialog* view = OpenVictory(c.stars, 2);
    ASSERT_NE(view, nullptr);
    // Fatal on purpose: the loop below indexes the stars 0 to 2.
    ASSERT_EQ(view->_wonStars.size(), 3u);
    for (const auto& star : view->_wonStars) EXPECT_FALSE(star->GetGameObject().ActiveSelf()) << "hidden while fading";
    // Still in the middle of the fade, so the stars may not have been shown yet. The three seconds
    // after it cover the rest of the fade and the stars popping in.
    AdvanceSeconds(0.5);
    EXPECT_FALSE(view->StarsShown());
    AdvanceSeconds(3);
    EXPECT_TRUE(view->StarsShown());
    EXPECT_EQ(view->_starCounter->Text(), c.counter);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Engine::RectTransform* star = view->_wonStars[static_cast<std::size_t>(i)].Get();
        // Stars fill from the first: with one won, index 0 is active while 1 and 2 stay hidden.
        // With none won, StarsShown must still turn true.
        EXPECT_EQ(star->GetGameObject().ActiveSelf(), i < c.stars);
        if (i < c.stars) {
            EXPECT_NEAR(star->GetTransform().LocalScale().x, 1.0f, 1e-4f);
        }
    }
}

// The last argument names the cases Stars0, Stars1 and Stars3 in the test output.
INSTANTIATE_TEST_SUITE_P(Stars, VictoryStars,
    ::testing::Values(StarsCase{0, "0/3"}, StarsCase{1, "1/3"}, StarsCase{3, "3/3"}),
    [](const auto& info) { return "Stars" + std::to_string(info.param.stars); });

TEST_F(VictoryDialogTest, NextTappedTwiceLoadsOneLevel)
{
    VictoryDialog* view = OpenVictory(3, 0);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(1.2);
    // The dialog may be destroyed once its close has run, and a raw pointer could not tell. The
    // weak reference guards the later tap and proves at the end that the dialog is gone.
    Engine::WeakRef<VictoryDialog> weak(view);
    Tap(*view->nextButton);
    EXPECT_TRUE(view->CloseStarted());
    // A click that arrives after the close has started. It must not send a second LoadNextLevel.
    view->OnNextButtonClick();
    if (weak) Tap(*view->nextButton);
    AdvanceSeconds(1);
    EXPECT_EQ(Count(NotificationType::LoadNextLevel), 1u);
    EXPECT_FALSE(weak) << "closed and gone";
}

TEST_F(VictoryDialogTest, AsksForARatingOnlyWhenThePlayerDataAllowsItAtTheTap)
{
    VictoryDialog* first = OpenVictory(3, 0);
    ASSERT_NE(first, nullptr);
    // The first half of the test means something only if fresh player data does not yet allow the
    // request.
    ASSERT_FALSE(playerData->CanShowRateUs());
    first->OnNextButtonClick();
    EXPECT_EQ(Requested(ViewName::RateUsDialog), 0u);
    // Gives the first dialog time to close before another of the same name is opened.
    AdvanceSeconds(1);

    // Three levels won: the rate-us request follows the next level.
    for (int level = 0; level < 3; ++level) {
        // Picks the level that is then completed with three stars, so levels 0, 1 and 2 are won in
        // turn.
        playerData->SetLastLevel(level);
        playerData->CompleteCurrentLevel(3);
    }
    ASSERT_TRUE(playerData->CanShowRateUs());
    VictoryDialog* second = OpenVictory(3, 2);
    ASSERT_NE(second, nullptr);
    second->OnNextButtonClick();
    // Compares the whole list, so the order is fixed too: the next level is requested first and
    // the rating dialog after it. Open cleared `sent`, so the request for the victory dialog
    // itself is not in it.
    EXPECT_EQ(Types(), (std::vector<NotificationType>{NotificationType::LoadNextLevel, NotificationType::ShowView}));
    EXPECT_EQ(Requested(ViewName::RateUsDialog), 1u);
}

TEST_F(VictoryDialogTest, TheHerosCopyStartsOverTheHeroAndLandsOnItsTarget)
{
    Engine::Camera* camera = nullptr;
    Engine::SpriteRenderer* sprite = HeroInView(camera);

    VictoryDialog* view = OpenVictory(2, 0, sprite);
    ASSERT_NE(view, nullptr);
    // Where the hero is on screen, in the dialog root's units from its centre.
    const Engine::Vector2 viewport = camera->WorldToViewportPoint({2, -4});
    // Viewport positions run from 0 to 1 from the bottom left, while the copy is placed from the
    // centre of the root. Multiplying by the size and taking off half converts them: 0.25 of a
    // root 960 high is 240 - 480 = -240, before `_yOffset` is added.
    const Engine::Vector2 root = dialogs->DialogsRootSize();
    const Engine::Vector2 start{viewport.x * root.x - root.x / 2, viewport.y * root.y - root.y / 2 + view->_yOffset};
    EXPECT_NEAR(view->_player->anchoredPosition.x, start.x, 12);
    EXPECT_NEAR(view->_player->anchoredPosition.y, start.y, 12);
    // 0.96 world units of a 16-unit view on a 960-pixel screen: 57.6 pixels, in canvas units.
    const float scale = view->_player->GetCanvas()->ScaleFactor();
    // Dividing by the scale factor turns pixels into canvas units: 57.6 pixels stay 57.6 at a
    // scale of 1 and become 28.8 at a scale of 2.
    EXPECT_NEAR(VictoryDialog::GetSpriteHeightInPixels(*sprite, *camera, scale), 0.96f / 16 * 960 / scale, 0.01f);

    // Long enough for the flight to end. The width is compared as well, because the copy also has
    // to take on the size of its target.
    AdvanceSeconds(1.3);
    EXPECT_NEAR(view->_player->anchoredPosition.x, view->_target->anchoredPosition.x, 0.01f);
    EXPECT_NEAR(view->_player->anchoredPosition.y, view->_target->anchoredPosition.y, 0.01f);
    EXPECT_NEAR(view->_player->sizeDelta.x, view->_target->sizeDelta.x, 0.01f);
}

TEST_F(VictoryDialogTest, WithReducedMotionTheHerosCopyFadesInAtItsPlace)
{
    // Stored before the dialog opens, so the setting already holds when the dialog decides how to
    // bring in the copy.
    Core::App::Get<Core::Services::IPreferencesService>()->SetBool("reduced_motion", true);
    Engine::Camera* camera = nullptr;
    Engine::SpriteRenderer* sprite = HeroInView(camera);

    VictoryDialog* view = OpenVictory(2, 0, sprite);
    ASSERT_NE(view, nullptr);
    auto* picture = view->_player->GetComponent<Engine::Image>();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(view->_rays);
    float rays = view->_rays->GetTransform().LocalRotation();
    // Below any real alpha, so the first comparison in the loop passes.
    float lastAlpha = -1;
    // Checked on every frame, not only at the end: a short flight would show as a distance from
    // the target, and a flicker as an alpha lower than the frame before.
    for (int frame = 0; frame < 40; ++frame) {
        RunFrames(1);
        EXPECT_NEAR(view->_player->anchoredPosition.x, view->_target->anchoredPosition.x, 0.01f) << "never flies";
        EXPECT_NEAR(view->_player->anchoredPosition.y, view->_target->anchoredPosition.y, 0.01f);
        EXPECT_GE(picture->color.a, lastAlpha) << "it fades in";
        lastAlpha = picture->color.a;
    }
    EXPECT_NEAR(picture->color.a, 1, 1e-3f);
    EXPECT_EQ(view->_rays->GetTransform().LocalRotation(), rays) << "the rays stand still";
    // Keeps the greatest scale seen on any star in any frame. A star that swelled to 1.1 and
    // settled back would leave 1.1 here, while a result near 1 also proves that at least one star
    // reached full size.
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        for (const auto& star : view->_wonStars)
            if (star) largest = std::max(largest, star->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(largest, 1, 1e-3f) << "the stars grow in without overshooting";
}

TEST_F(VictoryDialogTest, TheShroudTapDoesNothing)
{
    VictoryDialog* view = OpenVictory(1, 0);
    ASSERT_NE(view, nullptr);
    // Called directly, because the dialog is opened without a shroud that could be tapped. Only
    // the next button may start the close, so a stray tap beside the card must leave it open.
    view->OnShroudClicked();
    EXPECT_FALSE(view->CloseStarted());
}

}  // namespace
