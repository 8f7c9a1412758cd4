#pragma once
// A text in an interface rectangle, drawn by the text renderer (shaped runs, Thai included):
// alignment in the rectangle, wrapping at its width, and best fit, which shrinks the size from
// `fontSize` down to `minFontSize` until the text fits the rectangle. Sizes are canvas units.
//
// The layout is kept until the text, the style, the text scale or the rectangle's pixel size
// changes.
//
// The text scale (SetTextScale, 1 by default, at most 2) enlarges every label for players who
// want larger text: a label asks for `fontSize` times the scale and shrinks back as far as it
// must to fit its rectangle, never below its own `fontSize` (or `minFontSize` with best fit), so
// a text that fitted still fits.

#include "engine/graphic.h"
#include "engine/text_renderer.h"

#include <string>

namespace Engine {

class Label final : public Graphic {
public:
    float fontSize = 32;
    float minFontSize = 10;
    bool bestFit = false;
    FontWeight weight = FontWeight::Regular;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
    float lineSpacing = 1;
    // A darker copy drawn offset below the text (0 alpha: none), in canvas units.
    Color shadowColor = Color::Clear();
    Vector2 shadowOffset{0, -2};

    Label() { raycastTarget = false; }

    const std::string& Text() const { return _text; }
    void SetText(std::string text);

    static void SetTextScale(float scale);
    static float TextScale();

    // Lays the text out now for the node's current rectangle (needs a renderer for its fonts);
    // false without one.
    bool Rebuild();
    // Lays out and renders `text` ahead at the size of this label's layout, drawing nothing, so
    // that showing it later (a counter's next value) renders nothing new.
    void PrepareText(const std::string& text);
    // The laid-out text's bounds in canvas units (y up), as of the last layout; an empty
    // rectangle at the node's centre before any.
    Rect TextBounds() const { return _bounds; }
    // The pixel size the last layout used (best fit may have shrunk it).
    int LaidOutPixelSize() const { return _pixelSize; }
    const TextLayout& GetLayout() const { return _layout; }
    // The style and target rectangle (pixels, y down) of the last draw (tools, benchmarks).
    TextStyle LastStyle() const { return Style(_pixelSize); }
    const Rect& LastTarget() const { return _lastTarget; }

    // While the scale moves (a view scaling in), the text laid out and rendered in hand is drawn
    // scaled; once the scale holds, the text is laid out and rendered at exactly that size.
    void DrawGraphic(RenderContext& context, const UiDrawArgs& args) override;
    // Lays out and renders the text for these arguments ahead, drawing nothing.
    void PrepareGraphic(RenderContext& context, const UiDrawArgs& args) override;

private:
    bool LayoutFor(TextRenderer& text, const Rect& target, float scaleFactor);
    // The pixel size `shown` is laid out at in a box of this size (shrunk to fit if need be).
    int PixelSizeFor(TextRenderer& text, const std::string& shown, Vector2 box, float scaleFactor) const;
    // The bounds of the kept layout drawn `ratio` times its size aligned in `target`.
    void UpdateBounds(const Rect& target, float scaleFactor, float ratio);
    std::size_t StyleKey() const;
    TextStyle Style(int pixelSize) const;

    std::string _text;
    TextLayout _layout;
    int _pixelSize = 0;
    Rect _bounds;
    Rect _lastTarget;
    // What the kept layout was made for.
    std::string _laidText;
    int _laidWidth = -1, _laidHeight = -1;
    float _laidScale = 0;
    Vector2 _laidBox{};  // the target rectangle's size of the last layout
    std::size_t _styleKey = 0;
    float _drawnScale = 0;  // the scale factor of the last draw
};

}  // namespace Engine
