#pragma once
// Bobs its object up and down: y = start height + LifterAnimationCurve(time since the game
// started × LifterSpeed) × LifterHeight. Phased on game time, so every lifter moves in step.
// The curve repeats over its key span (a bob never stops).

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

class Lifter : public Core::DIBehaviour {
public:
    // The start height is taken before the first frame, once the object has been placed.
    void Start() override;
    void Update() override;

    float StartHeight() const { return _startHeight; }
    // The curve's value at `time`, repeating over the span of its keys; linear between keys.
    static float EvaluateCurve(const std::vector<Core::Settings::CurveKey>& keys, float time);

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    Core::Settings::GameSettings* _gameSettings = nullptr;
    float _startHeight = 0;
};
