// The hero's face: priorities of temporary faces, their durations, the jetpack face, the
// scared face near enemies and the cross-fade.

#include "gameplay_test_world.h"

#include "game/level_controller.h"
#include "game/player.h"
#include "game/player_face_controller.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace {

// Run uses frames of 0.01 s because the checks fall within 0.05 s of a restore, too close for
// frames of 1/30 s. It adds a half before cutting to a whole number, so a product slightly under
// 35 still gives 35 frames.
class FaceTest : public GameplayWorld {
protected:
    void SetUp() override
    {
        GameplayWorld::SetUp();
        rig = GameplayRig::Build();
        face = rig.player->GetGameObject().GetComponentInChildren<PlayerFaceController>(true);
        // Far from everything, so no enemy scares it.
        rig.player->GetTransform().SetPosition({0, -100});
    }
    // Runs `seconds` of frames of 1/100 s for fine timing.
    void Run(float seconds) { RunFrames(static_cast<int>(seconds * 100 + 0.5f), 0.01); }

    GameplayRig rig;
    PlayerFaceController* face = nullptr;
};

TEST_F(FaceTest, SameTemporaryFaceIsExtended)
{
    face->SetFaceTemporarily(PlayerFace::Attack, 0.8f);
    Run(0.5f);
    face->SetFaceTemporarily(PlayerFace::Attack, 1.8f);
    // The second call comes at 0.5 s, so its restore is due at 0.5 + 1.8 = 2.3 s. This run ends at
    // 2.25 s, well past the first restore time of 0.8 s, and the next one at 2.35 s.
    Run(1.75f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Attack) << "the first restore was cancelled";
    Run(0.1f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default) << "1.8 s after the second call";
}

TEST_F(FaceTest, DifferentTemporaryFaceLeavesTheEarlierRestorePending)
{
    face->SetFaceTemporarily(PlayerFace::Happy2, 0.8f);
    Run(0.5f);
    face->SetFaceTemporarily(PlayerFace::Attack, 1.8f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Attack);
    Run(0.35f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default) << "the first restore fires at 0.8 s";
    // Set at 0.85 s to show that the second restore is still pending: at 2.3 s it replaces even a
    // face that was set after it was scheduled.
    face->SetFaceImmediately(PlayerFace::Cry);
    Run(1.5f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default) << "and the second at 2.3 s";
}

TEST_F(FaceTest, NothingInterruptsTheJetpackFace)
{
    face->SetFace(PlayerFace::Stress);
    face->SetFaceTemporarily(PlayerFace::Happy2, 0.8f);
    face->SetFaceTemporarily(PlayerFace::Attack, 0.8f);
    // One second is longer than both 0.8 s requests, so this also shows that neither left a
    // restore behind to end the Stress face.
    Run(1);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Stress);
}

TEST_F(FaceTest, MissingFaceChangesNothing)
{
    Engine::GameObject* object = Engine::GameObject::Create("Face");
    auto* renderer = object->AddComponent<Engine::SpriteRenderer>();
    auto* lonely = object->AddComponent<PlayerFaceController>();
    lonely->SetReferences(nullptr, renderer, nullptr);
    // Only Default has a sprite, so asking for Cry, at once or with a fade, has nothing to show
    // and leaves the current face.
    lonely->SetFaces({{PlayerFace::Default, Engine::Sprite("hero/face_default")}});
    lonely->SetFaceImmediately(PlayerFace::Cry);
    lonely->SetFaceSmoothly(PlayerFace::Cry);
    EXPECT_EQ(lonely->CurrentFace(), PlayerFace::Default);
}

TEST_F(FaceTest, CrossFadeIsNotStoppedByAnImmediateFace)
{
    face->SetFaceSmoothly(PlayerFace::Happy);
    EXPECT_TRUE(face->IsTransitioning());
    face->SetFaceImmediately(PlayerFace::Cry);
    EXPECT_TRUE(face->IsTransitioning());
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Cry);
}

TEST_F(FaceTest, EnemyNearMakesItScared)
{
    rig.player->GetTransform().SetPosition({0, 0});
    Engine::GameObject* enemy = rig.Place("EnemyNinja2", {0, 0});
    Engine::Vector2 facePosition = face->GetTransform().Position();
    // The distance counts from the face, not from the hero's origin. 5.9 and 6.1 lie on either
    // side of the limit of 6 units.
    enemy->GetTransform().SetPosition({facePosition.x + 5.9f, facePosition.y});
    Run(0.05f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Scare);
    enemy->GetTransform().SetPosition({facePosition.x + 6.1f, facePosition.y});
    Run(0.05f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default);

    enemy->GetTransform().SetPosition({facePosition.x + 3, facePosition.y});
    // The enemy is in range again, but Attack holds until 0.5 s. The check at 0.3 s still finds
    // it, and the one at 0.6 s comes after the restore and the new scare.
    face->SetFaceTemporarily(PlayerFace::Attack, 0.5f);
    Run(0.3f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Attack) << "another face is not interrupted";
    Run(0.3f);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Scare) << "back to default, then scared on the next frame";
}

TEST_F(FaceTest, ResetCancelsPendingChanges)
{
    face->SetFaceTemporarily(PlayerFace::Happy2, 0.8f);
    face->ResetFaceController();
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default);
    // Cry makes a leftover restore visible: after the reset the face is Default already, so a
    // restore to Default at 0.8 s would otherwise go unnoticed.
    face->SetFaceImmediately(PlayerFace::Cry);
    Run(1);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Cry) << "no restore left";
}

}  // namespace
