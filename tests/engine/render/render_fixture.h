#pragma once
// A world on a manual clock with a headless renderer drawing into a 540 × 960 offscreen target,
// an art folder of small test pictures, and a camera that shows 100 pixels per world unit with
// the world's origin at the target's centre (270, 480).

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/picture_loader.h"
#include "engine/renderer.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"
#include "fakes/pixel_probe.h"
#include "fakes/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace RenderTest {

inline constexpr const char* NOTO = "/usr/share/fonts/truetype/noto";
inline const Engine::Color BACKGROUND = Engine::Color::Hex(0x102030);

using SkyhopTest::Near;
using SkyhopTest::PixelAt;
using SkyhopTest::Rgba;

inline Rgba ToRgba(Engine::Color c)
{
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f),
        255};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class RenderFixture : public TestFakes::HeadlessStage {
protected:
    void SetUp() override
    {
        folder = SkyhopTest::UniqueTempPath("skyhop_render");
        std::filesystem::remove_all(folder);
        art = folder / "art";
        // A white square, a picture whose left half is blue and right half clear, and a broken file.
        WriteFile(art / "square.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ffffff"/></svg>)");
        WriteFile(art / "half.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="50" height="100" fill="#0000ff"/></svg>)");
        WriteFile(art / "tall.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="200" viewBox="0 0 50 200"><rect width="50" height="200" fill="#00ff00"/></svg>)");
        WriteFile(art / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect");
        Engine::PictureLoader::Reset();

        MakeRenderer({});
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->orthographicSize = 4.8f;
        camera->backgroundColor = BACKGROUND;
    }

    void TearDown() override
    {
        CloseWorld();
        Engine::PictureLoader::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void MakeRenderer(Engine::RendererSettings settings)
    {
        settings.headless = true;
        if (settings.artFolder.empty()) settings.artFolder = art;
        settings.fontsFolder = NOTO;
        OpenRenderer(settings);
    }

    // The pixel of the last drawn frame (Draw) at target coordinates.
    Rgba Pixel(int x, int y) const { return PixelAt(frame, x, y); }
    // The target pixel at a world point.
    Rgba PixelAtWorld(Engine::Vector2 world) const
    {
        Engine::Vector2 p = camera->Projection().WorldToTarget(world);
        return PixelAt(frame, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::filesystem::path folder;
    std::filesystem::path art;
    Engine::Camera* camera = nullptr;
};

}  // namespace RenderTest
