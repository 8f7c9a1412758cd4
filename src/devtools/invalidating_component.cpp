#include "devtools/invalidating_component.h"

InvalidatingComponent::InvalidatingComponent()
{
    RegisterInvokable(ValidationMethodName, [this] { Validate(); });
}

void InvalidatingComponent::Start()
{
    _Start();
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
    _state = InvalidationState::Active;
    _Draw();
}

void InvalidatingComponent::OnDestroy()
{
    _OnDestroy();
    CancelInvoke(ValidationMethodName);
    _state = InvalidationState::Inactive;
}
