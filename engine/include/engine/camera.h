#pragma once
// The orthographic, portrait camera: it shows the world rectangle of half-height
// `orthographicSize` around its object's position, in its viewport rectangle of the render
// target. Conversions between world, viewport and screen points follow CameraProjection:
// screen points are pixels with the origin at the bottom-left corner of the target, y up.
//
// The renderer draws through Camera::Main() and tells the cameras the target's pixel size.

#include "engine/camera_projection.h"
#include "engine/component.h"

namespace Engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height, world units
    Color backgroundColor = Color::Hex(0x20263a);
    Rect rect{0, 0, 1, 1};  // the viewport on the target, 0..1, bottom-left origin

    ~Camera() override;

    // The camera the renderer draws through: the first enabled camera on an active object whose
    // object is tagged "MainCamera", else the first enabled camera; nullptr when there is none.
    static Camera* Main();

    // The render target's size in pixels (the renderer keeps it current; 540 × 960 until then).
    static void SetTargetSize(int width, int height);
    static int TargetWidth();
    static int TargetHeight();

    // Width / height of the view: the pixel rectangle's shape unless forced with SetAspect.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();

    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    CameraProjection Projection() const;
    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToViewportPoint(Vector2 world) const;
    Vector2 ViewportToWorldPoint(Vector2 viewport) const;
    Vector2 ScreenToViewportPoint(Vector2 screen) const;
    Vector2 ViewportToScreenPoint(Vector2 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    float _aspect = 0;  // 0: follow the pixel rectangle
    bool _listed = false;
};

}  // namespace Engine
