#pragma once
// A picture in an interface rectangle. Simple: stretched to the rectangle (or fitted inside it
// with `preserveAspect`). Sliced: nine-sliced, the corners keep their size (`border` in the
// picture's own pixels, left, bottom, right, top) and the edges and centre stretch. Filled: only
// part drawn, `fillAmount` 0..1, as a radial sweep from the top (360°, clockwise unless told
// otherwise) or a horizontal or vertical bar. No picture: the rectangle filled with the colour.
//
// Pictures are named as the texture cache names them ("ui/panel"); the texture is rasterised at
// the size it is drawn and kept by the image while it draws it. While that size moves (a view
// scaling in) the texture in hand is drawn scaled; once it holds, it is rasterised exactly.

#include "engine/graphic.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Radial360, Horizontal, Vertical };

struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Image final : public Graphic {
public:
    std::string picture;
    ImageType type = ImageType::Simple;
    SliceBorder border;       // sliced: in the picture's own pixels
    float pixelsPerUnit = 1;  // sliced: picture pixels per canvas unit at the reference size
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool fillClockwise = true;    // radial
    bool preserveAspect = false;  // simple

    // A sliced image with the same border on every side.
    void SetSliced(std::string pictureName, float uniformBorder);

    void DrawGraphic(RenderContext& context, const UiDrawArgs& args) override;
    void PrepareGraphic(RenderContext& context, const UiDrawArgs& args) override;

    // The texture and target rectangle (pixels, y down) of the last draw (tools, benchmarks).
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& LastTarget() const { return _lastTarget; }

private:
    void DrawSliced(RenderContext& context, const UiDrawArgs& args, Color tint);
    void DrawRadial(RenderContext& context, const UiDrawArgs& args, Color tint);
    void DrawBar(RenderContext& context, const UiDrawArgs& args, Color tint);
    // The texture for a wanted size in pixels (see above).
    void Fetch(RenderContext& context, Vector2 wanted);
    Rect SimpleTarget(const Rect& r) const;
    Vector2 SlicedSize(const UiDrawArgs& args) const;
    std::shared_ptr<Texture> _texture;
    Vector2 _lastWanted;
    Rect _lastTarget;
};

}  // namespace Engine
