#pragma once
// Text placed in the world (labels over the course, the development gallery): drawn with the
// renderer's TextRenderer at its object's position, `fontSize` world units high, inside a box
// centred on the object. Rotation is not applied; the scale's y scales the text.

#include "engine/drawable.h"
#include "engine/text_renderer.h"

#include <string>

namespace Engine {

class TextMesh : public Drawable {
public:
    std::string text;
    float fontSize = 0.5f;  // the face's size in world units
    FontWeight weight = FontWeight::Regular;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    Vector2 boxSize{};  // world units; a zero width: one line per \n and a box that fits the text

    void Draw(RenderContext& context) override;
};

}  // namespace Engine
