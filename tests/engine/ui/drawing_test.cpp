// What the canvas draws: solid and picture images, nine-slicing that keeps the corners, radial
// and bar fills, group opacity, masks, texts with best fit, and the grid layout.

#include "ui_fixture.h"

#include "engine/canvas_group.h"
#include "engine/grid_layout.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/rect_mask.h"

using Engine::Color;
using Engine::Vector2;
using UiTest::Rgba;

// Screen points have their origin at the bottom left with y upwards, and a node anchored at {0.5,
// 0.5} with no offset is centred on {270, 480}. The sample points in the tests are worked out from
// that centre.
class DrawingTest : public UiTest::UiFixture {
protected:
    // Position is an offset from the centre anchor, so {50, 0} puts the middle of the image at
    // {320, 480}. The image belongs to its game object; the pointer is for changing it later.
    Engine::Image* Solid(
        const std::string& name, Vector2 position, Vector2 size, Color color, Engine::GameObject* parent = nullptr)
    {
        auto* image = Node(name, {0.5f, 0.5f}, position, size, parent)->GetGameObject().AddComponent<Engine::Image>();
        image->color = color;
        return image;
    }
    // Tells a drawn pixel from the black background by the sum of its channels, at most 765. The
    // margin of 60 lets faint edge pixels such as (20, 20, 20) pass as unlit. Alpha is ignored,
    // since the background is opaque too.
    bool IsLit(Vector2 p) const
    {
        Rgba c = ScreenPixel(p);
        return c.r + c.g + c.b > 60;
    }
};

TEST_F(DrawingTest, SolidImagesAreDrawnInOrderWithTheirGroupsOpacity)
{
    Solid("red", {0, 0}, {200, 200}, Color(1, 0, 0));
    Engine::Image* green = Solid("green", {50, 0}, {100, 100}, Color(0, 1, 0));
    Draw();
    // Red covers x 170 to 370 and green x 270 to 370. The first point therefore lies on red alone,
    // the second where green was drawn later over red, and the third outside both.
    EXPECT_TRUE(UiTest::Near(ScreenPixel({200, 480}), {255, 0, 0, 255}));
    EXPECT_TRUE(UiTest::Near(ScreenPixel({320, 480}), {0, 255, 0, 255}));
    EXPECT_TRUE(UiTest::Near(ScreenPixel({20, 20}), {0, 0, 0, 255}));

    green->GetGameObject().AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
    Draw();
    // Half green over full red mixes to about 128 in each channel; the wider tolerance takes up
    // rounding in the blend.
    EXPECT_TRUE(UiTest::Near(ScreenPixel({320, 480}), {128, 128, 0, 255}, 6));
}

TEST_F(DrawingTest, NineSlicingKeepsTheCornersWhateverTheSize)
{
    auto* rect = Node("panel", {0.5f, 0.5f}, {0, 0}, {480, 300});
    auto* panel = rect->GetGameObject().AddComponent<Engine::Image>();
    panel->SetSliced("ui/panel", 56);
    Draw();
    // The card is white inside and its rounded corner leaves the very corner pixel clear.
    EXPECT_TRUE(UiTest::Near(ScreenPixel({270, 480}), {255, 255, 255, 255}, 12));
    // The panel spans x 30 to 510 and y 330 to 630, so this point is one pixel in from its top
    // left corner.
    EXPECT_TRUE(UiTest::Near(ScreenPixel({31, 630 - 1}), {0, 0, 0, 255}, 12));
    // The navy outline sits the same distance from the edge along a long side as near the corner.
    Rgba edgeMiddle = ScreenPixel({270, 331});
    // White would sum to 765, so a sum below 600 means the dark outline is there, one pixel above
    // the bottom edge.
    EXPECT_LT(edgeMiddle.r + edgeMiddle.g + edgeMiddle.b, 600);
}

TEST_F(DrawingTest, NineSlicesShowNoSeamsAtAnyScale)
{
    // Over black, a seam between two pieces shows as a darker line across the white card.
    for (float scale : {1.0f, 0.913f, 0.8f, 1.137f, 0.6667f, 1.35f}) {
        SCOPED_TRACE(scale);
        // The odd offset and size, together with the scales, put the borders between the nine
        // pieces at fractions of a pixel, where seams would appear.
        auto* rect = Node("panel", {0.5f, 0.5f}, {0.37f, 0.61f}, {403.3f, 287.7f});
        rect->GetTransform().SetLocalScale({scale, scale});
        auto* panel = rect->GetGameObject().AddComponent<Engine::Image>();
        panel->SetSliced("ui/panel", 56);
        Draw();
        const Engine::Rect r = rect->ScreenRect();
        // Inside the outline and the corners' curve, the card is white all the way across and down.
        const int inset = static_cast<int>(std::ceil(30 * scale));
        // ScreenRect measures y upwards from the bottom, while Pixel counts rows down from the
        // top, hence the subtraction from 960.
        const int midY = static_cast<int>(960 - (r.y + r.height / 2));
        const int midX = static_cast<int>(r.x + r.width / 2);
        int darkColumns = 0, darkRows = 0;
        for (int x = static_cast<int>(r.x) + inset; x < static_cast<int>(r.x + r.width) - inset; ++x) {
            Rgba p = Pixel(x, midY);
            // Allows each channel to drop from 255 to about 235 before the pixel counts as dark.
            if (p.r + p.g + p.b < 3 * 235) ++darkColumns;
        }
        // The top edge of the card, y + height, becomes the smallest row after the flip, so the
        // scan starts there.
        for (int y = static_cast<int>(960 - r.y - r.height) + inset; y < static_cast<int>(960 - r.y) - inset; ++y) {
            Rgba p = Pixel(midX, y);
            if (p.r + p.g + p.b < 3 * 235) ++darkRows;
        }
        EXPECT_EQ(darkColumns, 0);
        EXPECT_EQ(darkRows, 0);
        // The card has to be gone before the next scale is drawn: a white card left underneath
        // would fill a seam with white and hide it. The frame lets the destruction take effect.
        Engine::GameObject::Destroy(&rect->GetGameObject());
        RunFrames(1);
    }
}

TEST_F(DrawingTest, RadialFillSweepsClockwiseFromTheTop)
{
    auto* rect = Node("ring", {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* image = rect->GetGameObject().AddComponent<Engine::Image>();
    image->picture = "ui/panel_inset";
    image->type = Engine::ImageType::Filled;
    image->fillAmount = 0.25f;
    Draw();
    // The sample points lie 50 to each side of the centre, one in each quarter of the circle, so
    // each quarter of fillAmount lights one more of them.
    EXPECT_TRUE(IsLit({320, 530}));   // upper right
    EXPECT_FALSE(IsLit({220, 530}));  // upper left
    EXPECT_FALSE(IsLit({320, 430}));  // lower right
    image->fillAmount = 0.75f;
    Draw();
    EXPECT_TRUE(IsLit({320, 430}));
    EXPECT_TRUE(IsLit({220, 430}));
    EXPECT_FALSE(IsLit({220, 530}));
    image->fillClockwise = false;
    Draw();
    // Counter-clockwise from the top, three quarters cover everything but the upper right, the
    // mirror image of the case before.
    EXPECT_TRUE(IsLit({220, 530}));
    EXPECT_FALSE(IsLit({320, 530}));
    // A bar fill of one half runs from the left edge at 170 to the middle at 270, so 220 is lit
    // and 330 is not.
    image->fillMethod = Engine::FillMethod::Horizontal;
    image->fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(IsLit({220, 480}));
    EXPECT_FALSE(IsLit({330, 480}));
}

TEST_F(DrawingTest, MasksClipWhatIsBelowThem)
{
    auto* mask = Node("mask", {0.5f, 0.5f}, {0, 0}, {100, 100});
    mask->GetGameObject().AddComponent<Engine::RectMask>();
    // The bar reaches from x 70 to 470 but the mask only from 220 to 320. The point at 400 is
    // inside the bar and outside the mask, so black there shows the clipping.
    Solid("wide", {0, 0}, {400, 50}, Color(0, 0, 1), &mask->GetGameObject());
    Draw();
    EXPECT_TRUE(UiTest::Near(ScreenPixel({270, 480}), {0, 0, 255, 255}));
    EXPECT_TRUE(UiTest::Near(ScreenPixel({400, 480}), {0, 0, 0, 255}));
}

TEST_F(DrawingTest, LabelsDrawTheirTextInsideTheRectangleAndShrinkToFit)
{
    auto* rect = Node("label", {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto* label = rect->GetGameObject().AddComponent<Engine::Label>();
    label->SetText("Play");
    label->fontSize = 40;
    Draw();
    int lit = 0;
    // Scans exactly the label's rectangle, 300 by 60 around the centre.
    for (int y = 450; y < 510; ++y)
        for (int x = 120; x < 420; ++x) lit += IsLit({static_cast<float>(x), static_cast<float>(y)}) ? 1 : 0;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(label->LaidOutPixelSize(), 40);
    Engine::Rect bounds = label->TextBounds();
    EXPECT_GT(bounds.x, 120);
    EXPECT_LT(bounds.x + bounds.width, 420);

    label->SetText("A sentence far too long to fit a small button in one line at this size");
    label->bestFit = true;
    label->minFontSize = 8;
    // Rebuild lays the text out without drawing, which is enough to read its size and bounds.
    ASSERT_TRUE(label->Rebuild());
    EXPECT_LT(label->LaidOutPixelSize(), 40);
    EXPECT_LE(label->GetLayout().height, 60);
    EXPECT_LE(label->TextBounds().width, 300.5f);

    label->SetText("เล่นอีกครั้ง");
    ASSERT_TRUE(label->Rebuild());
    EXPECT_GT(label->TextBounds().width, 20);
}

TEST_F(DrawingTest, AShrinkToFitLabelShowsAPreparedTextWithoutMeasuringOrRendering)
{
    // A counter's next values are prepared with the level; showing one (a star picked up) must
    // not measure the text at the sizes of a best fit on that frame.
    Engine::RendererSettings settings = GameArtSettings();
    settings.drawEveryFrame = true;  // as in a window: prepared texts are rendered ahead
    OpenRenderer(settings);
    Engine::GameObject* root = Engine::GameObject::Create("WindowCanvas");
    root->AddComponent<Engine::Canvas>();
    auto* rect = Node("counter", {0.5f, 0.5f}, {0, 0}, {90, 40}, root);
    auto* label = rect->GetGameObject().AddComponent<Engine::Label>();
    label->fontSize = 60;
    label->bestFit = true;
    label->minFontSize = 10;
    label->SetText("0/3");
    Draw();
    ASSERT_GT(label->LaidOutPixelSize(), 0);
    // Guards the test itself: if the text fitted at 60, no smaller size would be searched for and
    // the counters below would prove little.
    ASSERT_LT(label->LaidOutPixelSize(), 60) << "the box makes the text shrink";
    Engine::TextRenderer& text = Engine::Renderer::Current().Text();
    for (int stars = 1; stars <= 3; ++stars) label->PrepareText(std::to_string(stars) + "/3");
    // Read after the preparing and before the first prepared text is shown, so an increase
    // afterwards must come from showing one.
    const std::size_t measured = text.Measured(), rasterised = text.Rasterised();
    for (int stars = 1; stars <= 3; ++stars) {
        label->SetText(std::to_string(stars) + "/3");
        Draw();
        EXPECT_LE(label->GetLayout().height, 40);
    }
    EXPECT_EQ(text.Measured(), measured) << "laid out from the prepared measurements";
    EXPECT_EQ(text.Rasterised(), rasterised) << "drawn from the prepared runs";
    label->SetText("0/3");
    Draw();
    EXPECT_EQ(text.Measured(), measured) << "a text shown before is not measured again";
}

TEST_F(DrawingTest, TheTextScaleEnlargesLabelsOnlyAsFarAsTheyStillFit)
{
    struct Case {
        const char* text;
        Vector2 box;
        bool bestFit;
        float scale;
        int atLeast, atMost;  // pixel sizes
    };
    // 30 · 1.5 = 45 is a whole size, but 30 · 1.25 = 37.5 may be rounded either way, so both 37
    // and 38 pass.
    const Case cases[] = {
        {"Play", {300, 80}, false, 1.0f, 30, 30},  // unscaled: as before
        {"Play", {300, 80}, false, 1.5f, 45, 45},  // room to grow: the whole scale
        {"Play", {300, 80}, true, 1.25f, 37, 38},
        {"Play the level", {200, 40}, false, 1.5f, 30, 30},      // no room: its own size, never less
        {"Play the level again", {180, 40}, true, 1.5f, 8, 29},  // best fit still shrinks
    };
    for (const Case& c : cases) {
        auto* rect = Node(c.text, {0.5f, 0.5f}, {0, 0}, c.box);
        auto* label = rect->GetGameObject().AddComponent<Engine::Label>();
        label->SetText(c.text);
        label->fontSize = 30;
        label->minFontSize = 8;
        label->bestFit = c.bestFit;
        Engine::Label::SetTextScale(c.scale);
        ASSERT_TRUE(label->Rebuild());
        EXPECT_GE(label->LaidOutPixelSize(), c.atLeast) << c.text << " at " << c.scale;
        EXPECT_LE(label->LaidOutPixelSize(), c.atMost) << c.text << " at " << c.scale;
        // A label without best fit that stays at 30 may overflow its box, as the fourth case does,
        // so the fit is checked just for enlarged or best-fit labels.
        if (label->LaidOutPixelSize() > 30 || c.bestFit) {
            EXPECT_LE(label->GetLayout().height, c.box.y + 0.5f) << c.text;
            EXPECT_LE(label->TextBounds().width, c.box.x + 0.5f) << c.text;
        }
        Engine::GameObject::Destroy(&rect->GetGameObject());
    }
    // The scale is shared by the labels, not held by one, so it is put back to 1 for the tests
    // that follow.
    Engine::Label::SetTextScale(1);
}

TEST_F(DrawingTest, GridLayoutPlacesCellsRowByRowCentred)
{
    auto* grid = Node("grid", {0.5f, 0.5f}, {0, 0}, {540, 600});
    auto* layout = grid->GetGameObject().AddComponent<Engine::GridLayout>();
    layout->cellSize = {100, 120};
    layout->spacing = {20, 10};
    layout->columns = 4;
    layout->paddingTop = 5;
    std::vector<Engine::RectTransform*> cells;
    // The cells start on the same spot, so the distances checked below can come only from the
    // layout.
    for (int i = 0; i < 6; ++i) cells.push_back(Node("cell", {0, 0}, {0, 0}, {100, 120}, &grid->GetGameObject()));
    layout->Rebuild();
    // Four columns 460 wide, centred: the first starts at x 40; row 2 starts 130 lower.
    EXPECT_NEAR(cells[0]->CanvasRect().x, 40, 1e-3f);
    EXPECT_NEAR(cells[3]->CanvasRect().x, 40 + 3 * 120, 1e-3f);
    // The grid's top is 480 + 300 = 780. A rectangle's y is its lower edge, so the cell height is
    // added to compare the tops.
    EXPECT_NEAR(cells[0]->CanvasRect().y + 120, 780 - 5, 1e-3f);
    EXPECT_NEAR(cells[4]->CanvasRect().y, cells[0]->CanvasRect().y - 130, 1e-3f);
    // The second row holds two cells but keeps the columns of the first; it is not centred by
    // itself.
    EXPECT_NEAR(cells[4]->CanvasRect().x, 40, 1e-3f);
}
