#include "engine/image.h"

#include "engine/picture_loader.h"
#include "engine/render_context.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(value) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void Tint(const Texture& texture, Color tint)
{
    SDL_SetTextureColorMod(texture.Sdl(), Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(texture.Sdl(), Channel(tint.a));
}

}  // namespace

void Image::SetSliced(std::string pictureName, float uniformBorder)
{
    picture = std::move(pictureName);
    type = ImageType::Sliced;
    border = {uniformBorder, uniformBorder, uniformBorder, uniformBorder};
}

void Image::DrawGraphic(RenderContext& context, const UiDrawArgs& args)
{
    Color tint = color.WithAlpha(color.a * args.alpha);
    const Rect& r = args.target;
    _lastTarget = r;
    if (tint.a <= 0 || r.width <= 0.5f || r.height <= 0.5f) return;
    if (picture.empty()) {
        context.FillRect(r, tint);
        return;
    }
    if (type == ImageType::Sliced) {
        DrawSliced(context, args, tint);
        return;
    }
    if (type == ImageType::Filled) {
        if (fillAmount <= 0) return;
        if (fillMethod == FillMethod::Radial360)
            DrawRadial(context, args, tint);
        else
            DrawBar(context, args, tint);
        return;
    }
    Rect target = SimpleTarget(r);
    Fetch(context, {target.width, target.height});
    if (_texture) context.DrawTexture(*_texture, target, tint, args.clockwiseDegrees);
}

Rect Image::SimpleTarget(const Rect& r) const
{
    if (!preserveAspect) return r;
    Vector2 own = PictureLoader::IntrinsicSize(picture);
    float k = std::min(r.width / std::max(1.0f, own.x), r.height / std::max(1.0f, own.y));
    return {r.x + (r.width - own.x * k) / 2, r.y + (r.height - own.y * k) / 2, own.x * k, own.y * k};
}

Vector2 Image::SlicedSize(const UiDrawArgs& args) const
{
    // The picture rasterised at its own size on this screen, so the corners stay crisp and keep
    // their size whatever the rectangle's.
    Vector2 own = PictureLoader::IntrinsicSize(picture);
    float k = args.scaleFactor / std::max(0.01f, pixelsPerUnit);
    return {std::max(1.0f, std::round(own.x * k)), std::max(1.0f, std::round(own.y * k))};
}

void Image::PrepareGraphic(RenderContext& context, const UiDrawArgs& args)
{
    const Rect& r = args.target;
    if (picture.empty() || r.width <= 0.5f || r.height <= 0.5f) return;
    if (type == ImageType::Sliced) {
        Fetch(context, SlicedSize(args));
    } else if (type == ImageType::Filled) {
        Fetch(context, {r.width, r.height});
    } else {
        Rect target = SimpleTarget(r);
        Fetch(context, {target.width, target.height});
    }
}

void Image::Fetch(RenderContext& context, Vector2 wanted)
{
    // Growing this much past the texture while the size moves, it looks soft: a bigger rung.
    constexpr float STRETCH = 1.25f;
    int width = std::max(1, static_cast<int>(std::lround(wanted.x)));
    int height = std::max(1, static_cast<int>(std::lround(wanted.y)));
    bool moving = wanted != _lastWanted;
    _lastWanted = wanted;
    bool usable
        = _texture && _texture->Sdl() && _texture->GetRenderer() == context.Sdl() && _texture->Picture() == picture;
    if (usable && _texture->Width() == width && _texture->Height() == height) return;
    // While the size moves (a view scaling in), the texture in hand is drawn scaled; once the
    // size holds, the picture is rasterised at exactly that size.
    if (usable && moving && _texture->Width() * STRETCH >= wanted.x && _texture->Height() * STRETCH >= wanted.y) return;
    _texture = usable && moving ? context.Textures().GetNear(picture, wanted.x, wanted.y)
                                : context.Textures().Get(picture, width, height);
}

void Image::DrawSliced(RenderContext& context, const UiDrawArgs& args, Color tint)
{
    const Rect& r = args.target;
    Vector2 own = PictureLoader::IntrinsicSize(picture);
    Vector2 wanted = SlicedSize(args);
    Fetch(context, wanted);
    if (!_texture || !_texture->Sdl()) return;
    int texW = _texture->Width(), texH = _texture->Height();
    float sx = texW / std::max(1.0f, own.x), sy = texH / std::max(1.0f, own.y);
    // Border sizes in texture pixels, and on the target (a texture held while the size moves is
    // drawn at the wanted size; borders shrunk when the rectangle is smaller).
    float l = border.left * sx, rgt = border.right * sx, b = border.bottom * sy, t = border.top * sy;
    float fitX = wanted.x / texW, fitY = wanted.y / texH;
    float shrinkX = std::min(1.0f, r.width / std::max(0.01f, (l + rgt) * fitX)) * fitX;
    float shrinkY = std::min(1.0f, r.height / std::max(0.01f, (t + b) * fitY)) * fitY;
    float dl = l * shrinkX, dr = rgt * shrinkX, dt = t * shrinkY, db = b * shrinkY;

    float srcX[4] = {0, l, texW - rgt, static_cast<float>(texW)};
    float srcY[4] = {0, t, texH - b, static_cast<float>(texH)};
    // Borders that meet (a pill whose insets are half its height) leave no middle to stretch:
    // stretch the one pixel row or column where they meet instead of leaving a gap.
    auto keepMiddle = [](float* src, float size) {
        if (src[2] - src[1] >= 1) return;
        float middle = std::clamp(std::floor((src[1] + src[2]) / 2), 0.0f, size - 1);
        src[1] = middle;
        src[2] = middle + 1;
    };
    keepMiddle(srcX, static_cast<float>(texW));
    keepMiddle(srcY, static_cast<float>(texH));
    // Whole target pixels for every edge, so neighbouring pieces meet exactly: no gap for the
    // background to show through, no pixel covered twice (a seam line either way).
    float dstX[4] = {r.x, r.x + dl, r.x + r.width - dr, r.x + r.width};
    float dstY[4] = {r.y, r.y + dt, r.y + r.height - db, r.y + r.height};
    for (int i = 0; i < 4; ++i) {
        dstX[i] = std::round(dstX[i]);
        dstY[i] = std::round(dstY[i]);
    }
    Tint(*_texture, tint);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{static_cast<int>(std::lround(srcX[col])), static_cast<int>(std::lround(srcY[row])),
                static_cast<int>(std::lround(srcX[col + 1] - srcX[col])),
                static_cast<int>(std::lround(srcY[row + 1] - srcY[row]))};
            SDL_FRect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopyF(context.Sdl(), _texture->Sdl(), &src, &dst);
        }
}

void Image::DrawBar(RenderContext& context, const UiDrawArgs& args, Color tint)
{
    const Rect& r = args.target;
    Fetch(context, {r.width, r.height});
    if (!_texture || !_texture->Sdl()) return;
    float amount = Mathf::Clamp01(fillAmount);
    SDL_Rect src{0, 0, _texture->Width(), _texture->Height()};
    SDL_FRect dst{r.x, r.y, r.width, r.height};
    if (fillMethod == FillMethod::Horizontal) {
        src.w = static_cast<int>(std::lround(_texture->Width() * amount));
        dst.w = r.width * amount;
    } else {
        // Vertical bars fill from the bottom up.
        src.h = static_cast<int>(std::lround(_texture->Height() * amount));
        src.y = _texture->Height() - src.h;
        dst.h = r.height * amount;
        dst.y = r.y + r.height - dst.h;
    }
    if (src.w <= 0 || src.h <= 0) return;
    Tint(*_texture, tint);
    SDL_RenderCopyF(context.Sdl(), _texture->Sdl(), &src, &dst);
}

void Image::DrawRadial(RenderContext& context, const UiDrawArgs& args, Color tint)
{
    const Rect& r = args.target;
    Fetch(context, {r.width, r.height});
    if (!_texture || !_texture->Sdl()) return;
    float amount = Mathf::Clamp01(fillAmount);
    // The sweep starts at the top and runs clockwise (or counter-clockwise) over `amount` of a
    // turn; its edge is traced on the rectangle's border: the start, every corner passed, the end.
    auto pointAt = [](float turn) {
        // A direction on the unit square centred at 0 (y down), `turn` 0..1 from the top, clockwise.
        float angle = turn * 2 * Mathf::PI;
        float dx = std::sin(angle), dy = -std::cos(angle);
        float m = std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{dx / m * 0.5f, dy / m * 0.5f};
    };
    std::vector<float> turns{0};
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        if (corner < amount) turns.push_back(corner);
    turns.push_back(amount);

    SDL_Color vertexColor = ToSdl(tint);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(turns.size() + 1);
    Vector2 c = r.Center();
    vertices.push_back({{c.x, c.y}, vertexColor, {0.5f, 0.5f}});
    for (float turn : turns) {
        Vector2 p = pointAt(turn);
        if (!fillClockwise) p.x = -p.x;
        vertices.push_back({{c.x + p.x * r.width, c.y + p.y * r.height}, vertexColor, {p.x + 0.5f, p.y + 0.5f}});
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    SDL_SetTextureBlendMode(_texture->Sdl(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(_texture->Sdl(), 255, 255, 255);
    SDL_SetTextureAlphaMod(_texture->Sdl(), 255);
    SDL_RenderGeometry(context.Sdl(), _texture->Sdl(), vertices.data(), static_cast<int>(vertices.size()),
        indices.data(), static_cast<int>(indices.size()));
}

}  // namespace Engine
