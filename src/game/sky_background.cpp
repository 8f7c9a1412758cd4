#include "game/sky_background.h"

#include "engine/camera.h"
#include "engine/game_object.h"

#include <cmath>

namespace {

float Smooth(float edge0, float edge1, float x)
{
    if (edge1 <= edge0) return x >= edge1 ? 1.0f : 0.0f;
    float t = Engine::Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

void Fit(Engine::SpriteRenderer* sprite, float width, float height, Engine::Vector2 localPosition, float alpha)
{
    if (!sprite) return;
    sprite->size = {width, height};
    sprite->sprite.size = {width, height};
    sprite->GetTransform().SetLocalPosition(localPosition);
    sprite->color = Engine::Color::White().WithAlpha(alpha);
}

}  // namespace

void SkyBackground::SetLayers(const Layers& layers)
{
    _low = layers.low;
    _mid = layers.mid;
    _high = layers.high;
    _stars = layers.stars;
    _hills = layers.hills;
    _cloudsA = layers.cloudsA;
    _cloudsB = layers.cloudsB;
}

float SkyBackground::MidAmount(float height) const
{
    return Smooth(_tuning.midHeight - _tuning.blend, _tuning.midHeight, height);
}

float SkyBackground::HighAmount(float height) const
{
    return Smooth(_tuning.highHeight - _tuning.blend, _tuning.highHeight, height);
}

void SkyBackground::LateUpdate()
{
    // The camera's object is this one's parent; its height is the view's centre.
    Engine::Camera* camera = GetGameObject().GetComponentInParent<Engine::Camera>();
    float halfHeight = camera ? camera->orthographicSize : 9;
    float aspect = camera ? camera->Aspect() : 540.0f / 960.0f;
    float width = 2 * halfHeight * aspect + 0.2f;
    float height = 2 * halfHeight + 0.2f;
    float y = GetTransform().Position().y;

    float mid = MidAmount(y);
    float high = HighAmount(y);
    Fit(_low.Get(), width, height, {0, 0}, 1);
    Fit(_mid.Get(), width, height, {0, 0}, mid);
    Fit(_high.Get(), width, height, {0, 0}, high);
    Fit(_stars.Get(), width, height, {0, 0}, high);

    // Hills stand at the bottom of the level and sink slower than the level scrolls.
    if (Engine::SpriteRenderer* hills = _hills.Get()) {
        float hillsHeight = width * 480.0f / 540.0f;
        float bottom = -halfHeight;  // the level's start view bottom, relative to the centre
        float worldBottom = (y - halfHeight);
        float offset = -(worldBottom + 2.1f) * _tuning.hillsParallax;
        Fit(hills, width, hillsHeight, {0, bottom + hillsHeight / 2 + offset}, 1 - mid);
        hills->GetGameObject().SetActive(offset > -hillsHeight - height);
    }
    // Two cloud tiles scrolling at a fraction of the camera's motion, wrapped over the view.
    float tile = height;
    float scroll = std::fmod(y * (1 - _tuning.cloudParallax), tile);
    if (scroll < 0) scroll += tile;
    float cloudAlpha = 0.85f * (1 - high);
    Fit(_cloudsA.Get(), width, tile, {0, -scroll}, cloudAlpha);
    Fit(_cloudsB.Get(), width, tile, {0, tile - scroll}, cloudAlpha);
}
