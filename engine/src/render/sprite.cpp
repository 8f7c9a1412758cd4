/*
 * Gives a sprite's size in pixels or world units: an explicit size wins when both sides are
 * positive, else the picture's intrinsic size counts.
 */
#include "engine/sprite.h"

#include "engine/picture_loader.h"

namespace Engine {

Vector2 Sprite::PixelSize() const
{
    if (empty()) return {};
    if (size.x > 0 && size.y > 0) return size * pixelsPerUnit;
    return PictureLoader::IntrinsicSize(picture);
}

Vector2 Sprite::WorldSize() const
{
    if (empty()) return {};
    if (size.x > 0 && size.y > 0) return size;
    // Guards the division: zero or less counts as 100.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return PictureLoader::IntrinsicSize(picture) / ppu;
}

}  // namespace Engine
