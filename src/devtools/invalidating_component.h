#pragma once
// A component that redraws at most once a frame: Invalidate() asks for a redraw, which runs
// Redraw on the next frame however many times it was asked for in between.
//
//   start:       OnStart, Active, Invalidate
//   Invalidate:  unless Inactive, WaitValidation and "Validate" on the next frame (delay 0)
//   Validate:    Inactive: nothing; WaitValidation: cancel other pending "Validate"s; Active, Redraw
//   destroyed:   OnDestroyed, cancel a pending "Validate", Inactive

#include "engine/component.h"

enum class InvalidationState { Inactive = 0, Active = 1, WaitValidation = 2 };

class InvalidatingComponent : public Engine::Component {
public:
    static constexpr const char* ValidationMethodName = "Validate";

    InvalidatingComponent();

    void Invalidate();
    void Validate();
    InvalidationState GetState() const { return _state; }

    void Start() final;
    void OnDestroy() final;

protected:
    virtual void Redraw() { }
    virtual void OnDestroyed() { }
    virtual void OnStart() { }

private:
    InvalidationState _state = InvalidationState::Inactive;
};
