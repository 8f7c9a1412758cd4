/*
 * Lays the active children of content side by side, each as wide as this view, and shows one by
 * sliding content horizontally. A drag moves content directly; its release picks a page and hands
 * over to SetPage, which jumps or tweens there and reports a change. Layout runs at Start and
 * again when the number of active pages changes. The _settle tween writes the same position as a
 * drag, so it is killed before a drag, a new page or destruction.
 */
#include "engine/paged_scroll_view.h"

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/tweens.h"

#include <algorithm>

namespace Engine {

int PagedScrollView::PageCount() const
{
    RectTransform* c = content.Get();
    if (!c) return 0;
    int count = 0;
    for (const auto& child : c->GetGameObject().Children())
        if (child->ActiveSelf()) ++count;
    return count;
}

float PagedScrollView::PageWidth() const
{
    auto* rect = GetComponent<RectTransform>();
    return rect ? rect->Frame().localSize.x : 0.0f;
}

void PagedScrollView::LayoutPages()
{
    RectTransform* c = content.Get();
    if (!c) return;
    float width = PageWidth();
    c->anchorMin = {0, 0};
    c->anchorMax = {0, 1};
    c->pivot = {0, 0.5f};
    int index = 0;
    for (const auto& child : c->GetGameObject().Children()) {
        if (!child->ActiveSelf()) continue;
        auto* page = child->GetComponent<RectTransform>();
        if (!page) page = child->AddComponent<RectTransform>();
        page->anchorMin = {0, 0};
        page->anchorMax = {0, 1};
        page->pivot = {0, 0.5f};
        page->anchoredPosition = {index * width, 0};
        page->sizeDelta = {width, 0};
        ++index;
    }
    c->sizeDelta = {index * width, 0};
    _laidOut = index;
    // Pages may have gone since the last layout; with none left the index becomes 0.
    _page = std::clamp(_page, 0, std::max(0, index - 1));
    // A running tween is left to finish instead of being cut short by a jump.
    if (!_settle.IsActive()) c->anchoredPosition = {PageX(_page), 0};
}

void PagedScrollView::Start() { LayoutPages(); }

void PagedScrollView::LateUpdate()
{
    if (PageCount() != _laidOut) LayoutPages();
}

void PagedScrollView::OnDestroy() { _settle.Kill(); }

// Accepts any index and clamps it to the existing pages. _page changes at once, so onPageChanged
// fires when the move starts, not when the tween ends, and stays silent if the page is the same.
void PagedScrollView::SetPage(int page, bool animate)
{
    RectTransform* c = content.Get();
    page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    bool changed = page != _page;
    _page = page;
    _settle.Kill();
    if (c) {
        float x = PageX(page);
        if (animate && settleSeconds > 0) {
            // The tween can outlive content, so its callbacks hold a weak reference and check it
            // each time.
            WeakRef<RectTransform> target = c;
            _settle = Tweens::To([target] { return target ? target->anchoredPosition.x : 0.0f; },
                [target](float v) {
                    if (target) target->anchoredPosition.x = v;
                },
                x, settleSeconds)
                          .SetEase(Ease::OutCubic)
                          .SetUpdate(UpdateType::Unscaled)
                          .SetTarget(c);
        } else {
            c->anchoredPosition.x = x;
        }
    }
    if (changed) onPageChanged.Invoke(page);
}

void PagedScrollView::OnBeginDrag(const UiPointer&)
{
    _settle.Kill();
    if (RectTransform* c = content.Get()) _dragStartX = c->anchoredPosition.x;
}

void PagedScrollView::OnDrag(const UiPointer& pointer)
{
    RectTransform* c = content.Get();
    auto* rect = GetComponent<RectTransform>();
    if (!c || !rect) return;
    Canvas* canvas = rect->GetCanvas();
    float pixelsPerUnit = (canvas ? canvas->ScaleFactor() : 1.0f) * std::max(0.0001f, rect->Frame().scale.x);
    // Measured from the press position, not added up step by step, so no error builds up. A
    // pointer travel of 150 pixels at 1.5 pixels per unit moves content 100 units.
    float x = _dragStartX + (pointer.position.x - pointer.pressPosition.x) / pixelsPerUnit;
    // A little give past the first and last page.
    float lo = PageX(std::max(0, PageCount() - 1)) - PageWidth() * 0.15f, hi = PageWidth() * 0.15f;
    // Content moves left for later pages, so lo belongs to the last page. With pages 400 wide it
    // can be pulled 60 units past either end.
    c->anchoredPosition.x = std::clamp(x, lo, hi);
}

void PagedScrollView::OnEndDrag(const UiPointer&)
{
    RectTransform* c = content.Get();
    if (!c) return;
    float moved = c->anchoredPosition.x - PageX(_page);
    int page = _page;
    // With swipeFraction 0.25 and pages 400 wide, a pull of more than 100 units turns the page.
    // However long the drag, it turns one page at most, and SetPage clamps the result at the ends.
    if (moved < -swipeFraction * PageWidth()) ++page;
    if (moved > swipeFraction * PageWidth()) --page;
    // Settles on the page (back to the same one after a short drag).
    SetPage(page);
}

}  // namespace Engine
