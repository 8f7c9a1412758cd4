/*
 * Merges redraw requests into one named delayed call, which the constructor binds to Validate and
 * the other methods schedule or cancel by that name.
 */
#include "devtools/invalidating_component.h"

InvalidatingComponent::InvalidatingComponent()
{
    RegisterInvokable(ValidationMethodName, [this] { Validate(); });
}

void InvalidatingComponent::Start()
{
    OnStart();
    _state = InvalidationState::Active;
    Invalidate();
}

void InvalidatingComponent::Invalidate()
{
    if (_state == InvalidationState::Inactive) return;
    _state = InvalidationState::WaitValidation;
    Invoke(ValidationMethodName, 0);
}

void InvalidatingComponent::Validate()
{
    if (_state == InvalidationState::Inactive) return;
    if (_state == InvalidationState::WaitValidation) CancelInvoke(ValidationMethodName);
    // The state changes before Redraw, so an Invalidate made inside Redraw stays queued for
    // another pass.
    _state = InvalidationState::Active;
    Redraw();
}

void InvalidatingComponent::OnDestroy()
{
    OnDestroyed();
    CancelInvoke(ValidationMethodName);
    _state = InvalidationState::Inactive;
}
