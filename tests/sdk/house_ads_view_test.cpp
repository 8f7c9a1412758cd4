/*
 * Checks the ads from the outside, by comparing single pixels of captured frames and by queueing
 * pointer events, with the SDK's own state queries beside them. SetUp opens the renderer and the
 * input first, then creates the SDK, subscribes the counters to its events and lets the
 * initialisation delay run out. A test asks for an ad, runs frames so that it can load and appear,
 * and then taps it or reads a pixel. The number of frames run between two steps therefore matters
 * as much as the steps themselves.
 */
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"
#include "sdk/ads/house_ads_sdk.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace Sdk::Ads;

// The house ads drawn by the real renderer and driven by real (injected) pointer input, on the
// headless stage with frames of 0.1 s.
class HouseAdsViewTest : public TestFakes::HeadlessStage {
protected:
    HouseAdsViewTest()
        : HeadlessStage({.frameStep = 0.1})
    {
    }
    void SetUp() override
    {
        Engine::RendererSettings settings;
        settings.artFolder = std::filesystem::path(SKYHOP_SOURCE_DIR) / "assets" / "art";
        OpenRenderer(settings);
        OpenInput();
        HouseAdsSettings s;
        s.initDelaySeconds = 0.1f;
        s.interstitial = {1.0f, 0.1f, HouseAdFailure::None, 2.0f};
        s.banner = {1.0f, 0.1f, HouseAdFailure::None, 0.0f};
        sdk = std::make_unique<HouseAdsSdk>(s);
        sdk->Events().interstitialHidden.Add([this](const std::string&) { ++hidden; });
        sdk->Events().interstitialClicked.Add([this](const std::string&) { ++clicked; });
        sdk->InitializeSdk();
        // Three frames of 0.1 s make 0.3 s, more than the 0.1 s initialisation delay, so a test
        // body starts after it.
        RunFrames(3);
    }
    void TearDown() override
    {
        // Fixture members are destroyed only after TearDown, so without this reset the SDK would
        // outlive the world closed on the next line.
        sdk.reset();
        CloseWorld();
    }
    // A tap at a point in target pixels (y down), as the screen reports it (y up).
    void Tap(Engine::Vector2 target)
    {
        // The target is 960 pixels high: a point at y 100 from the top is reported at 860 from the
        // bottom.
        Engine::Vector2 screen{target.x, 960 - target.y};
        input->QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Down, screen});
        RunFrames(1, 0.02);
        input->QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Up, screen});
        RunFrames(1, 0.02);
    }
    Uint32 Pixel(int x, int y)
    {
        // A new frame is drawn first, so the pixel shows the present state and not the last frame
        // run.
        renderer->DrawFrame(false);
        SDL_Surface* frame = renderer->CaptureFrame();
        EXPECT_NE(frame, nullptr);
        if (!frame) return 0;
        // The pitch is in bytes and a pixel takes four, so the division gives the row length in
        // pixels, including any padding at the end of a row.
        Uint32 value = static_cast<Uint32*>(frame->pixels)[y * (frame->pitch / 4) + x];
        SDL_FreeSurface(frame);
        return value;
    }

    std::unique_ptr<HouseAdsSdk> sdk;
    int hidden = 0;
    int clicked = 0;
};

TEST_F(HouseAdsViewTest, TheInterstitialCoversTheGameTakesTheInputAndClosesByItsButton)
{
    Uint32 before = Pixel(4, 480);
    sdk->LoadInterstitial("unit-i");
    RunFrames(3);
    sdk->ShowInterstitial("unit-i");
    EXPECT_TRUE(Engine::Time::GameTimeHeld()) << "the game stands still under the ad";
    // A press anywhere belongs to the ad, not to the game beneath.
    input->QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Down, {4, 480}});
    RunFrames(1, 0.02);
    // An assertion that stops the test, because the next line reads the first finger.
    ASSERT_EQ(touch->Fingers().size(), 1u);
    EXPECT_FALSE(touch->Fingers()[0].ReachesWorld());
    input->QueuePointerEvent({Engine::PointerSource::Injected, 0, Engine::PointerPhase::Up, {4, 480}});
    RunFrames(1, 0.02);
    EXPECT_TRUE(sdk->IsShowingFullscreenAd()) << "a tap on the shade does nothing";
    Uint32 shaded = Pixel(4, 480);
    EXPECT_NE(shaded, before);
    EXPECT_LT((shaded >> 16) & 0xff, 0x30u);  // the dark shade over the game

    HouseAdLayout layout = HouseAdLayout::For(AdKind::Interstitial, 540, 960);
    Tap(layout.closeButton.Center());  // the close button is not there yet
    EXPECT_TRUE(sdk->IsShowingFullscreenAd());
    Tap(layout.card.Center());
    RunFrames(1);
    EXPECT_EQ(clicked, 1);
    // Twenty frames of 0.1 s add 2 s to the time the ad has been up, after which the close button
    // must be there.
    RunFrames(20);
    ASSERT_TRUE(sdk->IsCloseButtonShown());
    Pixel(4, 480);  // draws the close button
    Tap(layout.closeButton.Center());
    EXPECT_FALSE(sdk->IsShowingFullscreenAd());
    EXPECT_FALSE(Engine::Time::GameTimeHeld());
    RunFrames(1);
    EXPECT_EQ(hidden, 1);
}

TEST_F(HouseAdsViewTest, TheBannerIsDrawnAtTheBottomCentreWhileShown)
{
    HouseAdLayout layout = HouseAdLayout::For(AdKind::Banner, 540, 960);
    int x = static_cast<int>(layout.banner.Center().x);
    int y = static_cast<int>(layout.banner.Center().y);
    // Read before the banner exists; the same pixel must differ while it is shown and return to
    // this value once it is hidden.
    Uint32 empty = Pixel(x, y);
    sdk->CreateBanner("unit-b", BannerPosition::BottomCenter);
    sdk->ShowBanner("unit-b");
    RunFrames(3);
    ASSERT_TRUE(sdk->IsBannerShown());
    EXPECT_NE(Pixel(x, y), empty);
    sdk->HideBanner("unit-b");
    EXPECT_EQ(Pixel(x, y), empty);
}

TEST_F(HouseAdsViewTest, TheDebuggerPageClosesOnATap)
{
    sdk->ShowMediationDebugger();
    // The value is not used: the call draws the page once before the tap.
    Pixel(10, 10);
    RunFrames(1);
    Tap({270, 480});
    EXPECT_FALSE(sdk->IsMediationDebuggerShown());
}

}  // namespace
