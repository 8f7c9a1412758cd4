/*
 * Changes a label's text and moves its icon to the place where the new text begins.
 */
#include "ui/icon_with_text.h"

#include "engine/game_object.h"
#include "engine/rect_transform.h"

namespace UI {

void IconWithText::SetText(const std::string& text)
{
    Engine::Label* label = _text.Get();
    // The same text again returns here, so changing _iconOffset alone moves nothing.
    if (!label || label->Text() == text) return;
    label->SetText(text);
    label->Rebuild();
    Engine::Image* icon = _icon.Get();
    auto* labelRect = label->GetComponent<Engine::RectTransform>();
    auto* iconRect = icon ? icon->GetComponent<Engine::RectTransform>() : nullptr;
    if (!labelRect || !iconRect) return;
    // The text's left edge in the label's own coordinates (from its pivot).
    Engine::Rect rect = labelRect->CanvasRect();
    // Rect x 100, width 200, pivot 0.5: pivot at 200; text from 150 gives left -50.
    float pivotX = rect.x + rect.width * labelRect->pivot.x;
    float left = label->TextBounds().x - pivotX;
    iconRect->anchoredPosition = {left + _iconOffset.x, labelRect->anchoredPosition.y + _iconOffset.y};
}

}  // namespace UI
