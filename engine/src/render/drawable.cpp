/*
 * Keeps a shared list of visible drawables, joined on enable and left on disable or destruction.
 */
#include "engine/drawable.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<Drawable*>& VisibleList()
{
    static std::vector<Drawable*> list;
    return list;
}

std::uint64_t& NextSequence()
{
    static std::uint64_t next = 1;
    return next;
}

}  // namespace

Drawable::~Drawable() { Hide(); }

const std::vector<Drawable*>& Drawable::Visible() { return VisibleList(); }

void Drawable::OnEnable()
{
    if (!_visible) {
        _visible = true;
        // Taken anew at each showing, so a re-enabled drawable numbers after those already
        // visible.
        _sequence = NextSequence()++;
        VisibleList().push_back(this);
    }
    OnShown();
}

void Drawable::OnDisable()
{
    // Leaves the list first, so OnHidden runs with this drawable already gone from Visible().
    Hide();
    OnHidden();
}

void Drawable::Hide()
{
    if (!_visible) return;
    _visible = false;
    auto& list = VisibleList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Engine
