/*
 * Shows one face out of a table by writing sprites and alpha to two renderers, and keeps the id of
 * the chosen face apart from what is on screen at the moment. SetFace takes the immediate or the
 * cross-faded path; timed changes come back to it through an invoke by name or a delayed sequence
 * callback. The timed calls rely on the two names that Awake registers. Each Update may swap the
 * default and the scared face but leaves other expressions alone.
 */
#include "game/player_face_controller.h"

#include "game/level_controller.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/tweens.h"

namespace {
constexpr const char* RESTORE = "RestoreFaceFromMemory";
constexpr const char* END_INVULNERABILITY = "DisableInvulnerability";
}  // namespace

void PlayerFaceController::SetReferences(
    LevelController* levelController, Engine::SpriteRenderer* faceRenderer, Engine::SpriteRenderer* nextFace)
{
    _levelController = levelController;
    _faceRenderer = faceRenderer;
    _nextFace = nextFace;
    ShareFaces();
}

void PlayerFaceController::SetFaces(std::vector<Face> faces)
{
    _faces = std::move(faces);
    ShareFaces();
}

// Runs after either setter, so the renderers and the face table may arrive in any order: the later
// call finds the other part in place.
void PlayerFaceController::ShareFaces()
{
    // Both renderers show every face in turn: their pictures are rasterised with the level.
    std::vector<Engine::Sprite> pictures;
    for (const Face& face : _faces) pictures.push_back(face.Sprite);
    for (Engine::SpriteRenderer* renderer : {_faceRenderer.Get(), _nextFace.Get()})
        if (renderer) renderer->alternates = pictures;
}

void PlayerFaceController::SetLevelController(LevelController* levelController) { _levelController = levelController; }

void PlayerFaceController::SetTransition(bool smooth, float transitionTime, Engine::Ease ease)
{
    _smoothTransition = smooth;
    _transitionTime = transitionTime;
    _ease = ease;
}

void PlayerFaceController::Awake()
{
    RegisterInvokable(RESTORE, [this] { RestoreFaceFromMemory(); });
    RegisterInvokable(END_INVULNERABILITY, [this] { DisableInvulnerability(); });
}

// The first entry wins if an id occurs twice. The pointer leads into _faces, so it holds only
// until SetFaces replaces the table.
const PlayerFaceController::Face* PlayerFaceController::Find(PlayerFace faceId) const
{
    for (const Face& face : _faces)
        if (face.Id == faceId) return &face;
    return nullptr;
}

void PlayerFaceController::SetFace(PlayerFace faceId)
{
    if (_smoothTransition)
        SetFaceSmoothly(faceId);
    else
        SetFaceImmediately(faceId);
}

void PlayerFaceController::SetFaceImmediately(PlayerFace faceId)
{
    const Face* face = Find(faceId);
    // An id missing from the table leaves the picture, the running sequence and the current face
    // as they were.
    if (!face) return;
    _sequence.Kill();
    if (Engine::SpriteRenderer* renderer = _faceRenderer.Get()) {
        renderer->sprite = face->Sprite;
        renderer->color = Engine::Color::White();
    }
    if (Engine::SpriteRenderer* next = _nextFace.Get()) next->color = Engine::Color(1, 1, 1, 0);
    _currentFace = faceId;
    // A running cross-fade is left to finish.
}

void PlayerFaceController::SetFaceSmoothly(PlayerFace faceId)
{
    // _currentFace already names the target of a running fade, so asking for that face again does
    // not restart it.
    if (_currentFace == faceId) return;
    const Face* face = Find(faceId);
    if (!face) return;
    Engine::SpriteRenderer* renderer = _faceRenderer.Get();
    Engine::SpriteRenderer* next = _nextFace.Get();
    if (!renderer || !next) {
        SetFaceImmediately(faceId);
        return;
    }
    next->sprite = face->Sprite;
    next->color = Engine::Color(1, 1, 1, 0);
    // The completion callback keeps its own copy, since the table entry may be replaced while the
    // fade runs.
    Engine::Sprite picture = face->Sprite;
    _transition.Kill();
    _transition = Engine::Tweens::NewSequence();
    // Both fades run side by side. At the end the lower renderer takes the new picture at full
    // alpha and the upper one turns clear, which leaves the pair ready for the next change.
    _transition
        .Join(Engine::Tweens::Fade(*next, 1, _transitionTime).SetEase(_ease).OnComplete([next] {
            next->color = Engine::Color(1, 1, 1, 0);
        }))
        .Join(Engine::Tweens::Fade(*renderer, 0, _transitionTime).SetEase(_ease).OnComplete([renderer, picture] {
            renderer->sprite = picture;
            renderer->color = Engine::Color::White();
        }))
        .SetTarget(this);
    _currentFace = faceId;
}

void PlayerFaceController::SetFaceTemporarily(PlayerFace faceId, float duration)
{
    // Nothing interrupts the jetpack face.
    if (_currentFace == PlayerFace::Stress) return;
    // The face is already up, so only its time starts over: asked for 1 s and again 0.6 s later,
    // it falls back 1.6 s after the first call.
    if (faceId == _currentFace) {
        CancelInvoke(RESTORE);
    } else {
        _memoryFace = PlayerFace::Default;
        SetFace(faceId);
    }
    Invoke(RESTORE, duration);
}

void PlayerFaceController::SetFaceFromTo(PlayerFace from, PlayerFace to, float delay)
{
    SetFaceImmediately(from);
    Engine::Sequence wait = Engine::Tweens::NewSequence();
    wait.AppendInterval(delay).AppendCallback([this, to] { SetFace(to); }).SetTarget(this);
    // Stored after SetFaceImmediately, which kills whatever _sequence holds. For the same reason a
    // later immediate change calls off this delayed one.
    _sequence = wait;
}

void PlayerFaceController::RestoreFaceFromMemory() { SetFace(_memoryFace); }

void PlayerFaceController::ResetFaceController()
{
    CancelInvoke(RESTORE);
    _sequence.Kill();
    _transition.Kill();
    SetFaceImmediately(PlayerFace::Default);
}

void PlayerFaceController::Fade(float duration)
{
    if (Engine::SpriteRenderer* renderer = _faceRenderer.Get())
        _sequence = Engine::Tweens::Fade(*renderer, 0, duration);
}

void PlayerFaceController::PlayInvulnerabilityAnimation(float duration)
{
    SetFaceFromTo(PlayerFace::Happy, PlayerFace::Default, 0.8f);
    _invulnerabilitySequence.Kill();
    if (Engine::SpriteRenderer* renderer = _faceRenderer.Get()) {
        // One blink is 0.2 s out and 0.2 s in, repeated without end until DisableInvulnerability
        // kills it; a duration of 2 s gives five blinks.
        _invulnerabilitySequence = Engine::Tweens::NewSequence();
        _invulnerabilitySequence.Append(Engine::Tweens::Fade(*renderer, 0, 0.2f))
            .Append(Engine::Tweens::Fade(*renderer, 1, 0.2f))
            .SetLoops(-1)
            .SetTarget(this);
    }
    // A second call during the blink must replace the pending end, or the earlier one would cut
    // the new time short.
    CancelInvoke(END_INVULNERABILITY);
    Invoke(END_INVULNERABILITY, duration);
}

void PlayerFaceController::DisableInvulnerability()
{
    _invulnerabilitySequence.Kill();
    // The kill can land in mid-blink, so full alpha is put back by hand.
    if (Engine::SpriteRenderer* renderer = _faceRenderer.Get()) renderer->color = Engine::Color::White();
}

void PlayerFaceController::Update() { UpdateScareState(); }

void PlayerFaceController::UpdateScareState()
{
    if (_currentFace == PlayerFace::Default || _currentFace == PlayerFace::Scare) {
        LevelController* level = _levelController.Get();
        bool near = level && level->HasEnemyWithinRange(GetTransform().Position(), SCARE_RANGE);
        if (near != _hasEnemyWithinRange) {
            _hasEnemyWithinRange = near;
            SetFace(near ? PlayerFace::Scare : PlayerFace::Default);
        }
    } else {
        // Cleared while another expression shows, so that on the return to the default face an
        // enemy still in range counts as newly near and brings the scared face back.
        _hasEnemyWithinRange = false;
    }
}
