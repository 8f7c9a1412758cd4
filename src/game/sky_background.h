#pragma once
// The sky behind the level, on a child of the camera: a bright low-altitude sky that deepens
// into a mid-altitude blue and then a starry violet night as the view climbs, with hills at the
// bottom of the level and a slow cloud layer. The layers fill the view whatever its shape.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"

class SkyBackground : public Engine::Component {
public:
    struct Tuning {
        float midHeight = 45;         // the mid sky is fully shown from here
        float highHeight = 120;       // the night sky is fully shown from here
        float blend = 25;             // each cross-fade spans this many units below its height
        float cloudParallax = 0.35f;  // share of the camera's motion the cloud layer keeps
        float hillsParallax = 0.7f;
    };

    struct Layers {
        Engine::SpriteRenderer* low = nullptr;
        Engine::SpriteRenderer* mid = nullptr;
        Engine::SpriteRenderer* high = nullptr;
        Engine::SpriteRenderer* stars = nullptr;
        Engine::SpriteRenderer* hills = nullptr;
        Engine::SpriteRenderer* cloudsA = nullptr;
        Engine::SpriteRenderer* cloudsB = nullptr;
    };

    void SetLayers(const Layers& layers);
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }
    const Tuning& GetTuning() const { return _tuning; }

    // How much of the mid and the night sky show at a view height (0..1 each).
    float MidAmount(float height) const;
    float HighAmount(float height) const;

    void LateUpdate() override;

private:
    Tuning _tuning;
    Engine::WeakRef<Engine::SpriteRenderer> _low, _mid, _high, _stars, _hills, _cloudsA, _cloudsB;
};
