#pragma once
// A world on a manual clock with a headless 540 × 960 renderer drawing the game's own art and
// fonts, the input and touch libraries, and one canvas with its hit tester. Helpers make
// interface nodes and read pixels of the drawn frame.

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/picture_loader.h"
#include "engine/rect_transform.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"
#include "engine/ui_hit_tester.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace UiTest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class UiFixture : public TestFakes::HeadlessStage {
protected:
    void SetUp() override
    {
        OpenRenderer();
        OpenInput();
        Engine::GameObject* root = Engine::GameObject::Create("Canvas");
        canvas = root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::UiHitTester>();
    }

    void TearDown() override { CloseWorld(); }

    // A node under `parent` (the canvas when null) anchored at `anchor` with this size.
    Engine::RectTransform* Node(const std::string& name, Engine::Vector2 anchor, Engine::Vector2 position,
        Engine::Vector2 size, Engine::GameObject* parent = nullptr)
    {
        Engine::GameObject* o = Engine::GameObject::Create(name, parent ? parent : &canvas->GetGameObject());
        auto* rect = o->AddComponent<Engine::RectTransform>();
        rect->Place(anchor, position, size);
        return rect;
    }

    // The pixel at target coordinates (y down).
    Rgba Pixel(int x, int y) const
    {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        Uint32 p = row[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
            static_cast<int>(p >> 24)};
    }
    // The pixel at a screen point (y up).
    Rgba ScreenPixel(Engine::Vector2 p) const { return Pixel(static_cast<int>(p.x), static_cast<int>(960 - 1 - p.y)); }

    // Drives a finger through the touch library, one frame per phase.
    void TouchTap(Engine::Vector2 screenPoint, int finger = 0)
    {
        touch->InjectFingerDown(finger, screenPoint);
        RunFrames(1);
        touch->InjectFingerUp(finger, screenPoint);
        RunFrames(1);
    }

    Engine::Canvas* canvas = nullptr;
};

inline bool Near(Rgba a, Rgba b, int tolerance = 4)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace UiTest
