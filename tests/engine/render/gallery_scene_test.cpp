// The development gallery builds from whatever art exists and draws every picture, ten
// languages, a particle burst and a trail.

#include "render_fixture.h"

#include "engine/gallery_scene.h"
#include "engine/particle_system.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/trail_renderer.h"

using namespace RenderTest;

class GalleryTest : public RenderFixture { };

TEST_F(GalleryTest, ShowsEveryPictureTenLanguagesAndEffects)
{
    Engine::RendererSettings settings;
    settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
    MakeRenderer(settings);
    // The fixture's camera goes before the scene loads, so it can't draw alongside what the scene
    // sets up. The camera pointer must not be used after this.
    Engine::GameObject::Destroy(&camera->GetGameObject());
    RunFrames(1);

    // Capturing starts before registration and loading, so warnings raised while the scene is
    // built count in the checks at the end.
    Engine::LogCapture log;
    Engine::RegisterGalleryScene(7);
    Engine::SceneManager::LoadSceneNow(7);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "gallery");
    RunFrames(20);

    std::size_t pictures = Engine::PictureLoader::List().size();
    auto sprites = world->FindObjectsOfType<Engine::SpriteRenderer>();
    // At least one sprite per listed picture; the scene may hold more, and art added later needs
    // no change here.
    EXPECT_GE(sprites.size(), pictures);
    auto texts = world->FindObjectsOfType<Engine::TextMesh>();
    EXPECT_EQ(texts.size(), 11u);  // the title and ten languages
    auto* particles = world->FindObjectOfType<Engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_GT(particles->ParticleCount(), 0u);
    auto* trail = world->FindObjectOfType<Engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_GT(trail->PositionCount(), 2u);

    std::filesystem::path shot = folder / "gallery.png";
    ASSERT_TRUE(renderer->WriteScreenshot(shot));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    // With the variable unset, getenv returns null and nothing is copied. Otherwise the screenshot
    // is kept at that path, replacing an earlier one.
    if (const char* keep = std::getenv("SKYHOP_KEEP_GALLERY"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
}
