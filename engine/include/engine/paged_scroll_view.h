#pragma once
// A horizontally paged view: `content` holds the pages side by side, each as wide as the view.
// A drag moves the content with the finger; at the lift it settles on the nearest page, or the
// next one in the drag's direction when the drag was longer than `swipeFraction` of a page. The
// move to a page is a tween on unscaled time (it runs while the game is paused).
// `onPageChanged` is raised with the new page index.

#include "engine/rect_transform.h"
#include "engine/tween.h"
#include "engine/ui_event.h"
#include "engine/ui_pointer.h"

namespace Engine {

class PagedScrollView final : public Component, public IUiPointerHandler {
public:
    WeakRef<RectTransform> content;
    float swipeFraction = 0.2f;
    float settleSeconds = 0.25f;
    UiEvent<int> onPageChanged;

    // Pages are the content's active children.
    int PageCount() const;
    int CurrentPage() const { return _page; }
    float PageWidth() const;
    void SetPage(int page, bool animate = true);
    void NextPage() { SetPage(_page + 1); }
    void PreviousPage() { SetPage(_page - 1); }
    // Places the pages side by side (done at Start and when the page count changes).
    void LayoutPages();

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const UiPointer& pointer) override;
    void OnDrag(const UiPointer& pointer) override;
    void OnEndDrag(const UiPointer& pointer) override;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float PageX(int page) const { return -page * PageWidth(); }
    int _page = 0;
    int _laidOut = -1;
    float _dragStartX = 0;
    Tween _settle;
};

}  // namespace Engine
