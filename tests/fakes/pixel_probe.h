#pragma once
// Reading drawn frames in tests: one pixel of an ARGB8888 surface (coordinates clamped to the
// surface), colour closeness, and the pixels of a label's own colour inside its rectangle.

#include "engine/label.h"
#include "engine/rect_transform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace SkyhopTest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// The pixel at target coordinates (y down); a point outside the surface reads its nearest edge.
inline Rgba PixelAt(SDL_Surface* surface, int x, int y)
{
    x = std::clamp(x, 0, surface->w - 1);
    y = std::clamp(y, 0, surface->h - 1);
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    const Uint32 p = row[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
        static_cast<int>(p >> 24)};
}

// Red, green and blue each within `tolerance`.
inline bool Near(Rgba a, Rgba b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels inside the label's rectangle (the part on the surface) that have the label's own
// colour: its drawn glyphs. Screen rectangles have y up; the surface has y down.
inline int TextPixels(SDL_Surface* frame, const Engine::Label& label)
{
    const Engine::Rect r = label.GetComponent<Engine::RectTransform>()->ScreenRect();
    const Engine::Color c = label.color;
    const int wanted[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(frame->h, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(frame->w, static_cast<int>(r.x + r.width)); ++x) {
            const Rgba p = PixelAt(frame, x, frame->h - 1 - y);
            if (std::abs(p.r - wanted[0]) + std::abs(p.g - wanted[1]) + std::abs(p.b - wanted[2]) < 40) ++count;
        }
    return count;
}

}  // namespace SkyhopTest
