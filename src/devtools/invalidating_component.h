#pragma once
// A component that redraws at most once a frame: Invalidate() asks for a redraw, which runs
// _Draw on the next frame however many times it was asked for in between.
//
//   start:       _Start, Active, Invalidate
//   Invalidate:  unless Inactive, WaitValidation and "Validate" on the next frame (delay 0)
//   Validate:    Inactive: nothing; WaitValidation: cancel other pending "Validate"s; Active, _Draw
//   destroyed:   _OnDestroy, cancel a pending "Validate", Inactive

#include "engine/component.h"

enum class InvalidationState { Inactive = 0, Active = 1, WaitValidation = 2 };

class InvalidatingComponent : public Engine::Component {
public:
    static constexpr const char* ValidationMethodName = "Validate";

    InvalidatingComponent();

    void Invalidate();
    void Validate();
    InvalidationState state() const { return _state; }

    void Start() final;
    void OnDestroy() final;

protected:
    virtual void _Draw() { }
    virtual void _OnDestroy() { }
    virtual void _Start() { }

private:
    InvalidationState _state = InvalidationState::Inactive;
};
