/*
 * Resolves the platform's feedback at initialisation, then answers each jump-off with a sound and,
 * if the animator still exists, its animation.
 */
#include "game/trampoline_platform.h"

#include "engine/animation.h"

void TrampolinePlatform::OnAppInitialized()
{
    Platform::OnAppInitialized();
    _feedback.Resolve();
}

void TrampolinePlatform::OnPlayerJumpedOff()
{
    _feedback.PlaySound("Trampoline", 1);
    if (Engine::Animation* animator = _animator.Get()) animator->Play(USE_ANIMATION);
}
