/*
 * Feeds finger events into the touch library and checks what it reports: finger records, event
 * order, taps, swipes, subscriptions and who owns a press. Injected events are taken up when the
 * next frame runs, so the tests inject, call RunFrames and then look the finger up again. A lifted
 * finger stays listed for the frame it lifts in, and that is where its tap or swipe result is
 * read. Positions are screen points with y growing upwards, and distance limits grow with the
 * screen's pixel scale.
 */
#include "input_fixture.h"

#include "engine/log.h"

using Engine::Finger;
using Engine::SwipeDirection;
using Engine::Vector2;

class TouchTest : public InputTest {
protected:
    // Drives finger 0 from `start` by `travel`, spread evenly over `frames` frames after the
    // touch-down frame; it lifts at the end of the travel in the last of them.
    void DragFinger(Vector2 start, Vector2 travel, int frames)
    {
        // The touch lasts `frames` frames from down to lift. With 6 frames and a travel of 100,
        // the moves stand at 1/6 to 5/6 of the way and the lift brings the last sixth, 0.2 s after
        // the touch-down.
        touch->InjectFingerDown(0, start);
        RunFrames(1);
        for (int k = 1; k < frames; ++k) {
            // Worked out from the start each time, so rounding errors do not add up along the way.
            touch->InjectFingerMove(0, start + travel * (static_cast<float>(k) / static_cast<float>(frames)));
            RunFrames(1);
        }
        // Uses the unscaled travel, so a test can compare the finger's total travel exactly.
        touch->InjectFingerUp(0, start + travel);
        RunFrames(1);
    }
};

TEST_F(TouchTest, FingerCarriesPositionsDeltasAndAge)
{
    touch->InjectFingerDown(0, {100, 100});
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 1u);
    const Finger* f = touch->FindFinger(0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->down);
    EXPECT_TRUE(f->held);
    EXPECT_EQ(f->screenDelta, Vector2(0, 0));
    EXPECT_FLOAT_EQ(f->age, 0);

    // Two moves within one frame count as one: the later position wins, and the delta runs from
    // the previous frame's position, (130, 90) - (100, 100) = (30, -10).
    touch->InjectFingerMove(0, {120, 95});
    touch->InjectFingerMove(0, {130, 90});
    RunFrames(1);
    f = touch->FindFinger(0);
    EXPECT_FALSE(f->down);
    EXPECT_EQ(f->screenPosition, Vector2(130, 90));
    EXPECT_EQ(f->lastScreenPosition, Vector2(100, 100));
    EXPECT_EQ(f->startScreenPosition, Vector2(100, 100));
    EXPECT_EQ(f->screenDelta, Vector2(30, -10));
    EXPECT_NEAR(f->age, DT, 1e-6);

    // A frame without events still updates the record: the last position catches up and the delta
    // falls to zero, while the age grows by one more frame.
    RunFrames(1);
    f = touch->FindFinger(0);
    EXPECT_EQ(f->screenDelta, Vector2(0, 0));
    EXPECT_EQ(f->lastScreenPosition, Vector2(130, 90));
    EXPECT_NEAR(f->age, 2 * DT, 1e-6);

    // The lift brings its own position, so this frame has a delta of 150 - 130 = 20. The finger is
    // listed but no longer held, which is why HeldCount is already 0.
    touch->InjectFingerUp(0, {150, 90});
    RunFrames(1);
    f = touch->FindFinger(0);
    ASSERT_NE(f, nullptr) << "a lifted finger is listed in its lift frame";
    EXPECT_TRUE(f->up);
    EXPECT_FALSE(f->held);
    EXPECT_EQ(f->screenDelta, Vector2(20, 0));
    EXPECT_EQ(touch->HeldCount(), 0);

    // One frame after the lift the record is gone, so a pointer from FindFinger should not be kept
    // across frames.
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());
    EXPECT_EQ(touch->FindFinger(0), nullptr);
}

TEST_F(TouchTest, EventsComeInFrameOrderDownUpdateUpThenGesture)
{
    // The second frame has no input and still gives an Update, the lift frame gives Up and Tap
    // without one, and the fourth frame adds nothing.
    RecordEvents();
    touch->InjectFingerDown(0, {10, 20});
    RunFrames(1);
    RunFrames(1);
    touch->InjectFingerUp(0, {10, 20});
    RunFrames(1);
    RunFrames(1);
    const std::vector<std::string> expected
        = {"1 Down 0 (10,20)", "1 Update 0 (10,20)", "2 Update 0 (10,20)", "3 Up 0 (10,20)", "3 Tap 0 (10,20)"};
    EXPECT_EQ(journal, expected);
}

TEST_F(TouchTest, FingerDownAndUpWithinOneFrameIsSeenOnce)
{
    // A touch shorter than a frame must not get lost: all its events, including one Update, come
    // in frame 1, and it still counts as a tap.
    RecordEvents();
    touch->InjectFingerDown(2, {50, 60});
    touch->InjectFingerUp(2, {50, 60});
    RunFrames(1);
    const std::vector<std::string> expected
        = {"1 Down 2 (50,60)", "1 Update 2 (50,60)", "1 Up 2 (50,60)", "1 Tap 2 (50,60)"};
    EXPECT_EQ(journal, expected);
}

TEST_F(TouchTest, TapNeedsAShortTouchThatStaysPut)
{
    struct Case {
        const char* what;
        Vector2 travel;  // where the finger goes half-way, then it comes back to the start
        bool comeBack;
        int frames;  // frames from touch-down to lift
        bool tap;
    };
    // At 1/30 s a frame, 7 frames (about 0.23 s) are still a tap and 9 frames (0.3 s) are not. A
    // travel of 12 points passes and 20 fails. The drag that comes back ends where it began and is
    // refused all the same, so the farthest point counts and not the net travel.
    const Case cases[] = {
        {"still, one frame", {0, 0}, false, 1, true},
        {"small move", {10, 0}, false, 2, true},
        {"at the move limit", {12, 0}, false, 2, true},
        {"drag", {20, 0}, false, 2, false},
        {"drag that comes back", {0, 30}, true, 4, false},
        {"still but long", {0, 0}, false, 9, false},
        {"still, just in time", {0, 0}, false, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, because finger 0 is still listed from the lift of the case
        // before.
        Make({540, 960, 1});
        int taps = 0;
        auto sub = touch->OnFingerTap([&](const Finger&) { ++taps; });
        Vector2 start{200, 300};
        touch->InjectFingerDown(0, start);
        RunFrames(1);
        for (int k = 1; k < c.frames; ++k) {
            // With 4 frames the finger is away for k = 1 and 2 and back at the start for k = 3.
            bool back = c.comeBack && k > c.frames / 2;
            touch->InjectFingerMove(0, back ? start : start + c.travel);
            RunFrames(1);
        }
        touch->InjectFingerUp(0, c.comeBack ? start : start + c.travel);
        RunFrames(1);
        EXPECT_EQ(taps, c.tap ? 1 : 0);
        // The last frame run was the lift frame, so the finger can still be found.
        ASSERT_NE(touch->FindFinger(0), nullptr);
        EXPECT_EQ(touch->FindFinger(0)->tap, c.tap);
    }
}

TEST_F(TouchTest, SwipeDirectionDistanceAndTimeTable)
{
    struct Case {
        const char* what;
        Engine::ScreenSize screen;
        Vector2 travel;  // screen points, y up
        int frames;      // 1/30 s each
        SwipeDirection expected;
    };
    // At scale 1 a travel of 59 is too short and 61 is enough. The limit is on the length of the
    // travel, so (40, 40), about 57 long, fails. The larger axis gives the direction, and equal
    // axes count as vertical. On the screen of twice the size 100 is too short and 130 enough. As
    // for time, 14 frames (about 0.47 s) pass and 20 frames (about 0.67 s) do not.
    const Case cases[] = {
        {"left", {540, 960, 1}, {-100, 0}, 6, SwipeDirection::Left},
        {"right", {540, 960, 1}, {100, 0}, 6, SwipeDirection::Right},
        {"up (y grows upwards)", {540, 960, 1}, {0, 100}, 6, SwipeDirection::Up},
        {"down", {540, 960, 1}, {0, -100}, 6, SwipeDirection::Down},
        {"too short", {540, 960, 1}, {59, 0}, 6, SwipeDirection::None},
        {"just long enough", {540, 960, 1}, {61, 0}, 6, SwipeDirection::Right},
        {"too short though diagonal", {540, 960, 1}, {40, 40}, 6, SwipeDirection::None},
        {"mostly right", {540, 960, 1}, {80, -60}, 6, SwipeDirection::Right},
        {"mostly down", {540, 960, 1}, {-50, -90}, 6, SwipeDirection::Down},
        {"a tie counts as vertical", {540, 960, 1}, {70, 70}, 6, SwipeDirection::Up},
        {"slow but in time", {540, 960, 1}, {200, 0}, 14, SwipeDirection::Right},
        {"too slow", {540, 960, 1}, {200, 0}, 20, SwipeDirection::None},
        {"large screen: too short", {1080, 1920, 1}, {100, 0}, 6, SwipeDirection::None},
        {"large screen: long enough", {1080, 1920, 1}, {0, -130}, 6, SwipeDirection::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.screen);
        std::vector<SwipeDirection> swipes;
        int ups = 0;
        // One handler hears swipes of every direction and the other only those going up, so the
        // same drag checks both the event and its filter.
        auto any = touch->OnFingerSwipe([&](const Finger& f) { swipes.push_back(f.swipe); });
        auto up = touch->OnFingerSwipe(SwipeDirection::Up, [&](const Finger&) { ++ups; });
        DragFinger({270, 480}, c.travel, c.frames);
        const Finger* f = touch->FindFinger(0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->swipe, c.expected);
        // The travel is reported even where no swipe was recognised.
        EXPECT_EQ(f->swipeScreenDelta, c.travel);
        EXPECT_EQ(swipes.size(), c.expected == SwipeDirection::None ? 0u : 1u);
        EXPECT_EQ(ups, c.expected == SwipeDirection::Up ? 1 : 0);
    }
}

TEST_F(TouchTest, ThresholdsScaleWithTheScreen)
{
    EXPECT_FLOAT_EQ(touch->PixelScale(), 1);
    Make({1080, 1920, 1});
    EXPECT_FLOAT_EQ(touch->PixelScale(), 2);
    Make({1080, 2400, 1});  // a taller phone: its width decides
    EXPECT_FLOAT_EQ(touch->PixelScale(), 2);
    // A given dpi takes the place of the screen size: this screen had scale 1 above and now has 2.
    Make({540, 960, 1}, Engine::TouchSettings{.screenDpi = 480});
    EXPECT_FLOAT_EQ(touch->PixelScale(), 2);
    // At scale 2 a movement of 20 still counts as a tap, though at scale 1 it was a drag; the
    // swipe distance doubles in the same way, so 100 fails and 130 passes.
    EXPECT_TRUE(touch->IsTap(20, 0.1f));
    EXPECT_FALSE(touch->IsTap(30, 0.1f));
    EXPECT_EQ(touch->ClassifySwipe({100, 0}, 0.1f), SwipeDirection::None);
    EXPECT_EQ(touch->ClassifySwipe({130, 0}, 0.1f), SwipeDirection::Right);
}

TEST_F(TouchTest, SubscriptionsEndWithTheirHandles)
{
    int downs = 0;
    {
        auto sub = touch->OnFingerDown([&](const Finger&) { ++downs; });
        touch->InjectFingerDown(0, {1, 1});
        RunFrames(1);
        EXPECT_EQ(downs, 1);
        // Moving the handle passes the subscription on without ending or doubling it: the next
        // touch raises the count from 1 to 2. It ends with `moved` at the closing brace, so finger
        // 3 is not counted.
        Engine::InputSubscription moved = std::move(sub);
        EXPECT_FALSE(
            sub.Active());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): the moved-from state is tested
        EXPECT_TRUE(moved.Active());
        touch->InjectFingerDown(1, {2, 2});
        RunFrames(1);
        EXPECT_EQ(downs, 2);
    }
    touch->InjectFingerDown(3, {3, 3});
    RunFrames(1);
    EXPECT_EQ(downs, 2);

    // A handler may end its own and others' subscriptions while the event runs.
    Engine::InputSubscription second;
    int firstCalls = 0, secondCalls = 0;
    // `second` is declared before this handler, which holds it by reference, and filled in
    // afterwards. The handlers run in the order they subscribed, so the first ends the second
    // before its turn, and the second must be skipped in the very event that is running.
    Engine::InputSubscription first = touch->OnFingerDown([&](const Finger&) {
        ++firstCalls;
        second.Reset();
    });
    second = touch->OnFingerDown([&](const Finger&) { ++secondCalls; });
    touch->InjectFingerDown(4, {4, 4});
    RunFrames(1);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);

    // A subscription may outlive the library.
    Engine::InputSubscription late = touch->OnFingerUp([](const Finger&) {});
    // Both `late` and `first` are still subscribed when the library is destroyed, and ending them
    // afterwards has to work.
    touch.reset();
    late.Reset();
    first.Reset();
    EXPECT_FALSE(late.Active());
}

TEST_F(TouchTest, AFailingHandlerIsLoggedAndTheOthersStillRun)
{
    Engine::LogCapture log;
    int calls = 0;
    // The throwing handler subscribes first, so the other one is reached only if the exception is
    // caught for each handler separately.
    auto bad = touch->OnFingerDown([](const Finger&) { throw std::runtime_error("boom"); });
    auto good = touch->OnFingerDown([&](const Finger&) { ++calls; });
    touch->InjectFingerDown(0, {1, 1});
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TouchTest, SwitchedOffTheLibraryListsAndCallsNothing)
{
    RecordEvents();
    touch->InjectFingerDown(0, {5, 5});
    RunFrames(1);
    // The list empties at once, without waiting for a frame, and the held finger gets no Up event,
    // as the journal at the end shows.
    touch->SetEnabled(false);
    EXPECT_TRUE(touch->Fingers().empty());
    // Events injected while the library is off are dropped, not kept for later: finger 1 does not
    // appear after it is switched on again.
    touch->InjectFingerMove(0, {9, 9});
    touch->InjectFingerDown(1, {7, 7});
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());

    touch->SetEnabled(true);
    touch->InjectFingerUp(0, {9, 9});  // went down before: not followed any more
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());
    const std::vector<std::string> expected = {"1 Down 0 (5,5)", "1 Update 0 (5,5)"};
    EXPECT_EQ(journal, expected);
}

TEST_F(TouchTest, GuiHitTestMarksFingersThatStartOnTheInterface)
{
    // The hit test looks only at the height, so finger 0 at y 950 is over the interface and finger
    // 1 at y 100 is not.
    touch->SetGuiHitTest([](Vector2 p) { return p.y > 900; });
    touch->InjectFingerDown(0, {100, 950});
    touch->InjectFingerDown(1, {100, 100});
    RunFrames(1);
    EXPECT_TRUE(touch->FindFinger(0)->startedOverGui);
    EXPECT_FALSE(touch->FindFinger(1)->startedOverGui);
}

TEST_F(TouchTest, GesturesUseUnscaledTimeSoTheyWorkWhilePaused)
{
    Engine::Time::SetTimeScale(0);
    int swipes = 0;
    auto sub = touch->OnFingerSwipe(SwipeDirection::Up, [&](const Finger&) { ++swipes; });
    DragFinger({270, 300}, {0, 200}, 6);
    EXPECT_EQ(swipes, 1);
    // The time scale is shared by the whole process, so it has to be put back for the tests that
    // follow.
    Engine::Time::SetTimeScale(1);
}

TEST_F(TouchTest, APressBelongsToTheTopmostLayerThatTakesItUntilItLifts)
{
    // The overlay's layer reads this by reference, so flipping it opens or closes the overlay
    // without touching the layer.
    bool overlayUp = false;
    touch->SetGuiHitTest([](Vector2 p) { return p.y > 900; });  // a bar of controls at the top
    // The returned object carries the layer's id and the subscription that keeps the layer alive,
    // so it has to stay in scope while the cases run.
    Engine::Touch::PressLayer overlay
        = touch->AddPressLayer(Engine::Touch::OVERLAY_LAYER, [&](Vector2) { return overlayUp; });
    Engine::Touch::PressLayer panel
        = touch->AddPressLayer(Engine::Touch::PANEL_LAYER, [](Vector2 p) { return p.x < 50; });
    ASSERT_NE(overlay.id, panel.id);

    struct Case {
        const char* name;
        Vector2 at;
        bool overlayUp;
        int owner;
    };
    // The point (10, 950) lies on both the panel and the interface, and the panel wins; with the
    // overlay up all three would take it, and the overlay wins.
    const std::vector<Case> cases = {
        {"world", {270, 300}, false, Finger::WORLD},
        {"interface", {270, 950}, false, Finger::INTERFACE},
        {"panel over the interface", {10, 950}, false, panel.id},
        {"overlay over everything", {10, 950}, true, overlay.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlayUp = c.overlayUp;
        touch->InjectFingerDown(0, c.at);
        RunFrames(1);
        ASSERT_NE(touch->FindFinger(0), nullptr);
        EXPECT_EQ(touch->FindFinger(0)->owner, c.owner);
        EXPECT_EQ(touch->FindFinger(0)->ReachesWorld(), c.owner == Finger::WORLD);
        EXPECT_EQ(touch->FingersOwnedBy(c.owner).size(), 1u);
        // The owner keeps it wherever it goes, and whatever opens meanwhile.
        overlayUp = !overlayUp;
        touch->InjectFingerMove(0, {270, 950});
        RunFrames(1);
        EXPECT_EQ(touch->FindFinger(0)->owner, c.owner);
        // The finger lifts at a point inside the panel, so a test of ownership by position would
        // give a different answer here.
        touch->InjectFingerUp(0, {10, 300});
        RunFrames(1);
        EXPECT_EQ(touch->FindFinger(0)->owner, c.owner);
        // The fixture is not rebuilt between cases, so one more frame clears the lifted finger
        // before finger 0 goes down again.
        RunFrames(1);
    }

    // A layer that ends takes nothing more.
    overlayUp = true;
    EXPECT_TRUE(touch->HasPressLayer(overlay.id));
    overlay.subscription.Reset();
    EXPECT_FALSE(touch->HasPressLayer(overlay.id));
    // The overlay would still say yes to this press, but its layer is gone. The point misses the
    // panel and the interface too, so the press reaches the world.
    touch->InjectFingerDown(0, {270, 300});
    RunFrames(1);
    EXPECT_TRUE(touch->FindFinger(0)->ReachesWorld());
}
