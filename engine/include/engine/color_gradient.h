#pragma once
// A colour that changes along 0..1 (a particle's life, a trail's length): keys at times, linear
// between them, held before the first and after the last.

#include "engine/math.h"

#include <initializer_list>
#include <vector>

namespace Engine {

struct ColorGradient {
    struct Key {
        float time = 0;  // 0..1
        Color color;
    };
    std::vector<Key> keys;  // by time; empty: white

    ColorGradient() = default;
    ColorGradient(Color from, Color to)
        : keys{{0, from}, {1, to}}
    {
    }
    ColorGradient(std::initializer_list<Key> list)
        : keys(list)
    {
    }

    Color Evaluate(float t) const
    {
        if (keys.empty()) return Color::White();
        if (t <= keys.front().time) return keys.front().color;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                float local = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
                return Color::Lerp(keys[i - 1].color, keys[i].color, local);
            }
        }
        return keys.back().color;
    }
};

}  // namespace Engine
