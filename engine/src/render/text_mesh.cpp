/*
 * Draws a text centred on its transform. The font size in world units becomes whole pixels through
 * the camera and the transform's scale, the text is laid out at that size, and the result is drawn
 * unless it is out of view.
 */
#include "engine/text_mesh.h"

#include "engine/render_context.h"
#include "engine/transform.h"

#include <cmath>

namespace Engine {

void TextMesh::Draw(RenderContext& context)
{
    if (text.empty() || color.a <= 0) return;
    const Transform& t = GetTransform();
    // The vertical scale alone sets the size, so a horizontal stretch or a mirrored axis leaves
    // the glyphs' shape alone.
    float scale = std::fabs(t.LossyScale().y);
    float pixelsPerUnit = context.GetCamera().PixelsPerUnitY() * scale;
    int pixels = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
    if (pixels < 1) return;
    TextStyle style{.pixelSize = pixels,
        .weight = weight,
        .color = color,
        .align = align,
        .verticalAlign = verticalAlign,
        .wrap = boxSize.x > 0};
    Vector2 box = boxSize * pixelsPerUnit;
    TextLayout layout = context.Text().Layout(text, style, box.x > 0 ? box.x : 0);
    // A side without a box takes the layout's own size, which leaves the alignment no spare room.
    if (box.x <= 0) box.x = static_cast<float>(layout.width);
    if (box.y <= 0) box.y = static_cast<float>(layout.height);
    Vector2 world = t.Position();
    // The longer side is more than half the diagonal, so the circle holds the whole box.
    float radius = std::max(box.x, box.y) / context.GetCamera().PixelsPerUnitY();
    if (!context.IsVisible(world, radius)) return;
    Vector2 center = context.WorldToTarget(world);
    context.Text().Draw(layout, style, {center.x - box.x / 2, center.y - box.y / 2, box.x, box.y});
}

}  // namespace Engine
