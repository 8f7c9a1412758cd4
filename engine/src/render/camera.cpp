/*
 * Keeps one shared list of enabled cameras and one shared target size, and converts points for a
 * camera through a CameraProjection. Enabling lists a camera; disabling or destroying it takes it
 * off, so the main camera lookup sees just the listed ones. Each conversion builds a new
 * projection, so it follows the current transform, settings and target size.
 */
#include "engine/camera.h"

#include "engine/game_object.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

struct CameraState {
    std::vector<Camera*> enabled;
    int width = 540;
    int height = 960;
};

CameraState& State()
{
    static CameraState state;
    return state;
}

}  // namespace

Camera::~Camera() { Unlist(); }

void Camera::OnEnable()
{
    if (_listed) return;
    _listed = true;
    State().enabled.push_back(this);
}

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist()
{
    // Makes a second call harmless, as when the destructor runs after OnDisable.
    if (!_listed) return;
    _listed = false;
    auto& list = State().enabled;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main()
{
    const auto& list = State().enabled;
    // List order is enable order, so the earliest enabled camera with the tag wins. Without a
    // tagged one the earliest enabled camera is used, and null means none is enabled.
    for (Camera* camera : list)
        if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
    return list.empty() ? nullptr : list.front();
}

void Camera::SetTargetSize(int width, int height)
{
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

int Camera::TargetWidth() { return State().width; }
int Camera::TargetHeight() { return State().height; }

float Camera::Aspect() const
{
    // Zero means no override, so the ratio comes from the pixel rect: a full-target rect at 540 by
    // 960 gives 0.5625.
    if (_aspect > 0) return _aspect;
    Rect pixels = PixelRect();
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

void Camera::SetAspect(float aspect) { _aspect = aspect > 0 ? aspect : 0; }
void Camera::ResetAspect() { _aspect = 0; }

Rect Camera::PixelRect() const
{
    auto w = static_cast<float>(State().width), h = static_cast<float>(State().height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

CameraProjection Camera::Projection() const
{
    CameraProjection projection;
    projection.position = GetTransform().Position();
    // Zero and negative sizes are raised to this floor because the projection divides by twice the
    // size.
    projection.orthographicSize = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    projection.aspect = Aspect();
    projection.pixelRect = PixelRect();
    projection.targetHeight = State().height;
    return projection;
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const { return Projection().WorldToScreenPoint(world); }
Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const { return Projection().ScreenToWorldPoint(screen); }
Vector2 Camera::WorldToViewportPoint(Vector2 world) const { return Projection().WorldToViewportPoint(world); }
Vector2 Camera::ViewportToWorldPoint(Vector2 viewport) const { return Projection().ViewportToWorldPoint(viewport); }
Vector2 Camera::ScreenToViewportPoint(Vector2 screen) const { return Projection().ScreenToViewportPoint(screen); }
Vector2 Camera::ViewportToScreenPoint(Vector2 viewport) const { return Projection().ViewportToScreenPoint(viewport); }

}  // namespace Engine
