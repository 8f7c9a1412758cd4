// The camera: a fixed view width for every screen shape, the bottom line, and following the
// hero's best height only.

#include "gameplay_test_world.h"

#include "game/camera_controller.h"
#include "game/player.h"

#include "engine/camera.h"
#include "engine/game_object.h"

namespace {

// Checks how the camera turns a screen shape into a view size, a lowest position and the level's
// bottom line, then how it moves. The shape tests set an aspect and compare the results with one
// half-height formula; the others step frames and read the camera's position after following,
// falling and finishing. In the first setup AdjustCamera comes before UpdateBottomLine, as the
// expected bottom line is a share of the adjusted half height.
struct AspectCase {
    const char* name;
    float width, height;
};

class CameraAspect : public GameplayWorld, public ::testing::WithParamInterface<AspectCase> { };

TEST_P(CameraAspect, ViewIsAlwaysTheSameWidth)
{
    const AspectCase& c = GetParam();
    GameplayRig rig = GameplayRig::Build();
    rig.camera->Camera()->SetAspect(c.width / c.height);
    rig.camera->AdjustCamera();
    rig.game->UpdateBottomLine();
    // Half the view's height: for 9:16 it is about 5.081 * 16 / 9 = 9.033, which puts MinY near
    // 6.933 and the bottom line near 7.763. Multiplying back by the aspect cancels the shape,
    // leaving twice ASPECT_SCALER as the width.
    float half = CameraController::ASPECT_SCALER * c.height / c.width;
    EXPECT_NEAR(rig.camera->CameraHeight(), half, 1e-4f);
    EXPECT_NEAR(rig.camera->Camera()->orthographicSize, half, 1e-4f);
    EXPECT_NEAR(2 * rig.camera->Camera()->orthographicSize * rig.camera->Camera()->Aspect(), 10.162109375f, 1e-4f);
    EXPECT_NEAR(rig.camera->MinY(), half - 2.1f, 1e-4f);
    EXPECT_NEAR(rig.camera->GetTransform().Position().y, half - 2.1f, 1e-4f) << "the view's bottom at -2.1";
    EXPECT_NEAR(Settings()->BottomLine, 0.859375f * half, 1e-4f);
    EXPECT_NEAR(rig.camera->ViewportToUnits(0.5f), half, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CameraAspect,
    ::testing::Values(AspectCase{"NineBySixteen", 9, 16}, AspectCase{"NineByNineteenAndAHalf", 9, 19.5f},
        AspectCase{"ThreeByFour", 3, 4}, AspectCase{"Half", 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayWorld, AResizedWindowKeepsTheViewsWidthAndTheBottomLineFollows)
{
    GameplayRig rig = GameplayRig::Build();
    rig.camera->Camera()->SetAspect(9.0f / 16);
    rig.camera->AdjustCamera();
    rig.game->UpdateBottomLine();
    // Well above MinY, so a resize that put the camera back at its start height would show.
    rig.camera->GetTransform().SetPosition({0, 40});
    // The window turns into a 3:4 column, then a tall phone's.
    for (float aspect : {3.0f / 4, 9.0f / 20}) {
        SCOPED_TRACE(aspect);
        rig.camera->Camera()->SetAspect(aspect);
        // Neither AdjustCamera nor UpdateBottomLine is called here: the frame itself has to notice
        // the new aspect.
        RunFrames(1);
        const float half = CameraController::ASPECT_SCALER / aspect;
        EXPECT_NEAR(2 * rig.camera->Camera()->orthographicSize * aspect, 10.162109375f, 1e-4f) << "the same width";
        EXPECT_NEAR(Settings()->BottomLine, 0.859375f * half, 1e-4f);
        EXPECT_NEAR(rig.camera->MinY(), half - 2.1f, 1e-4f);
        EXPECT_NEAR(rig.camera->GetTransform().Position().y, 40, 1e-4f) << "the view stays where the level is";
    }
}

TEST_F(GameplayWorld, CameraFollowsTheBestHeightOnly)
{
    GameplayRig rig = GameplayRig::Build();
    Player& hero = *rig.player;
    hero.StartPlayer();
    rig.camera->FollowPlayer();
    float minY = rig.camera->MinY();
    RunFrames(1);
    EXPECT_FLOAT_EQ(rig.camera->GetTransform().Position().y, minY) << "below the start height the view stays";

    hero.GetTransform().SetPosition({0, minY + 5});
    RunFrames(1);
    // MaxHeight is read after the frame, so the hero's own movement during it is already counted.
    EXPECT_FLOAT_EQ(rig.camera->GetTransform().Position().y, hero.MaxHeight());
    float best = hero.MaxHeight();
    hero.GetTransform().SetPosition({0, minY + 1});
    RunFrames(3);
    EXPECT_FLOAT_EQ(rig.camera->GetTransform().Position().y, best) << "never moves down while following";

    rig.camera->PlayFallAnimation();
    // Stops partway through the fall, which the next test gives 46 frames to finish.
    RunFrames(15);
    float mid = rig.camera->GetTransform().Position().y;
    EXPECT_LT(mid, best);
    rig.camera->FollowPlayer();
    // Long enough for a fall still running to pull the view below the best height again.
    RunFrames(30);
    EXPECT_FALSE(rig.camera->IsMoving());
    EXPECT_FLOAT_EQ(rig.camera->GetTransform().Position().y, best) << "the move was killed, the view jumps back";
}

TEST_F(GameplayWorld, CameraFallAndFinishMoves)
{
    GameplayRig rig = GameplayRig::Build();
    float y = rig.camera->GetTransform().Position().y;
    rig.camera->PlayFallAnimation();
    RunFrames(46);
    // CameraHeight is half the view, so the fall covers exactly one full screen.
    EXPECT_NEAR(rig.camera->GetTransform().Position().y, y - 2 * rig.camera->CameraHeight(), 1e-3f);
    float low = rig.camera->GetTransform().Position().y;
    rig.camera->PlayFinishAnimation();
    RunFrames(37);
    // The finish move is measured from where the fall ended, not from the starting height.
    EXPECT_NEAR(rig.camera->GetTransform().Position().y, low + 15, 1e-3f);
}

}  // namespace
