#pragma once
// The hero's face: a picture drawn over its body, switched between expressions at once or
// cross-faded through a second picture laid over the first. Faces can be shown for a while and
// then fall back to the default one; the face turns scared on its own when an enemy comes near,
// and blinks while the hero is invulnerable.

#include "game/player_face.h"

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

#include <vector>

class LevelController;

class PlayerFaceController : public Engine::Component {
public:
    static constexpr float SCARE_RANGE = 6;

    // One entry of the face table.
    struct Face {
        PlayerFace Id = PlayerFace::Default;
        Engine::Sprite Sprite;
    };

    void SetReferences(
        LevelController* levelController, Engine::SpriteRenderer* faceRenderer, Engine::SpriteRenderer* nextFace);
    void SetLevelController(LevelController* levelController);
    void SetFaces(std::vector<Face> faces);
    void SetTransition(bool smooth, float transitionTime, Engine::Ease ease);

    void SetFace(PlayerFace faceId);
    void SetFaceImmediately(PlayerFace faceId);
    void SetFaceSmoothly(PlayerFace faceId);
    void SetFaceTemporarily(PlayerFace faceId, float duration);
    void SetFaceFromTo(PlayerFace from, PlayerFace to, float delay);
    void RestoreFaceFromMemory();
    void ResetFaceController();
    void Fade(float duration);
    void PlayInvulnerabilityAnimation(float duration);
    void DisableInvulnerability();
    void UpdateScareState();

    PlayerFace CurrentFace() const { return _currentFace; }
    bool HasEnemyWithinRange() const { return _hasEnemyWithinRange; }
    bool IsTransitioning() const { return _transition.IsActive(); }

    void Awake() override;
    void Update() override;

private:
    const Face* Find(PlayerFace faceId) const;

    Engine::WeakRef<LevelController> _levelController;
    void ShareFaces();
    Engine::WeakRef<Engine::SpriteRenderer> _faceRenderer;
    Engine::WeakRef<Engine::SpriteRenderer> _nextFace;
    bool _smoothTransition = true;
    float _transitionTime = 0.12f;
    Engine::Ease _ease = Engine::Ease::OutSine;
    std::vector<Face> _faces;

    PlayerFace _currentFace = PlayerFace::Default;
    PlayerFace _memoryFace = PlayerFace::Default;
    bool _hasEnemyWithinRange = false;
    Engine::Tween _sequence;
    Engine::Sequence _transition;
    Engine::Sequence _invulnerabilitySequence;
};
