/*
 * Draws the interface as an overlay of the current renderer. Enabled canvases register in a shared
 * list, and the overlay walks the root ones depth first, parents before children. Layout is in
 * canvas units with y up; a DrawPass converts it to target pixels with y down and carries opacity
 * and clipping down the tree. The same walk can run as a preparation pass that fetches what
 * graphics need and draws nothing. The overlay lives and dies with its renderer, so LateUpdate
 * keeps asking for it.
 */
#include "engine/canvas.h"

#include "engine/canvas_group.h"
#include "engine/game_object.h"
#include "engine/graphic.h"
#include "engine/rect_mask.h"
#include "engine/rect_transform.h"
#include "engine/render_context.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/texture_cache.h"
#include "engine/ui_hit_tester.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine {
namespace {

std::vector<Canvas*> g_canvases;
// Grows with each registration, so canvases with equal sortingOrder draw in the order they were
// enabled.
std::uint64_t g_sequence = 0;
// Alive exactly while the current renderer holds the interface's overlay: the overlay's closure
// owns the token, so it goes when the renderer (and its overlays) go.
std::weak_ptr<int> g_overlayToken;

// A nested canvas is reached by its root's walk; treating it as a root too would draw it twice.
bool IsRootCanvas(const Canvas& canvas)
{
    GameObject* parent = canvas.GetGameObject().ParentObject();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

struct DrawPass {
    RenderContext& context;
    float scale;  // target pixels per canvas unit
    float targetHeight;
    bool prepareOnly = false;  // fetch what the graphics will draw, draw nothing (any opacity)

    // Flips y as it scales: the canvas measures from the bottom edge, the target from the top.
    // With scale 2 and targetHeight 1000, {10, 20, 100, 50} becomes {20, 860, 200, 100}.
    Rect ToTarget(const Rect& r) const
    {
        return {r.x * scale, targetHeight - (r.y + r.height) * scale, r.width * scale, r.height * scale};
    }

    void Node(GameObject& object, const UiFrame& frame, float alpha)
    {
        if (!object.ActiveInHierarchy()) return;
        // Opacity multiplies down the tree, 0.5 inside 0.5 giving 0.25, unless a group ignores its
        // parents and starts again from its own alpha.
        if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        // An invisible object ends the walk for its whole subtree. A preparation pass goes on, so
        // content that is still faded out is ready before it shows.
        if (alpha <= 0.001f && !prepareOnly) return;

        UiDrawArgs args;
        args.target = ToTarget(frame.rect);
        args.alpha = alpha;
        // The sign is dropped so that a mirrored object, with a negative x scale, still gets a
        // positive factor.
        args.scaleFactor = scale * std::fabs(frame.scale.x);
        args.clockwiseDegrees = -object.GetTransform().LocalRotation();
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->Enabled() || graphic->IsDestroyed()) continue;
            if (prepareOnly)
                graphic->PrepareGraphic(context, args);
            else
                graphic->DrawGraphic(context, args);
        }

        SDL_Rect savedClip{};
        bool hadClip = false, clipped = false;
        // The clip is set after the object's own graphics are drawn, so a mask cuts only its
        // descendants.
        if (auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled() && !prepareOnly) {
            hadClip = SDL_RenderIsClipEnabled(context.Sdl());
            SDL_RenderGetClipRect(context.Sdl(), &savedClip);
            SDL_Rect clip{static_cast<int>(std::floor(args.target.x)), static_cast<int>(std::floor(args.target.y)),
                static_cast<int>(std::ceil(args.target.width)), static_cast<int>(std::ceil(args.target.height))};
            // Inside another mask the area can only shrink, never reach past the outer one.
            if (hadClip) SDL_IntersectRect(&clip, &savedClip, &clip);
            SDL_RenderSetClipRect(context.Sdl(), &clip);
            clipped = true;
        }
        for (const auto& child : object.Children()) {
            if (!child->ActiveSelf() || child->IsDestroyed()) continue;
            Node(*child,
                RectTransform::ChildFrame(frame, child->GetComponent<RectTransform>(), child->GetTransform().LocalScale()),
                alpha);
        }
        // Siblings drawn next must see the clip as it was; null turns clipping off again if none
        // was set.
        if (clipped) SDL_RenderSetClipRect(context.Sdl(), hadClip ? &savedClip : nullptr);
    }
};

}  // namespace

// Blends the two ratios as logarithms, so doubling one side and halving the other cancel out:
// ratios 2 and 0.5 at match 0.5 give 1, where a plain average would give 1.25. Sizes that are not
// positive have no usable logarithm and return 1.
float Canvas::ScaleFactorFor(Vector2 reference, float match, Vector2 screen)
{
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float byWidth = std::log2(screen.x / reference.x);
    float byHeight = std::log2(screen.y / reference.y);
    return std::pow(2.0f, Mathf::LerpUnclamped(byWidth, byHeight, Mathf::Clamp01(match)));
}

float Canvas::ScaleFactorFor(Vector2 reference, ScreenMatchMode mode, float match, Vector2 screen)
{
    if (mode == ScreenMatchMode::MatchWidthOrHeight) return ScaleFactorFor(reference, match, screen);
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // The smaller ratio keeps the whole reference area on screen: 1000 by 500 on a 2000 by 1500
    // screen gives min(2, 3) = 2.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::ScaleFactor() const
{
    return ScaleFactorFor(referenceResolution, screenMatchMode, matchWidthOrHeight,
        {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

Vector2 Canvas::size() const
{
    float s = ScaleFactor();
    return {Screen::Width() / s, Screen::Height() / s};
}

// Returns a fresh list, so a canvas that registers or leaves while the caller loops does not
// disturb the iteration. Lower sortingOrder comes first and therefore ends up beneath.
std::vector<Canvas*> Canvas::Active()
{
    std::vector<Canvas*> active;
    for (Canvas* c : g_canvases)
        if (c->IsActiveAndEnabled() && !c->IsDestroyed() && IsRootCanvas(*c)) active.push_back(c);
    std::stable_sort(active.begin(), active.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->_sequence < b->_sequence;
    });
    return active;
}

void Canvas::DrawAll(RenderContext& context)
{
    for (Canvas* canvas : Active()) {
        float s = canvas->ScaleFactor();
        // The target may differ from the screen size a tool asked for: fit the canvas to it.
        float targetScale
            = s * static_cast<float>(context.TargetWidth()) / static_cast<float>(std::max(1, Screen::Width()));
        DrawPass pass{context, targetScale, static_cast<float>(context.TargetHeight())};
        Vector2 size = canvas->size();
        pass.Node(canvas->GetGameObject(), {{0, 0, size.x, size.y}, {1, 1}, size}, 1.0f);
    }
    // Comes after the canvases so that the notch covers them.
    if (Screen::SimulatesNotch()) DrawNotch(context);
}

void Canvas::Prepare(RenderContext& context, GameObject& node)
{
    Canvas* root = nullptr;
    // The loop does not stop at the first canvas: the last one found is the outermost, whose scale
    // governs the drawing.
    for (GameObject* o = &node; o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    if (!root || !node.ActiveInHierarchy()) return;
    // As DrawAll fits the canvas to the target.
    float targetScale = root->ScaleFactor() * static_cast<float>(context.TargetWidth())
        / static_cast<float>(std::max(1, Screen::Width()));
    DrawPass pass{context, targetScale, static_cast<float>(context.TargetHeight()), true};
    pass.Node(node, RectTransform::FrameOf(node), 1.0f);
}

void Canvas::DrawNotch(RenderContext& context)
{
    auto texture = context.Textures().Get(Screen::NOTCH_PICTURE, context.TargetWidth(), context.TargetHeight());
    if (texture)
        context.DrawTexture(
            *texture, {0, 0, static_cast<float>(context.TargetWidth()), static_cast<float>(context.TargetHeight())});
}

void Canvas::EnsureOverlay()
{
    // Does nothing while the overlay is in place, so calling it repeatedly never stacks a second
    // one.
    if (!Renderer::HasCurrent() || !g_overlayToken.expired()) return;
    auto token = std::make_shared<int>(0);
    g_overlayToken = token;
    Renderer::Current().AddOverlay([token](RenderContext& context) { DrawAll(context); }, OVERLAY_ORDER);
}

// Harmless after OnDisable has already removed the entry, and keeps a dangling pointer out of the
// list if it has not.
Canvas::~Canvas() { std::erase(g_canvases, this); }

void Canvas::Awake()
{
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>()->Stretch();
}

void Canvas::OnEnable()
{
    // Keeps a canvas from being listed twice. One that was disabled gets a new number here and
    // moves above its equals.
    if (std::find(g_canvases.begin(), g_canvases.end(), this) == g_canvases.end()) {
        _sequence = ++g_sequence;
        g_canvases.push_back(this);
    }
    EnsureOverlay();
}

void Canvas::OnDisable() { std::erase(g_canvases, this); }

void Canvas::LateUpdate()
{
    // A renderer or touch library made after the canvas is picked up here.
    EnsureOverlay();
    UiHitTester::ConnectTouch();
}

}  // namespace Engine
