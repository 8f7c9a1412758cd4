#pragma once
// A sprite: which picture to draw and how big it is in the world. A plain value, cheap to copy;
// the pixels live in the renderer's texture cache.

#include "engine/math.h"

#include <string>

namespace Engine {

struct Sprite {
    std::string picture;        // name under the art folder ("hero/body"); empty: draws nothing
    float pixelsPerUnit = 100;  // picture pixels per world unit
    Vector2 size{};             // world size; zero: the picture's own size / pixelsPerUnit

    Sprite() = default;
    Sprite(std::string picture_, float pixelsPerUnit_ = 100, Vector2 size_ = {})
        : picture(std::move(picture_))
        , pixelsPerUnit(pixelsPerUnit_)
        , size(size_)
    {
    }
    bool operator==(const Sprite&) const = default;

    bool empty() const { return picture.empty(); }
    // The sprite's rectangle in picture pixels.
    Vector2 PixelSize() const;
    // The sprite's size in world units.
    Vector2 WorldSize() const;
};

}  // namespace Engine
