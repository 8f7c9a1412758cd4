#pragma once
// Binds a view's handlers to the controls of its template. The listeners hold the view weakly,
// so a control that outlives its view (or a click delivered as the view goes) calls nothing.

#include "engine/button.h"
#include "engine/object.h"
#include "engine/toggle.h"

namespace UI {

template <class View> void BindClick(Engine::Button* button, View* view, void (View::*handler)())
{
    if (!button || !view) return;
    Engine::WeakRef<View> self(view);
    button->onClick.AddListener([self, handler] {
        if (View* v = self.Get()) (v->*handler)();
    });
}

template <class View, class Arg>
void BindClick(Engine::Button* button, View* view, void (View::*handler)(Arg), Arg value)
{
    if (!button || !view) return;
    Engine::WeakRef<View> self(view);
    button->onClick.AddListener([self, handler, value] {
        if (View* v = self.Get()) (v->*handler)(value);
    });
}

template <class View> void BindToggle(Engine::Toggle* toggle, View* view, void (View::*handler)(bool))
{
    if (!toggle || !view) return;
    Engine::WeakRef<View> self(view);
    toggle->onValueChanged.AddListener([self, handler](bool on) {
        if (View* v = self.Get()) (v->*handler)(on);
    });
}

}  // namespace UI
