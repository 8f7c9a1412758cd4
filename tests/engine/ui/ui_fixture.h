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

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace UiTest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        settings.fontsFolder = "/usr/share/fonts/truetype/noto";
        renderer = std::make_unique<Engine::Renderer>(*world, settings);
        input = std::make_unique<Engine::Input>(*world);
        touch = std::make_unique<Engine::Touch>(*world, *input);
        Engine::GameObject* root = Engine::GameObject::Create("Canvas");
        canvas = root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::UiHitTester>();
    }

    void TearDown() override
    {
        if (frame) SDL_FreeSurface(frame);
        Engine::Tweens::KillAll();
        world->Clear();
        Engine::UiHitTester::Reset();
        touch.reset();
        input.reset();
        renderer.reset();
        world.reset();
        Engine::Screen::SetSimulatedNotch(std::nullopt);
        Engine::Screen::SetSizeOverride(std::nullopt);
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
    }

    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }

    // A node under `parent` (the canvas when null) anchored at `anchor` with this size.
    Engine::RectTransform* Node(const std::string& name, Engine::Vector2 anchor, Engine::Vector2 position,
        Engine::Vector2 size, Engine::GameObject* parent = nullptr)
    {
        Engine::GameObject* o = Engine::GameObject::Create(name, parent ? parent : &canvas->gameObject());
        auto* rect = o->AddComponent<Engine::RectTransform>();
        rect->Place(anchor, position, size);
        return rect;
    }

    SDL_Surface* Draw()
    {
        if (frame) SDL_FreeSurface(frame);
        renderer->DrawFrame();
        frame = renderer->CaptureFrame();
        return frame;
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
        Step();
        touch->InjectFingerUp(finger, screenPoint);
        Step();
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    std::unique_ptr<Engine::Input> input;
    std::unique_ptr<Engine::Touch> touch;
    Engine::Canvas* canvas = nullptr;
    SDL_Surface* frame = nullptr;
};

inline bool Near(Rgba a, Rgba b, int tolerance = 4)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace UiTest
