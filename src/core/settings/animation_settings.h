#pragma once
// Motion parameters of the moving platforms (rotators and lifters).

#include <vector>

namespace Core::Settings {

// One key of an authored curve: the value at a time, linear between keys.
struct CurveKey {
    float time = 0;
    float value = 0;
};

class AnimationSettings {
public:
    float RotatorSpeed() const { return _rotatorSpeed; }
    float LifterSpeed() const { return _lifterSpeed; }
    float LifterHeight() const { return _lifterHeight; }
    const std::vector<CurveKey>& LifterAnimationCurve() const { return _lifterAnimationCurve; }

private:
    friend class SettingsReader;
    float _rotatorSpeed = 3.5f;
    float _lifterSpeed = 0.1f;
    float _lifterHeight = 0.2f;
    std::vector<CurveKey> _lifterAnimationCurve;
};

}  // namespace Core::Settings
