#pragma once
// A bouncing platform (kind PlatformTrampoline): the hero leaves at once, jumping
// `jumpPowerMultiplier` times as high, while the cushion plays its "Use" animation.

#include "game/game_feedback.h"
#include "game/platform.h"

#include "engine/animation.h"
#include "engine/object.h"

class TrampolinePlatform : public Platform {
public:
    static constexpr const char* USE_ANIMATION = "Use";

    void SetJumpPowerMultiplier(float multiplier) { _jumpPowerMultiplier = multiplier; }
    void SetAnimator(Engine::Animation* animator) { _animator = animator; }

    void OnAppInitialized() override;
    float JumpPowerMultiplier() const override { return _jumpPowerMultiplier; }
    bool InstantJumpOff() const override { return true; }
    void OnPlayerJumpedOff() override;

private:
    float _jumpPowerMultiplier = 2;
    Engine::WeakRef<Engine::Animation> _animator;
    GameFeedback _feedback;
};
