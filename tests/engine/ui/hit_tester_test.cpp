// The pointer-hit tester: topmost picture by drawing order and canvas order, groups that do not
// block, masks, a switched-off tester; taps through the touch library reach buttons, drags go
// to sliders and scroll views.

#include "ui_fixture.h"

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/paged_scroll_view.h"
#include "engine/rect_mask.h"
#include "engine/slider.h"
#include "engine/toggle.h"

using Engine::Vector2;

namespace {

// The listener holds a reference to the caller's counter, so the counter must still exist whenever
// the button can be clicked. The picture is added first because the button needs it as its target
// graphic.
Engine::Button* MakeButton(Engine::RectTransform* rect, int& clicks)
{
    auto* image = rect->GetGameObject().AddComponent<Engine::Image>();
    image->picture = "ui/button_primary_normal";
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->targetGraphic = image;
    button->normalPicture = "ui/button_primary_normal";
    button->pressedPicture = "ui/button_primary_pressed";
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

}  // namespace

class HitTesterTest : public UiTest::UiFixture { };

TEST_F(HitTesterTest, TheLaterSiblingIsHitFirstAndChildrenBeforeParents)
{
    // On the 540 × 960 canvas the back picture covers x 120..420 and y 330..630. The child is
    // centred on (170, 480) and the front on (370, 480), both inside it, so a hit there has to
    // choose between two pictures, while (270, 600) meets the back alone.
    auto* back = Node("back", {0.5f, 0.5f}, {0, 0}, {300, 300});
    back->GetGameObject().AddComponent<Engine::Image>();
    auto* child = Node("child", {0.5f, 0.5f}, {-100, 0}, {50, 50}, &back->GetGameObject());
    auto* childImage = child->GetGameObject().AddComponent<Engine::Image>();
    auto* front = Node("front", {0.5f, 0.5f}, {100, 0}, {100, 100});
    auto* frontImage = front->GetGameObject().AddComponent<Engine::Image>();

    EXPECT_EQ(Engine::UiHitTester::Raycast({370, 480}), frontImage);
    EXPECT_EQ(Engine::UiHitTester::Raycast({170, 480}), childImage);
    EXPECT_EQ(&Engine::UiHitTester::Raycast({270, 600})->GetGameObject(), &back->GetGameObject());
    // A point over no picture gives null, which is why the checks that dereference the result use
    // points known to be covered.
    EXPECT_EQ(Engine::UiHitTester::Raycast({10, 10}), nullptr);

    // A picture that is no raycast target lets the point through to what lies beneath it.
    frontImage->raycastTarget = false;
    EXPECT_EQ(&Engine::UiHitTester::Raycast({370, 480})->GetGameObject(), &back->GetGameObject());
    front->GetGameObject().SetActive(false);
    // The target flag goes back on once the object is inactive, so the miss below can come from
    // the inactive object alone.
    frontImage->raycastTarget = true;
    EXPECT_EQ(&Engine::UiHitTester::Raycast({370, 480})->GetGameObject(), &back->GetGameObject());
}

TEST_F(HitTesterTest, GroupsMasksAndTheSwitchDecideWhatCanBeHit)
{
    // This picture fills the canvas, so whatever the pictures above let through lands on it
    // instead of giving null.
    auto* back = Node("back", {0.5f, 0.5f}, {0, 0}, {540, 960});
    auto* backImage = back->GetGameObject().AddComponent<Engine::Image>();
    auto* cover = Node("cover", {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* coverImage = cover->GetGameObject().AddComponent<Engine::Image>();
    auto* group = cover->GetGameObject().AddComponent<Engine::CanvasGroup>();

    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 480}), coverImage);
    group->alpha = 0;  // invisible still blocks
    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 480}), coverImage);
    group->blocksRaycasts = false;
    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 480}), backImage);

    // A mask keeps its children from being hit outside it.
    auto* masked = Node("masked", {0.5f, 0.5f}, {0, 300}, {100, 100});
    // The mask covers x 220..320 and y 730..830 and has no picture of its own. Its child spans x
    // 70..470, so (440, 780) is inside the child but outside the mask, and the hit falls to the
    // back picture.
    masked->GetGameObject().AddComponent<Engine::RectMask>();
    auto* wide = Node("wide", {0.5f, 0.5f}, {0, 0}, {400, 50}, &masked->GetGameObject());
    auto* wideImage = wide->GetGameObject().AddComponent<Engine::Image>();
    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 780}), wideImage);
    EXPECT_EQ(Engine::UiHitTester::Raycast({440, 780}), backImage);

    // The pictures stay active and in place; switching off the canvas's tester is enough to make a
    // point that was just hit return null.
    canvas->GetComponent<Engine::UiHitTester>()->SetEnabled(false);
    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 480}), nullptr);
}

TEST_F(HitTesterTest, HigherCanvasesAreHitFirst)
{
    auto* low = Node("low", {0.5f, 0.5f}, {0, 0}, {100, 100});
    low->GetGameObject().AddComponent<Engine::Image>();
    Engine::GameObject* topRoot = Engine::GameObject::Create("Top");
    auto* top = topRoot->AddComponent<Engine::Canvas>();
    topRoot->AddComponent<Engine::UiHitTester>();
    top->sortingOrder = 5;
    // The root is named as parent because Node falls back to the fixture's canvas, which would put
    // both pictures on one canvas and leave sibling order to decide.
    auto* high = Node("high", {0.5f, 0.5f}, {0, 0}, {100, 100}, topRoot);
    auto* highImage = high->GetGameObject().AddComponent<Engine::Image>();
    EXPECT_EQ(Engine::UiHitTester::Raycast({270, 480}), highImage);
    // Both pictures cover the same square, so changing the sorting order alone must change the
    // answer. It is read at the next raycast, with no frame run in between.
    top->sortingOrder = -5;
    EXPECT_NE(Engine::UiHitTester::Raycast({270, 480}), highImage);
}

TEST_F(HitTesterTest, AFingerTapClicksAButtonAndShowsThePressedLookMeanwhile)
{
    int clicks = 0;
    auto* rect = Node("button", {0.5f, 0.5f}, {0, 0}, {240, 96});
    Engine::Button* button = MakeButton(rect, clicks);
    RunFrames(1);

    // An injected touch is followed by a frame before the button is looked at, since the event
    // travels through the touch library and the world's frame.
    touch->InjectFingerDown(0, {270, 480});
    RunFrames(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->targetGraphic->picture, "ui/button_primary_pressed");
    EXPECT_TRUE(touch->Fingers().at(0).startedOverGui);
    touch->InjectFingerUp(0, {270, 480});
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->targetGraphic->picture, "ui/button_primary_normal");

    // Lifting somewhere else is no click; neither is a tap on a button that is not usable.
    touch->InjectFingerDown(0, {270, 480});
    RunFrames(1);
    // The button covers x 150..390 and y 432..528, so (20, 100) is well outside it when the finger
    // lifts.
    touch->InjectFingerMove(0, {20, 100});
    RunFrames(1);
    touch->InjectFingerUp(0, {20, 100});
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    // The group switches off the button it shares an object with, so the count stays at 1 through
    // a full tap.
    rect->GetGameObject().AddComponent<Engine::CanvasGroup>()->interactable = false;
    TouchTap({270, 480});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    rect->GetGameObject().GetComponent<Engine::CanvasGroup>()->interactable = true;
    TouchTap({270, 480});
    // The same tap counts once the group allows it, which shows that the group was what held the
    // click back.
    EXPECT_EQ(clicks, 2);

    // A press whose lift never comes (the focus is lost) ends without a click.
    input->QueuePointerEvent({Engine::PointerSource::Injected, 3, Engine::PointerPhase::Down, {270, 480}});
    RunFrames(1);
    EXPECT_TRUE(button->IsPressed());
    // The cancel must carry the same pointer id, 3, as the press, or it would not end that press.
    // It goes in through the input queue rather than the touch library's inject calls.
    input->QueuePointerEvent({Engine::PointerSource::Injected, 3, Engine::PointerPhase::Cancel, {270, 480}});
    RunFrames(1);
    EXPECT_TRUE(touch->FindFinger(3)->cancelled);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 2);
}

TEST_F(HitTesterTest, TogglesFlipOnClickAndCanBeSetSilently)
{
    auto* rect = Node("toggle", {0.5f, 0.5f}, {0, 0}, {120, 64});
    rect->GetGameObject().AddComponent<Engine::Image>()->picture = "ui/toggle_track_off";
    // The knob has no picture, so taps at the centre land on the track picture, which shares its
    // object with the toggle.
    auto* knob = Node("on", {0.5f, 0.5f}, {0, 0}, {56, 56}, &rect->GetGameObject());
    auto* toggle = rect->GetGameObject().AddComponent<Engine::Toggle>();
    toggle->graphic = &knob->GetGameObject();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    // Tap goes straight to the hit tester, so no touch events or frames are needed before the
    // result is read.
    Engine::UiHitTester::Tap({270, 480});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(knob->GetGameObject().ActiveSelf());
    Engine::UiHitTester::Tap({270, 480});
    // The second tap left the toggle off, so this is a real change of value, and it must still add
    // no third entry to the list.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(HitTesterTest, ASliderFollowsThePressAndTheDrag)
{
    auto* rect = Node("slider", {0.5f, 0.5f}, {0, 0}, {320, 56});
    rect->GetGameObject().AddComponent<Engine::Image>()->picture = "ui/slider_track";
    auto* slider = rect->GetGameObject().AddComponent<Engine::Slider>();
    auto* fill = Node("fill", {0, 0}, {0, 0}, {0, 0}, &rect->GetGameObject());
    // With the anchors at x 0 and the size zero, the fill starts with no width. The slider widens
    // it by moving the right anchor to its value, so anchorMax.x reads 1 at the end.
    fill->anchorMax = {0, 1};
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The slider spans x 110..430 on the screen.
    Engine::UiHitTester::PointerDown(0, {190, 480});
    // The value is the distance along the track: (190 - 110) / 320 = 0.25, and later (350 - 110) /
    // 320 = 0.75.
    EXPECT_NEAR(slider->GetValue(), 0.25f, 1e-4f);
    Engine::UiHitTester::PointerMove(0, {350, 480});
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4f);
    // (900 - 110) / 320 is about 2.47, which is held to 1. The drag keeps its slider even though
    // the pointer has left it.
    Engine::UiHitTester::PointerMove(0, {900, 480});
    Engine::UiHitTester::PointerUp(0, {900, 480});
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    // One change for the press and one for each of the two moves; lifting at the last point adds
    // none.
    EXPECT_EQ(values.size(), 3u);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(HitTesterTest, APagedViewTurnsPagesWithDragsAndTakesTheDragFromAButton)
{
    auto* view = Node("view", {0.5f, 0.5f}, {0, 0}, {540, 600});
    view->GetGameObject().AddComponent<Engine::RectMask>();
    auto* pager = view->GetGameObject().AddComponent<Engine::PagedScrollView>();
    auto* content = Node("content", {0, 0}, {0, 0}, {0, 0}, &view->GetGameObject());
    pager->content = content;
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        auto* page = Node("page" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, &content->GetGameObject());
        // The nearly clear picture gives the page something to hit outside its button; a low alpha
        // does not stop hits.
        page->GetGameObject().AddComponent<Engine::Image>()->color = Engine::Color(0, 0, 0, 0.01f);
        // All three buttons share one counter, so a click on the wrong page would show up too.
        MakeButton(Node("b", {0.5f, 0.5f}, {0, 0}, {240, 96}, &page->GetGameObject()), clicks);
    }
    std::vector<int> pages;
    pager->onPageChanged.AddListener([&](int p) { pages.push_back(p); });
    RunFrames(1);
    EXPECT_EQ(pager->PageCount(), 3);

    // A drag that starts on a button turns the page and does not click it.
    Engine::UiHitTester::PointerDown(0, {300, 480});
    // The press at x 300 is on the button, which spans 150..390. The moves add up to 200 to the
    // left on a view 540 wide, enough to turn one page.
    Engine::UiHitTester::PointerMove(0, {250, 480});
    Engine::UiHitTester::PointerMove(0, {100, 480});
    Engine::UiHitTester::PointerUp(0, {100, 480});
    EXPECT_EQ(pager->CurrentPage(), 1);
    Engine::Time::SetTimeScale(0);  // the settle runs on unscaled time
    // Fifteen frames of 1/30 s give the settle half a second to bring the content to -540, one
    // view width. The stage puts the time scale back to 1 after the test.
    RunFrames(15);
    EXPECT_NEAR(content->anchoredPosition.x, -540, 0.5f);
    EXPECT_EQ(clicks, 0);

    // A short drag settles back; the last page is as far as it goes.
    Engine::UiHitTester::PointerDown(0, {300, 480});
    // A move of 30 is too short to turn a view of 540, so the page stays at 1 and no page change
    // is reported.
    Engine::UiHitTester::PointerMove(0, {270, 480});
    Engine::UiHitTester::PointerUp(0, {270, 480});
    EXPECT_EQ(pager->CurrentPage(), 1);
    // The three pages are numbered 0 to 2, so a request for 7 is held to 2, and the listener is
    // told 2, not 7.
    pager->SetPage(7, false);
    EXPECT_EQ(pager->CurrentPage(), 2);
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    Engine::UiHitTester::Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}
