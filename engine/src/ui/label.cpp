/*
 * Draws text in a rectangle and keeps the last layout for as long as the text, size, scale and
 * style stay the same. DrawGraphic lays out on demand, or stretches the layout in hand while the
 * scale is moving; PrepareGraphic does the same layout ahead of the first draw. Rebuild lays out
 * without a draw, taking the rectangle from the transform and the outermost canvas. PrepareText
 * readies another string using the box and scale that the last layout recorded.
 */
#include "engine/label.h"

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/render_context.h"
#include "engine/renderer.h"
#include "engine/screen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Engine {

void Label::SetText(std::string text) { _text = std::move(text); }

TextStyle Label::Style(int pixelSize) const
{
    TextStyle style;
    style.pixelSize = pixelSize;
    style.weight = weight;
    style.color = color;
    style.align = align;
    style.verticalAlign = verticalAlign;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    return style;
}

namespace {
float g_textScale = 1;
}  // namespace

// The finite check has to come first, because clamp passes NaN through unchanged.
void Label::SetTextScale(float scale) { g_textScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 2.0f) : 1.0f; }

float Label::TextScale() { return g_textScale; }

// Folds together the settings that affect layout, including the shared text scale, so changing
// that scale renews every label at its next layout. Color is left out because DrawGraphic applies
// it on each draw. A new setting that affects layout has to be added here, or labels keep a stale
// layout.
std::size_t Label::StyleKey() const
{
    return std::hash<float>{}(fontSize) ^ (std::hash<float>{}(minFontSize) << 1) ^ (std::hash<float>{}(lineSpacing) << 2)
        ^ (static_cast<std::size_t>(bestFit) << 3 | static_cast<std::size_t>(weight) << 4
            | static_cast<std::size_t>(align) << 6 | static_cast<std::size_t>(verticalAlign) << 8
            | static_cast<std::size_t>(wrap) << 10)
        ^ (std::hash<float>{}(g_textScale) << 12);
}

int Label::PixelSizeFor(TextRenderer& text, const std::string& shown, Vector2 box, float scaleFactor) const
{
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * g_textScale * scaleFactor)));
    if (bestFit || g_textScale > 1) {
        // Enlarged text shrinks back to fit, never below the label's own size.
        float floor = bestFit ? minFontSize : fontSize;
        // With fontSize 20, text scale 1.5 and scaleFactor 2, the search starts at 60 pixels and,
        // without bestFit, goes no lower than 40.
        int minPixels = std::max(1, static_cast<int>(std::lround(floor * scaleFactor)));
        pixelSize = text.BestFitSize(shown, Style(pixelSize), box, minPixels);
    }
    return pixelSize;
}

bool Label::LayoutFor(TextRenderer& text, const Rect& target, float scaleFactor)
{
    std::size_t key = StyleKey();
    int width = static_cast<int>(std::lround(target.width));
    int height = static_cast<int>(std::lround(target.height));
    // The size is compared in whole pixels, so drift below a pixel keeps the layout, while the
    // scale has to match exactly.
    bool fresh = _laidText != _text || width != _laidWidth || height != _laidHeight || scaleFactor != _laidScale
        || key != _styleKey;
    if (fresh) {
        int pixelSize = PixelSizeFor(text, _text, {target.width, target.height}, scaleFactor);
        _laidBox = {target.width, target.height};
        _pixelSize = pixelSize;
        _layout = text.Layout(_text, Style(pixelSize), wrap ? target.width : 0);
        _laidText = _text;
        _laidWidth = width;
        _laidHeight = height;
        _laidScale = scaleFactor;
        _styleKey = key;
    }
    // Needed even when the layout is reused, since the rectangle may have moved without changing
    // size.
    UpdateBounds(target, scaleFactor, 1);
    return true;
}

void Label::UpdateBounds(const Rect& target, float scaleFactor, float ratio)
{
    // The bounds of the text itself inside the rectangle, back in canvas units.
    float width = static_cast<float>(_layout.width) * ratio, height = static_cast<float>(_layout.height) * ratio;
    float x = target.x, y = target.y;
    if (align == TextAlign::Center) x += (target.width - width) / 2;
    if (align == TextAlign::Right) x += target.width - width;
    if (verticalAlign == TextVerticalAlign::Middle) y += (target.height - height) / 2;
    if (verticalAlign == TextVerticalAlign::Bottom) y += target.height - height;
    // Keeps a scale of zero from dividing by zero below.
    float s = std::max(0.0001f, scaleFactor);
    float targetHeight = static_cast<float>(Screen::Height());
    // Flips y back to measure from the bottom: on a screen 1000 high at scale 2, a text at y 860
    // and 100 high gets y (1000 - 860 - 100) / 2 = 20.
    _bounds = {x / s, (targetHeight - y - height) / s, width / s, height / s};
}

bool Label::Rebuild()
{
    if (!Renderer::HasCurrent()) return false;
    Rect r = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->CanvasRect()
                                           : RectTransform::FrameOf(GetGameObject()).rect;
    Canvas* canvas = nullptr;
    // Goes all the way up, so the outermost canvas wins, as it does when drawing.
    for (GameObject* o = &GetGameObject(); o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>()) canvas = c;
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    Rect target{r.x * s, Screen::Height() - (r.y + r.height) * s, r.width * s, r.height * s};
    return LayoutFor(Renderer::Current().Text(), target, s * std::fabs(GetTransform().LossyScale().x));
}

void Label::PrepareText(const std::string& text)
{
    if (text.empty() || !Renderer::HasCurrent() || !Renderer::Current().DrawsFrames()) return;
    // Without an earlier layout there is no box or scale to measure against, so one is made first.
    if (_pixelSize <= 0 && !Rebuild()) return;
    TextRenderer& renderer = Renderer::Current().Text();
    // The size the text will be laid out at when shown (a best fit measures it at several).
    TextStyle style = Style(PixelSizeFor(renderer, text, _laidBox, _laidScale));
    // Uses a temporary layout, leaving the label's own text and layout alone.
    renderer.Prepare(renderer.Layout(text, style, wrap ? _laidBox.x : 0), style);
}

void Label::DrawGraphic(RenderContext& context, const UiDrawArgs& args)
{
    if (_text.empty()) return;
    float alpha = color.a * args.alpha;
    if (alpha <= 0 || args.target.width < 1 || args.target.height < 1) return;
    // Grown this much past the rendered text while the scale moves, it looks soft: render anew.
    constexpr float STRETCH = 1.25f;
    // Moving means the scale differs from the previous draw, so the first draw after it settles
    // lays out at the exact scale.
    const bool moving = args.scaleFactor != _drawnScale;
    _drawnScale = args.scaleFactor;
    float ratio = 1;
    // Reuse needs the same text and style. A layout made at scale 1 is drawn with ratio 1.2 at
    // scale 1.2, but 1.3 is past the limit and is laid out anew; shrinking has no lower limit.
    if (moving && _laidScale > 0 && _laidText == _text && _styleKey == StyleKey() && args.scaleFactor > 0
        && args.scaleFactor <= _laidScale * STRETCH) {
        ratio = args.scaleFactor / _laidScale;
        UpdateBounds(args.target, args.scaleFactor, ratio);
    } else {
        LayoutFor(context.Text(), args.target, args.scaleFactor);
    }
    _lastTarget = args.target;
    // Drawn before the text so that it lies beneath, with the same layout and ratio so that the
    // glyphs line up. It fades with the inherited alpha, not with the alpha of color.
    if (shadowColor.a > 0) {
        TextStyle shadow = Style(_pixelSize);
        shadow.color = shadowColor.WithAlpha(shadowColor.a * args.alpha);
        Rect r = args.target;
        r.x += shadowOffset.x * args.scaleFactor;
        // Subtracted because shadowOffset has y up while the target has y down.
        r.y -= shadowOffset.y * args.scaleFactor;
        context.Text().Draw(_layout, shadow, r, ratio);
    }
    TextStyle style = Style(_pixelSize);
    style.color = color.WithAlpha(alpha);
    context.Text().Draw(_layout, style, args.target, ratio);
}

// Opacity is not checked, so a label that is still faded out gets prepared too. _drawnScale stays
// untouched: a first draw at the same scale may count as moving, but its ratio is then 1.
void Label::PrepareGraphic(RenderContext& context, const UiDrawArgs& args)
{
    if (_text.empty() || args.target.width < 1 || args.target.height < 1) return;
    LayoutFor(context.Text(), args.target, args.scaleFactor);
    context.Text().Prepare(_layout, Style(_pixelSize));
}

}  // namespace Engine
